#ifndef FORMKIT_PLATFORMINTEGRATION_H
#define FORMKIT_PLATFORMINTEGRATION_H

// What a desktop adds to Qt's own for the application: the frames around its
// windows (a frame source) and the places beside the controls that show its
// progress (the task bar). The application takes one when it is made and
// calls it at its three moments; this plain one adds nothing, so that forms
// take Qt's own measure of their frames and progress shows in its controls
// alone, as on the offscreen platform. GUI thread only.
class TPlatformIntegration
{
public:
    TPlatformIntegration() = default;
    virtual ~TPlatformIntegration() = default;
    TPlatformIntegration(const TPlatformIntegration &) = delete;
    TPlatformIntegration &operator=(const TPlatformIntegration &) = delete;

    // Before Qt's application exists and has started any thread: the one
    // moment at which the process's environment may still be changed.
    virtual void PrepareEnvironment() {}
    // Once Qt's application exists, before any form: installs what the
    // forms and controls are to use.
    virtual void Open() {}
    // After the forms have gone, before Qt's application goes: uninstalls
    // and frees all of it.
    virtual void Close() {}

    // The file descriptors that what this adds opens as the program starts,
    // beside the application's own (Descriptors::Needed).
    virtual int DescriptorsNeeded() const { return 0; }
};

#endif
