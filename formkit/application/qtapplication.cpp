#include "formkit/application/qtapplication.h"
#include "formkit/core/exceptionsink.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace {

struct HeldMessage
{
    QtMsgType Type;
    QByteArray Category;
    QByteArray File;
    QByteArray Function;
    int Line;
    QString Text;
};

// Qt may speak from a thread of its own as it starts.
struct HeldMessages
{
    std::mutex Mutex;
    std::vector<HeldMessage> Messages;
};

HeldMessages &held()
{
    static HeldMessages messages;
    return messages;
}

// What Qt said of the platform plugins it tried, as it gave up.
struct PlatformFailure
{
    QStringList Missing; // plugins asked for that are not installed
    QStringList Displays; // each display that a plugin found no server on
    QStringList Other; // plugins that would not start, with why
    QString Available; // the plugins that are installed, as Qt lists them
};

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// The display a plugin that was found could not open, as the user would
// name it. xcb names the one it tried; a Wayland client tries the one that
// WAYLAND_DISPLAY names.
QString displayOf(const QString &plugin, const QString &xcbDisplay)
{
    if (plugin == u"xcb")
        return xcbDisplay.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                    : QStringLiteral("the X display %1 did not answer").arg(quoted(xcbDisplay));
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    return wayland.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY is not set")
                             : QStringLiteral("the Wayland display %1 did not answer").arg(quoted(wayland));
}

// Qt's platform plugins say why first, as warnings: which plugin is not
// installed, which display did not answer, and which plugin could not start
// for it. The fatal message that follows lists the plugins there are.
PlatformFailure platformFailureOf(const std::vector<HeldMessage> &messages, const QString &fatal)
{
    static const QRegularExpression missing(QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression found(
        QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)" in "[^"]*" even though it was found)re"));
    static const QRegularExpression xcbDisplay(QStringLiteral(R"re(could not connect to display ?(.*)$)re"));
    static const QRegularExpression available(
        QStringLiteral(R"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re"));

    PlatformFailure failure;
    QString display;
    QString reason; // the last thing said before a plugin gave up
    for (const HeldMessage &message : messages) {
        const QRegularExpressionMatch notInstalled = missing.match(message.Text);
        const QRegularExpressionMatch notStarted = found.match(message.Text);
        if (notInstalled.hasMatch()) {
            failure.Missing.append(quoted(notInstalled.captured(1)));
        } else if (notStarted.hasMatch()) {
            const QString plugin = notStarted.captured(1);
            if (plugin == u"xcb" || plugin.startsWith(u"wayland"))
                failure.Displays.append(displayOf(plugin, display));
            else
                failure.Other.append(reason.isEmpty() ? quoted(plugin)
                                                      : QStringLiteral("%1 (%2)").arg(quoted(plugin), reason));
            reason.clear();
        } else {
            const QRegularExpressionMatch tried = xcbDisplay.match(message.Text);
            if (tried.hasMatch())
                display = tried.captured(1).trimmed();
            if (message.Type == QtWarningMsg || message.Type == QtCriticalMsg)
                reason = message.Text.trimmed();
        }
    }
    const QRegularExpressionMatch listed = available.match(fatal);
    if (listed.hasMatch())
        failure.Available = listed.captured(1);
    return failure;
}

// "a", "a or b", "a, b or c".
QString either(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.sliced(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + items.last();
}

// One line for what Qt could not start on: a plugin not installed, with
// those that are, or a display that is not there, with what to do.
void endWithoutPlatform(const QString &fatal)
{
    std::vector<HeldMessage> messages;
    {
        HeldMessages &all = held();
        const std::lock_guard lock(all.Mutex);
        messages = all.Messages;
    }
    const PlatformFailure failure = platformFailureOf(messages, fatal);

    QStringList what;
    QStringList why;
    if (!failure.Missing.isEmpty()) {
        what.append(QStringLiteral("the Qt platform plugin %1 was not found").arg(either(failure.Missing)));
        if (!failure.Available.isEmpty())
            why.append(QStringLiteral("the plugins there are: %1").arg(failure.Available));
    }
    if (!failure.Other.isEmpty())
        what.append(QStringLiteral("the Qt platform plugin %1 could not start").arg(either(failure.Other)));
    if (!failure.Displays.isEmpty()) {
        what.append(QStringLiteral("no display could be opened"));
        QStringList displays = failure.Displays;
        if (displays == QStringList{QStringLiteral("DISPLAY is not set")}
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            displays = {QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")};
        why.append(displays.join(QStringLiteral(", and "))
                   + QStringLiteral("; set DISPLAY or WAYLAND_DISPLAY to a display that runs, or run the program under "
                                    "xvfb-run"));
    }
    if (what.isEmpty()) {
        // Said in a way this does not know: Qt's own words, those that
        // gave up unless they only say that Qt gave up.
        static const QString gaveUp = QStringLiteral("This application failed to start");
        what.append(QStringLiteral("Qt could not start"));
        why.append(fatal.startsWith(gaveUp) && !messages.empty() ? messages.back().Text.trimmed()
                                                                 : fatal.section(u'\n', 0, 0));
    }
    EndAtOnce(what.join(QStringLiteral(", and ")).toLocal8Bit().constData(),
              why.join(QStringLiteral("; ")).toLocal8Bit().constData());
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        endWithoutPlatform(text);
    HeldMessages &messages = held();
    const std::lock_guard lock(messages.Mutex);
    messages.Messages.push_back({type, context.category, context.file, context.function, context.line, text});
}

void sayHeldMessages()
{
    std::vector<HeldMessage> messages;
    {
        HeldMessages &all = held();
        const std::lock_guard lock(all.Mutex);
        messages.swap(all.Messages);
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(message.File.constData(), message.Line, message.Function.constData(),
                                         message.Category.constData());
        qt_message_output(message.Type, context, message.Text);
    }
}

} // namespace

std::unique_ptr<QApplication> MakeQApplication(int &argc, char **argv)
{
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    sayHeldMessages();
    return application;
}
