#include "formkit/desktop/desktopintegration.h"
#include "formkit/application/descriptors.h"
#include "formkit/core/logging.h"
#include "formkit/desktop/fontwarmup.h"
#include "formkit/desktop/sessionbus.h"
#include "formkit/desktop/taskbarprogress.h"
#include "formkit/forms/framesource.h"
#include "formkit/windowing/x11framesource.h"

TDesktopIntegration::TDesktopIntegration() = default;

TDesktopIntegration::~TDesktopIntegration()
{
    Close();
}

void TDesktopIntegration::PrepareEnvironment()
{
    SessionBus::KeepFromAutolaunching();
    // Without a descriptor for each of its buses, Qt's accessibility bridge
    // waits for them where the event loop cannot answer: the program goes
    // on without a bus instead, as where the session has none. The X11
    // frame source speaks on Qt's own connection and needs none beside it.
    const int withTheSessionBus = Descriptors::Needed + DescriptorsNeeded() + SessionBus::ConnectionDescriptors;
    if (SessionBus::Exists() && Descriptors::Free(withTheSessionBus) < withTheSessionBus) {
        qCWarning(lcFormKit, "Too few file descriptors for the session bus: the program goes on without it "
                             "(no task bar progress, no assistive technologies).");
        SessionBus::Disable();
    }
}

void TDesktopIntegration::Open()
{
    m_fontWarmUp = std::make_unique<TFontWarmUp>();
    if (TX11FrameSource::Available()) {
        m_frameSource = std::make_unique<TX11FrameSource>(nullptr);
        TFrameSource::Install(m_frameSource.get());
    }
    m_taskBarProgress = std::make_unique<TTaskBarProgress>();
    m_taskBarProgress->Open();
}

int TDesktopIntegration::DescriptorsNeeded() const
{
    return SessionBus::ThreadDescriptors + TFontWarmUp::DescriptorsNeeded;
}

void TDesktopIntegration::Close()
{
    m_taskBarProgress.reset();
    if (m_frameSource) {
        TFrameSource::Install(nullptr);
        m_frameSource.reset();
    }
    m_fontWarmUp.reset();
}
