#ifndef FORMKIT_TASKBARPROGRESS_H
#define FORMKIT_TASKBARPROGRESS_H

#include "formkit/controls/progressview.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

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
    // bus, joins it for the application's desktop entry and attaches the view
    // to every progress.
    void Open();
    // Takes the progress off the task bar, detaches and leaves the bus once
    // that and everything before it is written out.
    void Close();
    bool IsOpen() const { return m_bus.has_value(); }

    // The application's entry as the docks know it, application://<desktop file>.
    const QString &AppUri() const { return m_appUri; }

    void ProgressShown(const TProgress &progress) override;
    void ProgressMoved(const TProgress &progress) override;
    void ProgressHidden(const TProgress &progress) override;

private:
    void ShowShownSoon();
    void Show(const TProgress &progress);
    void ShowProgress(double progress);
    void HideProgress();
    void SendUnsent();
    void Send(const QVariantMap &properties) const;

    std::optional<QDBusConnection> m_bus;
    QString m_appUri;
    QString m_objectPath;
    // The progress on the task bar now, and those just come on screen that
    // are shown once the event loop runs: known by address, and forgotten
    // once they are hidden, which they are before they go.
    const TProgress *m_shown = nullptr;
    std::vector<const TProgress *> m_shownSoon;
    // What the task bar was last told to show, sent or still among the
    // unsent steps.
    double m_decidedProgress = -1;
    bool m_decidedVisible = false;
    std::vector<double> m_unsentProgress;
};

#endif
