#include "formkit/application/commandline.h"
#include "formkit/application/catalogues.h"
#include "formkit/core/translation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

struct TQtOption
{
    const char *name;
    const char *valueName; // nullptr for a switch
    const char *description;
};

// The options that Qt's application, its X11 platform and its widgets take
// from the command line of every program, either with one dash or with two.
// Their descriptions are the program's texts, in its catalogues.
constexpr TQtOption QtOptions[] = {
    {"platform", "name[:options]", QT_TRANSLATE_NOOP("TCommandLine", "The platform: xcb, wayland, offscreen ...")},
    {"platformpluginpath", "path", QT_TRANSLATE_NOOP("TCommandLine", "Where to look for platform plugins.")},
    {"platformtheme", "theme", QT_TRANSLATE_NOOP("TCommandLine", "The platform theme to use.")},
    {"plugin", "plugin", QT_TRANSLATE_NOOP("TCommandLine", "An extra plugin to load (may be repeated).")},
    {"display", "display", QT_TRANSLATE_NOOP("TCommandLine", "The X display, in place of $DISPLAY.")},
    {"style", "style", QT_TRANSLATE_NOOP("TCommandLine", "The widget style: Fusion, Windows ...")},
    {"stylesheet", "file", QT_TRANSLATE_NOOP("TCommandLine", "A Qt style sheet to apply to the windows.")},
    {"qwindowgeometry", "geometry", QT_TRANSLATE_NOOP("TCommandLine", "The main window's geometry: 200x100+50+50.")},
    {"geometry", "geometry", QT_TRANSLATE_NOOP("TCommandLine", "The same as -qwindowgeometry, on X11.")},
    {"qwindowtitle", "title", QT_TRANSLATE_NOOP("TCommandLine", "The main window's title.")},
    {"title", "title", QT_TRANSLATE_NOOP("TCommandLine", "The same as -qwindowtitle, on X11.")},
    {"qwindowicon", "icon", QT_TRANSLATE_NOOP("TCommandLine", "The windows' icon.")},
    {"icon", "icon", QT_TRANSLATE_NOOP("TCommandLine", "The same as -qwindowicon, on X11.")},
    {"name", "name", QT_TRANSLATE_NOOP("TCommandLine", "The instance name that X11 sees.")},
    {"visual", "id", QT_TRANSLATE_NOOP("TCommandLine", "The X11 visual to use.")},
    {"session", "session", QT_TRANSLATE_NOOP("TCommandLine", "The session to restore the program into.")},
    {"reverse", nullptr,
     QT_TRANSLATE_NOOP("TCommandLine", "Fills progress bars from right to left; forms keep their layout.")},
    {"nograb", nullptr, QT_TRANSLATE_NOOP("TCommandLine", "Never grabs the mouse (for debuggers), on X11.")},
    {"dograb", nullptr, QT_TRANSLATE_NOOP("TCommandLine", "Grabs the mouse even under a debugger, on X11.")},
    {"widgetcount", nullptr, QT_TRANSLATE_NOOP("TCommandLine", "Prints how many widgets are left at the end.")},
};

QCommandLineOption QtOptionOf(const TQtOption &option)
{
    const QString name = QString::fromLatin1(option.name);
    const QString description = TranslateText("TCommandLine", option.description);
    if (!option.valueName)
        return QCommandLineOption(name, description);
    return QCommandLineOption(name, description, QString::fromLatin1(option.valueName));
}

// The catalogues of the user's language, installed into Qt's application for
// as long as this lives. The command line is read before the program has an
// application; where it has none yet, one lives here meanwhile, named as
// the program was started, as Qt's parser names the program after it.
class TAnswerLanguage
{
public:
    TAnswerLanguage(const QString &programName, const QLocale &locale, const TProgramInfo &program)
        : m_name(QFile::encodeName(programName))
    {
        if (!QCoreApplication::instance()) {
            m_argv[0] = m_name.data();
            m_application = std::make_unique<QCoreApplication>(m_argc, m_argv);
        }
        m_catalogues = std::make_unique<TCatalogues>(locale, program);
    }

private:
    QByteArray m_name;
    int m_argc = 1;
    char *m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QCoreApplication> m_application;
    // Removed before the application goes.
    std::unique_ptr<TCatalogues> m_catalogues;
};

} // namespace

TCommandLine::TCommandLine(const TProgramInfo &program, const QStringList &arguments, const QLocale &locale)
    : m_programName(arguments.isEmpty() ? program.Name : QFileInfo(arguments.first()).fileName())
{
    Read(program, arguments);
    if (m_request == TRequest::Run)
        return;
    // Read again, in the user's language: running needs no words, and so
    // no catalogue before Qt starts.
    const TAnswerLanguage language(m_programName, locale, program);
    Read(program, arguments);
}

void TCommandLine::Read(const TProgramInfo &program, const QStringList &arguments)
{
    m_request = TRequest::Run;
    m_output.clear();
    m_errors.clear();
    m_exitStatus = 0;

    QCommandLineParser parser;
    // As Qt reads its own options: -platform is one option, not eight.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(TranslateText("TProgramInfo", program.Description));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  TranslateText("TCommandLine", "Shows this help and ends."));
    // What Qt's own parsers take for the help that lists Qt's options too;
    // this help always lists them.
    const QCommandLineOption helpAll(
        QStringLiteral("help-all"), TranslateText("TCommandLine", "The same as --help, which lists Qt's options too."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     TranslateText("TCommandLine", "Shows the program's version and ends."));
    parser.addOption(help);
    parser.addOption(helpAll);
    parser.addOption(version);
    for (const TQtOption &option : QtOptions)
        parser.addOption(QtOptionOf(option));

    if (!parser.parse(arguments)) {
        Refuse(parser.errorText());
        return;
    }
    if (!parser.positionalArguments().isEmpty()) {
        Refuse(
            TranslateText("TCommandLine", "Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
        return;
    }
    // Qt reads these options too, and takes them away as it does.
    m_windowGeometry = parser.value(QStringLiteral("qwindowgeometry"));
    m_x11Geometry = parser.value(QStringLiteral("geometry"));
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        m_request = TRequest::Answer;
        m_output = parser.helpText();
    } else if (parser.isSet(version)) {
        m_request = TRequest::Answer;
        m_output = QStringLiteral("%1 %2\n").arg(m_programName, program.Version);
    }
}

QString TCommandLine::WindowGeometry(bool onX11) const
{
    if (!m_windowGeometry.isEmpty() || !onX11)
        return m_windowGeometry;
    return m_x11Geometry;
}

void TCommandLine::Refuse(const QString &reason)
{
    m_request = TRequest::Answer;
    m_exitStatus = MisuseStatus;
    m_errors = TranslateText("TCommandLine", "%1: %2 Try '%1 --help'.").arg(m_programName, reason) + u'\n';
}
