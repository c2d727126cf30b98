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
    QStringList Displays; // each display that a plugin could not use, with why
    bool Unreachable = false; // a display was not named, or did not answer
    QStringList Other; // plugins that would not start, with why
    QString Available; // the plugins that are installed, as Qt lists them
};

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// What xcb said as it gave up, up to the plugin's failure.
struct XcbAttempt
{
    bool Unanswered = false; // it could not connect to the display
    QString Display; // the display it named then
    QString Reason; // Qt's last warning
};

// The X display that xcb could not use, as the user would name it. Where
// it could not connect, xcb names the display; where it connected and then
// failed (the connection broke, the keymap could not be made), the display
// is the one that DISPLAY names, and Qt's last warning says why.
QString xcbFailureOf(const XcbAttempt &attempt, bool &unreachable)
{
    const QString named = attempt.Unanswered ? attempt.Display : qEnvironmentVariable("DISPLAY");
    unreachable = attempt.Unanswered;
    if (attempt.Unanswered && named.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    if (attempt.Unanswered)
        return QStringLiteral("the X display %1 did not answer").arg(quoted(named));
    const QString display = named.isEmpty() ? QStringLiteral("the X display")
                                            : QStringLiteral("the X display %1").arg(quoted(named));
    return attempt.Reason.isEmpty() ? display + QStringLiteral(" could not be used")
                                    : QStringLiteral("%1 could not be used (%2)").arg(display, attempt.Reason);
}

// A Wayland client tries the display that WAYLAND_DISPLAY names.
QString waylandFailure()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    return wayland.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY is not set")
                             : QStringLiteral("the Wayland display %1 did not answer").arg(quoted(wayland));
}

// Qt's platform plugins say why first, as warnings: which plugin is not
// installed, which display did not answer or what went wrong on it, and
// which plugin could not start for it. The fatal message that follows lists
// the plugins there are.
PlatformFailure platformFailureOf(const std::vector<HeldMessage> &messages, const QString &fatal)
{
    static const QRegularExpression missing(QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression found(
        QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)" in "[^"]*" even though it was found)re"));
    static const QRegularExpression xcbDisplay(QStringLiteral(R"re(could not connect to display ?(.*)$)re"));
    static const QRegularExpression available(
        QStringLiteral(R"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re"));

    PlatformFailure failure;
    XcbAttempt xcb;
    QString reason; // the last thing said before a plugin gave up
    for (const HeldMessage &message : messages) {
        const QRegularExpressionMatch notInstalled = missing.match(message.Text);
        const QRegularExpressionMatch notStarted = found.match(message.Text);
        if (notInstalled.hasMatch()) {
            failure.Missing.append(quoted(notInstalled.captured(1)));
        } else if (notStarted.hasMatch()) {
            const QString plugin = notStarted.captured(1);
            if (plugin == u"xcb") {
                xcb.Reason = reason;
                bool unreachable = false;
                failure.Displays.append(xcbFailureOf(xcb, unreachable));
                failure.Unreachable = failure.Unreachable || unreachable;
            } else if (plugin.startsWith(u"wayland")) {
                failure.Displays.append(waylandFailure());
                failure.Unreachable = true;
            } else {
                failure.Other.append(reason.isEmpty() ? quoted(plugin)
                                                      : QStringLiteral("%1 (%2)").arg(quoted(plugin), reason));
            }
            reason.clear();
        } else {
            const QRegularExpressionMatch tried = xcbDisplay.match(message.Text);
            if (tried.hasMatch()) {
                xcb.Unanswered = true;
                xcb.Display = tried.captured(1).trimmed();
            }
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
        // The advice fits a display that is not there, not one that was
        // reached and then failed, as over a link that broke.
        const QString advice = failure.Unreachable ? QStringLiteral("; set DISPLAY or WAYLAND_DISPLAY to a display "
                                                                    "that runs, or run the program under xvfb-run")
                                                   : QString();
        why.append(displays.join(QStringLiteral(", and ")) + advice);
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

// What Qt gave as null stays null: its message pattern prints a category's
// name only where there is one.
const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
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
        const QMessageLogContext context(orNull(message.File), message.Line, orNull(message.Function),
                                         orNull(message.Category));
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
