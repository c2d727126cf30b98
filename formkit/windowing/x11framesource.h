#ifndef FORMKIT_X11FRAMESOURCE_H
#define FORMKIT_X11FRAMESOURCE_H

#include "formkit/forms/framesource.h"
#include "formkit/forms/qtframesource.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class TFrameWatcher;

// The frame source of X11. The window manager announces a window's frame in
// the window's _NET_FRAME_EXTENTS, once it has framed the window or, asked
// with _NET_REQUEST_FRAME_EXTENTS, before it maps it. Qt reads that only for
// a window on screen and tells nobody when it changes: this source hears
// the property change among the X server's events, keeps what it read, and
// answers from that, so that showing a window costs no round trip to the X
// server. It keeps the window manager's _NET_SUPPORTED list the same way.
// Each question goes out as soon as it can be asked and its answer is read
// only where it is needed: by then it has mostly arrived, and the program
// does not wait for the X server on the source's account.
// A hidden window that the window manager maps again by itself is hidden
// again.
//
// Window managers differ in what the place asked for a window that they map
// anew stands for. Most put its inside there, as the static gravity that
// Qt's windows ask for has it; some (i3) put its frame's corner there, and
// the window would show one frame's corner off. The source learns which
// from the first window that lands so, moves that one where it was asked to
// be, and from then on asks for the place that puts the inside where it
// belongs.
class TX11FrameSource : public QObject, public TFrameSource, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Whether the application runs on an X server.
    static bool Available();

    explicit TX11FrameSource(QObject *parent);
    ~TX11FrameSource() override;

    void Watch(QWidget &window, TFrameListener listener) override;
    std::optional<QMargins> Frame(const QWidget &window) const override;
    void PlaceHidden(QWidget &window, const QPoint &position) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Watched
    {
        QPointer<QWidget> window;
        QPointer<TFrameWatcher> watcher;
        // The frame the window manager last announced for the window, in
        // Qt's pixels; none while it has announced nothing.
        std::optional<QMargins> announced;
        // Where the window's inside is to be when it is next mapped, with
        // the frame announced, until the window manager has mapped it; in
        // Qt's pixels.
        std::optional<QPoint> placedAt;
        // The X server's number of the question for the announced frame
        // while its answer is unread.
        std::optional<unsigned int> extentsAsked;
        // The question where the window's inside landed as it was mapped,
        // while its answer is unread, and the place the form gave it.
        std::optional<unsigned int> landingAsked;
        QPoint landingPlacedAt;
        // The window manager has mapped the window: it may have moved it
        // since, and Qt's idea of its place may no longer be the X server's.
        bool mappedBefore = false;
    };

    Watched *Find(const QWidget &window);
    const Watched *Find(const QWidget &window) const;
    Watched *FindNative(std::uint32_t window);
    void Forget(QObject *window);
    void DiscardAnswers(const Watched &watched) const;

    void FindScreen(std::uint32_t window);
    void RequestFrame(const QWidget &window);
    void Withdraw(std::uint32_t window);
    void Mapped(Watched &watched);
    void CheckLanding(const QWidget &window);
    void MoveInside(const QWidget &window, QPoint position);
    std::optional<QMargins> CurrentFrame(const QWidget &window);
    void ReadAtoms();
    static bool AnsweredBefore(std::optional<unsigned int> asked, std::uint16_t handled);
    void AskAnnouncedFrame(Watched &watched);
    const std::optional<QMargins> &Announced(Watched &watched);
    void AskSupported();
    bool AnnouncesFrames();

    // The X server's connection and the atoms this source speaks of.
    struct Connection;
    std::unique_ptr<Connection> m_x11;
    std::vector<Watched> m_watched;
    // The root window of the screen the windows are on, and whether the
    // window manager there says it announces frames.
    std::uint32_t m_root = 0;
    bool m_rootKnown = false;
    bool m_announcesFrames = false;
    // The window manager puts the frame of a window it maps anew, not its
    // inside, at the place asked for: learnt from the first window it maps
    // so.
    bool m_framesAtPlaceAsked = false;
    // Where the window manager announces none, Qt's measurement of the
    // frame around a window on screen is all there is.
    TQtFrameSource m_measured;
};

#endif
