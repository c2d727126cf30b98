#include "formkit/forms/placementstate.h"

#include <utility>

QRect TPlacementState::Asked(QRect current) const
{
    QRect outer = current;
    if (m_askedPos)
        outer.moveTopLeft(*m_askedPos);
    if (m_askedSize.width() > 0)
        outer.setWidth(m_askedSize.width());
    if (m_askedSize.height() > 0)
        outer.setHeight(m_askedSize.height());
    return outer;
}

void TPlacementState::BoundsAsked(QRect bounds, QRect current)
{
    if (bounds.topLeft() != current.topLeft()) {
        m_askedPos = bounds.topLeft();
        m_leftAt.reset();
    }
    if (bounds.width() != current.width())
        m_askedSize.setWidth(bounds.width());
    if (bounds.height() != current.height())
        m_askedSize.setHeight(bounds.height());
}

void TPlacementState::PlacedWithFrame(Placing placing)
{
    DropAsked();
    if (placing == Placing::FirstShow)
        m_openedWithGuess.reset();
}

void TPlacementState::OpenedWithGuess(QPoint outerAt, QMargins guess, QSize client)
{
    m_askedPos = outerAt;
    m_openedWithGuess = guess;
    m_openedWithGuessSize = client;
}

void TPlacementState::Hidden(QPoint insideAt)
{
    m_openedWithGuess.reset(); // from now on the form stays where it is left
    m_leftAt = insideAt;
}

// Opened with a guessed frame, the form is placed once more when the real
// one is known. From then on the frame is the window manager's business: a
// later change of it (another theme, a frame dropped) leaves the window as
// it is.
std::optional<TPlacementState::Placing> TPlacementState::FrameLearned(QMargins frame, QSize client)
{
    if (const std::optional<QMargins> guess = std::exchange(m_openedWithGuess, std::nullopt)) {
        // A window manager that gave the window a size of its own (a tiling
        // one) has chosen its place too, and would refuse another.
        if (client != m_openedWithGuessSize) {
            DropAsked();
            return std::nullopt;
        }
        return frame == *guess ? Placing::AskedBounds : Placing::FirstShow;
    }
    if (m_askedPos || !m_askedSize.isNull())
        return Placing::AskedBounds;
    return std::nullopt;
}

void TPlacementState::DropAsked()
{
    m_askedPos.reset();
    m_askedSize = {0, 0};
}
