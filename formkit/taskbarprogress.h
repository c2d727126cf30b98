#ifndef FORMKIT_TASKBARPROGRESS_H
#define FORMKIT_TASKBARPROGRESS_H

#include "launcherentrysender.h"
#include "progressview.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Shows how far the application's progress has come on the application's
// entry in the task bar or dock, through the launcher-entry signal on the
// session bus that KDE Plasma's task manager, Dash to Dock, Plank and other
// docks read. The application attaches it to every progress while it is
// open; it is moved in the same call that moves the control, so the task bar
// never runs ahead of the window.
//
// A progress is shown there while it is on screen, afresh when it comes on
// screen and whenever its value changes (a new range alone waits for the
// next value, as ranges are set before a run starts). Its going off screen
// takes it off the task bar at once, and a progress off screen moving on
// does not put it back. Where several are on screen, the last one to move is
// shown.
//
// Without a session bus the view stays closed and detached, no thread is
// started and a progress costs nothing more. With one, the view joins it on
// Open; what the task bar is to show is decided here, on the GUI thread, in
// the call that moves the control, and handed to a sender thread that sends
// the signals once the GUI thread is back in its event loop: a step never
// waits for the bus nor builds a message.
class TTaskBarProgress : public QObject, public TProgressView
{
public:
    TTaskBarProgress();
    // Closes the view.
    ~TTaskBarProgress() override;

    TTaskBarProgress(const TTaskBarProgress &) = delete;
    TTaskBarProgress &operator=(const TTaskBarProgress &) = delete;

    // GUI thread, once the Qt application exists: where the session has a
    // bus, joins it, starts the sender for the application's desktop entry
    // and attaches the view to every progress.
    void Open();
    // Takes the progress off the task bar, detaches, then ends the sender
    // once that and everything before it is sent.
    void Close();
    bool IsOpen() const { return m_sender != nullptr; }

    // The application's entry as the docks know it, application://<desktop file>.
    const QString &AppUri() const { return m_appUri; }

    void ProgressShown(const TProgress &progress) override;
    void ProgressMoved(const TProgress &progress) override;
    void ProgressHidden(const TProgress &progress) override;

private:
    static void CloseAtExit();

    void ShowShownSoon();
    void Show(const TProgress &progress);
    void ShowProgress(double progress);
    void HideProgress();
    void Hand(const TLauncherEntrySender::Update &update);
    void HandOver();

    std::unique_ptr<TLauncherEntrySender> m_sender;
    // Decided, not yet handed to the sender.
    std::vector<TLauncherEntrySender::Update> m_unsent;
    QString m_appUri;
    // The progress on the task bar now, and those just come on screen that
    // are shown once the event loop runs: known by address, and forgotten
    // once they are hidden, which they are before they go.
    const TProgress *m_shown = nullptr;
    std::vector<const TProgress *> m_shownSoon;
    // What was last sent.
    double m_sentProgress = -1;
    bool m_sentVisible = false;
};

#endif
