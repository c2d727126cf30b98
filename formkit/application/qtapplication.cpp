#include "formkit/application/qtapplication.h"
#include "formkit/core/exceptionsink.h"

#include <QByteArray>
#include <QString>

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

// Qt's platform plugins say why first, as warnings, and give up with a
// fatal message that names no display.
void endWithoutDisplay()
{
    QByteArray reason;
    {
        HeldMessages &messages = held();
        const std::lock_guard lock(messages.Mutex);
        for (const HeldMessage &message : messages.Messages) {
            if (message.Type == QtWarningMsg || message.Type == QtCriticalMsg) {
                reason = message.Text.toLocal8Bit();
                break;
            }
        }
    }
    const QByteArray detail = (reason.isEmpty() ? QByteArray() : reason + "; ")
                              + "scripts/run gives the program a virtual display";
    EndAtOnce("no display could be opened", detail.constData());
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        endWithoutDisplay();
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
