#ifndef FAKEFRAMESOURCE_H
#define FAKEFRAMESOURCE_H

#include "formkit/forms/framesource.h"

#include <QList>
#include <QPointer>

#include <map>

class TFrameWatcher;

// A desktop whose frames the test announces when it likes: before a window
// is mapped, as it is mapped, later, or never. Installed for as long as it
// lives.
class FakeFrameSource : public TFrameSource
{
public:
    FakeFrameSource();
    ~FakeFrameSource() override;

    void Watch(QWidget &window, TFrameListener listener) override;
    std::optional<QMargins> Frame(const QWidget &window) const override;
    void PlaceHidden(QWidget &window, const QPoint &position) override;

    // The window manager announces the window's frame, as it does in a
    // property of the window that the source hears change.
    void Announce(QWidget &window, QMargins frame);

    // Where the form asked the hidden window to be shown next.
    QList<QPoint> PlacedHidden(const QWidget &window) const;

private:
    struct Window
    {
        QPointer<TFrameWatcher> watcher;
        std::optional<QMargins> frame;
        QList<QPoint> placedHidden;
    };
    std::map<const QWidget *, Window> m_windows;
};

#endif
