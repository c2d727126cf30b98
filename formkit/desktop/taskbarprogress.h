#ifndef FORMKIT_TASKBARPROGRESS_H
#define FORMKIT_TASKBARPROGRESS_H

#include "formkit/controls/progressview.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

// Shows how far the application's progress has come on the application's
// entry in the task bar or dock, through the launcher-entry signal on the
// session bus that KDE Plasma's task manager, Dash to Dock, Plank and other
// docks read. How it is told, and how its signals go out: formkit/README.md,
// "Progress and its views".
//
// A progress is shown there while it is on screen, afresh when it comes on
// screen and whenever its value changes (a new range alone waits for the
// next value, as ranges are set before a run starts). Its going off screen
// takes it off the task bar at once, and a progress off screen moving on
// does not put it back. Where several are on screen, the last one to move is
// shown. Without a session bus the view stays closed and detached.
//
// The view speaks on Qt's own connection to the session bus, the one that
// Qt's accessibility bridge opens too, so that a bus that is slow to answer,
// or never answers, is waited for once, as any Qt program waits for it. That
// connection is joined on a thread of its own: the GUI thread never waits
// for it, and what the view decides meanwhile goes out, in order, once it
// is joined.
class TTaskBarProgress : public QObject, public TProgressView
{
    Q_OBJECT

public:
    TTaskBarProgress();
    // Closes the view.
    ~TTaskBarProgress() override;

    TTaskBarProgress(const TTaskBarProgress &) = delete;
    TTaskBarProgress &operator=(const TTaskBarProgress &) = delete;

    // GUI thread, once the Qt application exists: where the session has a
    // bus, attaches the view to every progress for the application's desktop
    // entry and starts joining the bus.
    void Open();
    // Takes the progress off the task bar and detaches. Waits for the join
    // still under way, which Qt's own D-Bus thread waits for in any case.
    void Close();
    // Attached, whether the bus has been joined yet or not; a bus that
    // cannot be joined closes the view.
    bool IsOpen() const { return m_open; }

    // The application's entry as the docks know it, application://<desktop file>.
    const QString &AppUri() const { return m_appUri; }

    void ProgressShown(const TProgress &progress) override;
    void ProgressMoved(const TProgress &progress) override;
    void ProgressHidden(const TProgress &progress) override;

private:
    void StartJoining();
    void Joined(const QDBusConnection &bus);
    void ShowShownSoon();
    void Show(const TProgress &progress);
    void ShowProgress(double progress);
    void HideProgress();
    void SendUnsent();
    void Send(const QVariantMap &properties) const;

    bool m_open = false;
    std::optional<QDBusConnection> m_bus;
    // Joins the bus, and is waited for before it goes. Each join is counted,
    // so that the answer of one that a Close ended is not taken for the
    // next one's.
    std::unique_ptr<QThread> m_joining;
    unsigned m_join = 0;
    QString m_appUri;
    QString m_objectPath;
    // The progress on the task bar now, and those just come on screen that
    // are shown once the event loop runs: known by address, and forgotten
    // once they are hidden, which they are before they go.
    const TProgress *m_shown = nullptr;
    std::vector<const TProgress *> m_shownSoon;
    // What the task bar was last told to show, sent or still among the
    // unsent updates, which wait for the event loop and for the bus.
    double m_decidedProgress = -1;
    bool m_decidedVisible = false;
    std::vector<QVariantMap> m_unsent;
};

#endif
