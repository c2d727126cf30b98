#ifndef FORMKIT_PLACEMENTSTATE_H
#define FORMKIT_PLACEMENTSTATE_H

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// What a form's placement carries from one placement to the next, which
// TWindowPlacement keeps none of: the outer place and size the program
// asked for while the window manager's frame is not known, where the window
// was left when it was last hidden, the frame it opened with while it had to
// guess that, and whether it has been shown. Outer rectangles include the
// frame; the inside is what Qt places.
class TPlacementState
{
public:
    // How a form is placed now: at the bounds asked for, or as it opens for
    // the first time, or again.
    enum class Placing { AskedBounds, FirstShow, Reshow };

    // The outer rectangle the program asks for: "current", the window's own
    // with the frame as known, at the place and size asked for and not yet
    // applied.
    QRect Asked(QRect current) const;
    // Where the inside was when the form was last hidden; none where the
    // program moved it since.
    std::optional<QPoint> LeftAt() const { return m_leftAt; }
    // How the form is placed as it is shown now.
    Placing Showing() const { return m_shownBefore ? Placing::Reshow : Placing::FirstShow; }
    bool ShownBefore() const { return m_shownBefore; }

    // The program asked for the outer bounds "bounds" where they were
    // "current": each side that differs counts, and a new place replaces
    // the one the window was left at.
    void BoundsAsked(QRect bounds, QRect current);
    // The program set the inside's width or height: the outer one asked for
    // before no longer counts.
    void ClientWidthAsked() { m_askedSize.setWidth(0); }
    void ClientHeightAsked() { m_askedSize.setHeight(0); }

    // Placed with the real frame: what was asked for is applied, and so is,
    // on the first show, an earlier guess.
    void PlacedWithFrame(Placing placing);
    // Opened for the first time with a guessed frame, the outer rectangle at
    // "outerAt" and the inside "client" in size: where it opened counts from
    // now on, not where it was designed to.
    void OpenedWithGuess(QPoint outerAt, QMargins guess, QSize client);
    void Shown() { m_shownBefore = true; }
    // Hidden with the inside at "insideAt", where it opens again.
    void Hidden(QPoint insideAt);

    // The window manager's frame is known now, or has changed, while the
    // inside is "client" in size: how the form is to be placed again, if at
    // all.
    std::optional<Placing> FrameLearned(QMargins frame, QSize client);

private:
    // What was asked for is applied, or will never be.
    void DropAsked();

    std::optional<QPoint> m_askedPos;
    // Per side: zero where none is asked for, or the client size was since.
    QSize m_askedSize{0, 0};
    std::optional<QPoint> m_leftAt;
    // Opened with a guessed frame: that frame, until the real one is known,
    // and the inside's size then.
    std::optional<QMargins> m_openedWithGuess;
    QSize m_openedWithGuessSize;
    bool m_shownBefore = false;
};

#endif
