/*
 * Starts the desktop services in Open and ends them in reverse order in Close, which the
 * destructor also runs; a repeated Close finds nothing left to end.
 */
#include "formkit/platform/desktopintegration.h"
#include "formkit/forms/framesource.h"
#include "formkit/platform/fontwarmup.h"
#include "formkit/platform/sessionbus.h"
#include "formkit/platform/taskbarprogress.h"
#include "formkit/platform/x11framesource.h"

TDesktopIntegration::TDesktopIntegration() = default;

TDesktopIntegration::~TDesktopIntegration()
{
    Close();
}

void TDesktopIntegration::PrepareEnvironment()
{
    SessionBus::KeepFromAutolaunching();
}

void TDesktopIntegration::Open()
{
    m_fontWarmUp = std::make_unique<TFontWarmUp>();
    if (TX11FrameSource::Available()) {
        // No parent, so the member alone owns it.
        m_frameSource = std::make_unique<TX11FrameSource>(nullptr);
        TFrameSource::Install(m_frameSource.get());
    }
    m_taskBarProgress = std::make_unique<TTaskBarProgress>();
    m_taskBarProgress->Open();
}

void TDesktopIntegration::Close()
{
    m_taskBarProgress.reset();
    if (m_frameSource) {
        // TFrameSource holds a plain pointer, which must be cleared before the source is
        // destroyed.
        TFrameSource::Install(nullptr);
        m_frameSource.reset();
    }
    m_fontWarmUp.reset();
}
