#ifndef FORMKIT_DESKTOPINTEGRATION_H
#define FORMKIT_DESKTOPINTEGRATION_H

#include "formkit/application/platformintegration.h"

#include <memory>

class TFontWarmUp;
class TFrameSource;
class TTaskBarProgress;

// The desktops the program runs on: on X11 the frames that the window
// manager announces (TX11FrameSource), elsewhere Qt's own measure of them;
// and, where the session has a bus, the task bar's view of every progress
// (TTaskBarProgress); and the fonts' configuration read ahead on a thread of
// its own while the program starts (TFontWarmUp). The program hands it to
// its application object, as a statically linked Qt program imports its
// platform plugin.
class TDesktopIntegration : public TPlatformIntegration
{
public:
    TDesktopIntegration();
    ~TDesktopIntegration() override;

    void PrepareEnvironment() override;
    void Open() override;
    void Close() override;
    int DescriptorsNeeded() const override;

private:
    std::unique_ptr<TFontWarmUp> m_fontWarmUp;
    std::unique_ptr<TFrameSource> m_frameSource;
    std::unique_ptr<TTaskBarProgress> m_taskBarProgress;
};

#endif
