#include "formkit/application/qtapplication.h"
#include "formkit/application/catalogues.h"
#include "formkit/core/exceptionsink.h"
#include "formkit/core/translation.h"

#include <QLocale>

namespace {

// Qt's message handler is a plain function: what it needs is kept here
// while Qt's application is made.
struct Starting
{
    QtMessageHandler QtsOwn = nullptr;
    const TProgramInfo *Program = nullptr;
};

Starting &starting()
{
    static Starting state;
    return state;
}

// Qt has said why, as it gave up; the program adds what to do. Qt's
// application exists far enough by then for the catalogues to be read.
[[noreturn]] void endWithoutPlatform()
{
    const TCatalogues catalogues(QLocale::system(), *starting().Program);
    const QByteArray what = TranslateText("MakeQApplication", "Qt could not start, for the reason above").toLocal8Bit();
    const QByteArray whatToDo = TranslateText("MakeQApplication", "where no display runs, set DISPLAY or "
                                                                  "WAYLAND_DISPLAY, or run the program under xvfb-run")
                                    .toLocal8Bit();
    EndAtOnce(what.constData(), whatToDo.constData());
}

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    starting().QtsOwn(type, context, text);
    if (type == QtFatalMsg)
        endWithoutPlatform();
}

} // namespace

std::unique_ptr<QApplication> MakeQApplication(int &argc, char **argv, const TProgramInfo &program)
{
    starting().Program = &program;
    starting().QtsOwn = qInstallMessageHandler(passOn);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(starting().QtsOwn);
    starting().Program = nullptr;
    return application;
}
