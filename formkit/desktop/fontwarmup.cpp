/*
 * Runs fontconfig's initialisation on a thread and joins it at the first paint event that an
 * application-wide filter sees, or at destruction.
 */
#include "formkit/desktop/fontwarmup.h"

#include <QCoreApplication>
#include <QEvent>

#include <fontconfig/fontconfig.h>

#include <system_error>

TFontWarmUp::TFontWarmUp()
{
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        return; // no thread to be had: Qt reads the configuration itself, as it would
    }
    QCoreApplication::instance()->installEventFilter(this);
}

TFontWarmUp::~TFontWarmUp()
{
    Finish();
}

bool TFontWarmUp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        Finish();
    return QObject::eventFilter(watched, event);
}

void TFontWarmUp::Finish()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // A second call finds nothing joinable; a std::thread destroyed while still joinable would end
    // the program.
    if (m_thread.joinable())
        m_thread.join();
}
