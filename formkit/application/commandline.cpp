#include "formkit/application/commandline.h"
#include "projectinfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct TQtOption
{
    const char *name;
    const char *valueName; // nullptr for a switch
    const char *description;
};

// The options that Qt's application, its X11 platform and its widgets take
// from the command line of every program, either with one dash or with two.
constexpr TQtOption QtOptions[] = {
    {"platform", "name[:options]", "The platform: xcb, wayland, offscreen ..."},
    {"platformpluginpath", "path", "Where to look for platform plugins."},
    {"platformtheme", "theme", "The platform theme to use."},
    {"plugin", "plugin", "An extra plugin to load (may be repeated)."},
    {"display", "display", "The X display, in place of $DISPLAY."},
    {"style", "style", "The widget style: Fusion, Windows ..."},
    {"stylesheet", "file", "A Qt style sheet to apply to the windows."},
    {"qwindowgeometry", "geometry", "The main window's geometry: 200x100+50+50."},
    {"geometry", "geometry", "The same as -qwindowgeometry, on X11."},
    {"qwindowtitle", "title", "The main window's title."},
    {"title", "title", "The same as -qwindowtitle, on X11."},
    {"qwindowicon", "icon", "The windows' icon."},
    {"icon", "icon", "The same as -qwindowicon, on X11."},
    {"name", "name", "The instance name that X11 sees."},
    {"visual", "id", "The X11 visual to use."},
    {"session", "session", "The session to restore the program into."},
    {"reverse", nullptr, "Fills progress bars from right to left; forms keep their layout."},
    {"nograb", nullptr, "Never grabs the mouse (for debuggers), on X11."},
    {"dograb", nullptr, "Grabs the mouse even under a debugger, on X11."},
    {"widgetcount", nullptr, "Prints how many widgets are left at the end."},
};

QCommandLineOption QtOptionOf(const TQtOption &option)
{
    const QString name = QString::fromLatin1(option.name);
    const QString description = QString::fromLatin1(option.description);
    if (!option.valueName)
        return QCommandLineOption(name, description);
    return QCommandLineOption(name, description, QString::fromLatin1(option.valueName));
}

} // namespace

TCommandLine::TCommandLine(const QStringList &arguments)
{
    const QString programName = arguments.isEmpty() ? QString::fromLatin1("waitform")
                                                    : QFileInfo(arguments.first()).fileName();

    QCommandLineParser parser;
    // As Qt reads its own options: -platform is one option, not eight.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Runs a paced search behind a progress dialog that can be cancelled.\n"
                       "Qt's own options follow the program's; each takes one dash or two."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    // What Qt's own parsers take for the help that lists Qt's options too;
    // this help always lists them.
    const QCommandLineOption helpAll(QStringLiteral("help-all"),
                                     QStringLiteral("The same as --help, which lists Qt's options too."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version and ends."));
    parser.addOption(help);
    parser.addOption(helpAll);
    parser.addOption(version);
    for (const TQtOption &option : QtOptions)
        parser.addOption(QtOptionOf(option));

    if (!parser.parse(arguments)) {
        Refuse(programName, parser.errorText());
        return;
    }
    if (!parser.positionalArguments().isEmpty()) {
        Refuse(programName, QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
        return;
    }
    // Qt reads these options too, and takes them away as it does.
    m_windowGeometry = parser.value(QStringLiteral("qwindowgeometry"));
    m_x11Geometry = parser.value(QStringLiteral("geometry"));
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        m_request = TRequest::Answer;
        // Qt's parser names the program only once an application object
        // exists, which it does not yet.
        const QString usage = QStringLiteral("Usage: %1 [options]\n").arg(programName);
        m_output = usage + parser.helpText().section(QLatin1Char('\n'), 1);
    } else if (parser.isSet(version)) {
        m_request = TRequest::Answer;
        m_output = QStringLiteral("%1 %2\n").arg(programName, QString::fromLatin1(ProjectInfo::Version));
    }
}

QString TCommandLine::WindowGeometry(bool onX11) const
{
    if (!m_windowGeometry.isEmpty() || !onX11)
        return m_windowGeometry;
    return m_x11Geometry;
}

void TCommandLine::Refuse(const QString &programName, const QString &reason)
{
    m_request = TRequest::Answer;
    m_exitStatus = MisuseStatus;
    m_errors = QStringLiteral("%1: %2 Try '%1 --help'.\n").arg(programName, reason);
}
