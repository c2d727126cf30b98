#ifndef FORMKIT_FORMWINDOW_H
#define FORMKIT_FORMWINDOW_H

#include <QMargins>
#include <QWidget>

#include <optional>

class TForm;

// The top-level Qt window behind a TForm. It hands the window manager's close
// request to the form, and Escape in a dialog too, and tells it when the
// frame around the window becomes known or changes.
//
// On X11 the window manager announces the frame in _NET_FRAME_EXTENTS, once
// it has put the window in one, or before that when asked. Qt reads it only
// for a window on screen, and tells nobody when it changes; the window reads
// it itself.
class TFormWindow : public QWidget
{
public:
    explicit TFormWindow(TForm &form);

    // Asks the window manager now for the frame it will put around the
    // window, so that its answer is there when the window is first shown.
    void RequestFrameExtents();

    // Tells the X server where the hidden window goes when it is next shown,
    // its inside's top left corner at position. Qt tells it only where its
    // own idea of the window's place changes, and some window managers
    // (metacity, mutter) move a window that they stop framing to where its
    // frame was.
    void PlaceHidden(const QPoint &position);

    // The frame around the window: the one the window manager has announced,
    // on screen or not, or where it announces none, the one Qt measures
    // around the window on screen. None while neither is known.
    std::optional<QMargins> Frame() const;

protected:
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The frame the window manager has announced for the window; none where
    // it has said nothing (yet), or where the platform has no such thing.
    std::optional<QMargins> AnnouncedFrame() const;
    void CheckFrame();

    TForm &m_form;
    // The frame last told to the form.
    std::optional<QMargins> m_frame;
};

#endif
