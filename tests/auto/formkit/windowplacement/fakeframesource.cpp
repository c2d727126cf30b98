/*
 * Keeps a record per window, created by the first call that stores something for it, so a frame
 * may be announced before Watch. Announce stores the frame before calling Check, so a Frame query
 * made from there finds the new one.
 */
#include "fakeframesource.h"

#include "formkit/forms/framewatcher.h"

#include <QWidget>

FakeFrameSource::FakeFrameSource()
{
    Install(this);
}

FakeFrameSource::~FakeFrameSource()
{
    Install(nullptr);
}

void FakeFrameSource::Watch(QWidget &window, TFrameListener listener)
{
    m_windows[&window].watcher = new TFrameWatcher(window, *this, std::move(listener));
}

std::optional<QMargins> FakeFrameSource::Frame(const QWidget &window) const
{
    // Looked up with find, since operator[] would add a record and cannot be used in a const
    // method.
    const auto found = m_windows.find(&window);
    return found == m_windows.end() ? std::nullopt : found->second.frame;
}

void FakeFrameSource::PlaceHidden(QWidget &window, const QPoint &position)
{
    if (!window.isVisible())
        m_windows[&window].placedHidden.append(position);
}

void FakeFrameSource::Announce(QWidget &window, QMargins frame)
{
    Window &watched = m_windows[&window];
    watched.frame = frame;
    if (watched.watcher)
        watched.watcher->Check();
}

QList<QPoint> FakeFrameSource::PlacedHidden(const QWidget &window) const
{
    const auto found = m_windows.find(&window);
    return found == m_windows.end() ? QList<QPoint>() : found->second.placedHidden;
}
