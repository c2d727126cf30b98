#ifndef FORMKIT_TASKBARPROGRESS_H
#define FORMKIT_TASKBARPROGRESS_H

#include "launcherentrysender.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QProgressBar;

// Shows how far the application's progress bar has come on the
// application's entry in the task bar or dock, through the launcher-entry
// signal on the session bus that KDE Plasma's task manager, Dash to Dock,
// Plank and other docks read. The bar reports its progress once; this is one
// more view of it, moved in the same call that moves the bar, so the task
// bar never runs ahead of the window.
//
// A bar is shown there while it is on screen, afresh when it comes on screen
// and whenever its value changes (a new range alone waits for the next
// value, as ranges are set before a run starts). Hiding its window takes the
// progress off the task bar at once, and a hidden bar moving on does not put
// it back. Where several bars are on screen, the last one to move is shown.
//
// Without a session bus the view stays closed, no thread is started and
// following a bar costs nothing. With one, the view joins it at start; what
// the task bar is to show is decided here, on the GUI thread, in the call
// that moves the bar, and handed to a sender thread that sends the signals
// once the GUI thread is back in its event loop: a step never waits for the
// bus nor builds a message.
class TTaskBarProgress : public QObject
{
public:
    static TTaskBarProgress &Instance();

    ~TTaskBarProgress() override;

    // GUI thread, once the Qt application exists: where the session has a
    // bus, joins it and starts the sender for the application's desktop
    // entry.
    void Open();
    // Takes the progress off the task bar, then ends the sender once that
    // and everything before it is sent.
    void Close();
    bool IsOpen() const { return m_sender != nullptr; }

    // The application's entry as the docks know it, application://<desktop file>.
    const QString &AppUri() const { return m_appUri; }

    // Shows the bar on the task bar whenever it is on screen; a bar that
    // is created while the view is closed is not followed.
    void Follow(QProgressBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TTaskBarProgress() = default;

    static void CloseAtExit();

    void BarChanged(QProgressBar *bar);
    void BarHidden(const QObject *bar);
    void ShowSoon(QProgressBar *bar);
    void ShowProgress(double progress);
    void HideProgress();
    void Hand(const TLauncherEntrySender::Update &update);
    void HandOver();

    std::unique_ptr<TLauncherEntrySender> m_sender;
    // Decided, not yet handed to the sender.
    std::vector<TLauncherEntrySender::Update> m_unsent;
    QString m_appUri;
    // The bar on the task bar now, known by address only: it may be on its
    // way out when it is forgotten.
    const QObject *m_shown = nullptr;
    // What was last sent.
    double m_sentProgress = -1;
    bool m_sentVisible = false;
};

#endif
