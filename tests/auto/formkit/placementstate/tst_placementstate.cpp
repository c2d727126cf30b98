// What a form's placement carries from one placement to the next: the
// bounds its program asked for while the frame is unknown, where the window
// was left, the frame it opened with while guessing, and whether it has been
// shown; each told by the events of a form's life, with no form or window.

#include "formkit/forms/placementstate.h"

#include <QTest>

#include <optional>

namespace {

using Placing = TPlacementState::Placing;

// What a form tells its placement, with the figures below.
enum class Event {
    // The values are steps for tell(), so that a row can write a form's life as a plain list.
    // AskPlace and AskSize each change one half of the bounds and leave the other as in "current".
    AskPlace,
    AskSize,
    SetClientWidth,
    SetClientHeight,
    OpenWithGuess,
    // Reports a frame equal to the guess, with the inside still at the size it opened with: the
    // case in which the guess proves right.
    LearnGuessedFrame,
    // This and PlaceFirstWithFrame both say that the form was placed with its frame known. They
    // differ in the kind of placing passed on: at the bounds asked for, or as a first show.
    PlaceWithFrame,
    PlaceFirstWithFrame,
    Show,
    Hide
};

// The window's outer rectangle with the frame as known.
const QRect current(100, 100, 300, 200);
// The places differ from one another and from the corner of "current", so a result shows which of
// them it came from.
const QPoint askedPlace(40, 30);
// Differs from the 300x200 of "current" in both directions, so that a width or height falling back
// to the current one can be seen in the result.
const QSize askedSize(320, 240);
// Opened with openbox's frame guessed, its outer top left corner at
// (50, 60): the inside is 1 + 1 narrower and 20 + 1 lower.
const QMargins guess(1, 20, 1, 1);
const QPoint openedAt(50, 60);
// The inside of "current" within the guessed frame: 300 - 1 - 1 = 298 wide and 200 - 20 - 1 = 179
// high. FrameLearned is given this size when the window is still as it opened; change the guess or
// "current" and this has to follow.
const QSize openedClient(298, 179);
const QPoint leftAt(70, 80);

void tell(TPlacementState &state, Event event)
{
    switch (event) {
    case Event::AskPlace:
        // The bounds are passed together with the current ones, so the half that stays the same
        // can be told from the half asked for. Rows rely on this: after a hide, a new place
        // cancels where the window was left, but a new size does not.
        state.BoundsAsked({askedPlace, current.size()}, current);
        break;
    case Event::AskSize:
        state.BoundsAsked({current.topLeft(), askedSize}, current);
        break;
    case Event::SetClientWidth:
        state.ClientWidthAsked();
        break;
    case Event::SetClientHeight:
        state.ClientHeightAsked();
        break;
    case Event::OpenWithGuess:
        state.OpenedWithGuess(openedAt, guess, openedClient);
        break;
    case Event::LearnGuessedFrame:
        // The placing returned is dropped, as here the call is just a step on the way to a later
        // state. theFramesNewsPlacesTheFormAgainOrNot checks what it returns.
        state.FrameLearned(guess, openedClient);
        break;
    case Event::PlaceWithFrame:
        state.PlacedWithFrame(Placing::AskedBounds);
        break;
    case Event::PlaceFirstWithFrame:
        state.PlacedWithFrame(Placing::FirstShow);
        break;
    case Event::Show:
        state.Shown();
        break;
    case Event::Hide:
        state.Hidden(leftAt);
        break;
    }
}

TPlacementState told(const QList<Event> &events)
{
    // A fresh state for each row, so nothing carries over between rows. The events are told in the
    // order listed, and that order counts: a size asked before the inside's width is set has its
    // width replaced.
    TPlacementState state;
    for (const Event event : events)
        tell(state, event);
    return state;
}

} // namespace

// Lets the type be stored in a QVariant-like cell of a test table, which addColumn and QFETCH need
// for types of one's own. The same holds for the line after it.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(std::optional<Placing>)

class tst_PlacementState : public QObject
{
    Q_OBJECT

private slots:
    // The first pair checks what the state answers when asked; the second checks what it answers
    // to news of the frame, and what remains asked for afterwards.
    void whatIsAskedAndWhereTheWindowWasLeft_data();
    void whatIsAskedAndWhereTheWindowWasLeft();
    void theFramesNewsPlacesTheFormAgainOrNot_data();
    void theFramesNewsPlacesTheFormAgainOrNot();
};

void tst_PlacementState::whatIsAskedAndWhereTheWindowWasLeft_data()
{
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QRect>("asked"); // the outer rectangle, from "current"
    QTest::addColumn<std::optional<QPoint>>("left");
    QTest::addColumn<Placing>("showing");

    // For rows in which no place the window was left at is kept.
    const std::optional<QPoint> none;
    // With nothing asked for, Asked() gives back the rectangle passed to it, so "current" stands
    // for "no wish" in the rows below.
    QTest::newRow("nothing yet") << QList<Event>{} << current << none << Placing::FirstShow;
    QTest::newRow("a place asked") << QList<Event>{Event::AskPlace} << QRect(askedPlace, current.size()) << none
                                   << Placing::FirstShow;
    QTest::newRow("a size asked") << QList<Event>{Event::AskSize} << QRect(current.topLeft(), askedSize) << none
                                  << Placing::FirstShow;
    // AskSize wants 320x240. Setting the inside's width withdraws the 320, so the outer width is
    // the current 300 again, while the height of 240 still stands.
    QTest::newRow("the inside's width set after the size") << QList<Event>{Event::AskSize, Event::SetClientWidth}
                                                           << QRect(100, 100, 300, 240) << none << Placing::FirstShow;
    QTest::newRow("the inside's height set after the size") << QList<Event>{Event::AskSize, Event::SetClientHeight}
                                                            << QRect(100, 100, 320, 200) << none << Placing::FirstShow;
    // Being placed with the frame uses up both wishes, so the current bounds come back. The form
    // still counts as never shown, because Show was not among the events.
    QTest::newRow("applied with the frame") << QList<Event>{Event::AskPlace, Event::AskSize, Event::PlaceWithFrame}
                                            << current << none << Placing::FirstShow;
    // The place it opened at, (50, 60), counts as asked for, with the current size. It was shown
    // but not hidden, so there is no place it was left at.
    QTest::newRow("opened with a guess: where it opened") << QList<Event>{Event::OpenWithGuess, Event::Show}
                                                          << QRect(openedAt, current.size()) << none << Placing::Reshow;
    // Where it was left is kept apart from the bounds asked for: LeftAt() gives (70, 80) while
    // Asked() still gives the current rectangle.
    QTest::newRow("hidden: it opens where it was left")
        << QList<Event>{Event::Show, Event::Hide} << current << std::optional(leftAt) << Placing::Reshow;
    // A place asked for after hiding is newer than the place the window was left at, and so that
    // one is forgotten.
    QTest::newRow("moved by the program since it was left")
        << QList<Event>{Event::Show, Event::Hide, Event::AskPlace} << QRect(askedPlace, current.size()) << none
        << Placing::Reshow;
    QTest::newRow("resized by the program since it was left: still left there")
        << QList<Event>{Event::Show, Event::Hide, Event::AskSize} << QRect(current.topLeft(), askedSize)
        << std::optional(leftAt) << Placing::Reshow;
}

void tst_PlacementState::whatIsAskedAndWhereTheWindowWasLeft()
{
    QFETCH(QList<Event>, events);
    QFETCH(QRect, asked);
    QFETCH(std::optional<QPoint>, left);
    QFETCH(Placing, showing);

    // Const, as the four questions below must not change the state; they can be asked in any
    // order.
    const TPlacementState state = told(events);
    QCOMPARE(state.Asked(current), asked);
    QCOMPARE(state.LeftAt(), left);
    QCOMPARE(state.Showing(), showing);
    // Two views of one fact: a form shown before is reshown, and any other has its first show
    // ahead.
    QCOMPARE(state.ShownBefore(), showing == Placing::Reshow);
}

void tst_PlacementState::theFramesNewsPlacesTheFormAgainOrNot_data()
{
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("client"); // the inside's size as the frame is learned
    QTest::addColumn<std::optional<Placing>>("placing");
    QTest::addColumn<QRect>("asked"); // the outer rectangle afterwards, from "current"

    // Differs from the guess on all four sides, so it stands for a guess that proved wrong.
    const QMargins kwinFrame(4, 26, 4, 4);
    // What a form opened with a guess asks for: the corner it opened at, with the size of
    // "current".
    const QRect opened(openedAt, current.size());
    const std::optional<Placing> none;
    QTest::newRow("nothing asked: left as it is") << QList<Event>{} << guess << openedClient << none << current;
    // The answer says how to place the form but does not count as placing it, so the place is
    // still asked for afterwards. PlacedWithFrame is what clears it, as "applied with the frame"
    // shows.
    QTest::newRow("a place asked: placed at it")
        << QList<Event>{Event::AskPlace} << guess << openedClient << std::optional(Placing::AskedBounds)
        << QRect(askedPlace, current.size());
    // The frame matches the guess and the inside is still 298x179. The form is placed at the
    // bounds it opened with, which keeps it where it is.
    QTest::newRow("guessed right: kept where it opened")
        << QList<Event>{Event::OpenWithGuess} << guess << openedClient << std::optional(Placing::AskedBounds) << opened;
    // The inside is as it opened but the frame is another, so the place worked out from the guess
    // no longer holds and the form is placed as on a first show.
    QTest::newRow("guessed wrong: placed as it opens") << QList<Event>{Event::OpenWithGuess} << kwinFrame
                                                       << openedClient << std::optional(Placing::FirstShow) << opened;
    // 640x480: a tiling window manager's size of its own.
    QTest::newRow("sized by the window manager: its place stands")
        << QList<Event>{Event::OpenWithGuess} << kwinFrame << QSize(640, 480) << none << current;
    // Frame and size are those of the row above, but the form was shown and hidden in between. The
    // odd size then does not cancel the wish: the answer is the bounds asked for, and the place it
    // opened at stands.
    QTest::newRow("hidden before the frame came: where it opened still asked")
        << QList<Event>{Event::OpenWithGuess, Event::Show, Event::Hide} << kwinFrame << QSize(640, 480)
        << std::optional(Placing::AskedBounds) << opened;
    // The first show already used the real frame, so the guess is settled. News of the frame
    // afterwards asks for nothing, even though it differs from the guess.
    QTest::newRow("its first show placed it with the frame")
        << QList<Event>{Event::OpenWithGuess, Event::PlaceFirstWithFrame} << kwinFrame << openedClient << none
        << current;
    // The guess proved right and the placing that followed was carried out. A later frame, such as
    // from another window manager, is then no news about the guess, and the form must not jump.
    QTest::newRow("the frame changed once the guess was settled: left as it is")
        << QList<Event>{Event::OpenWithGuess, Event::LearnGuessedFrame, Event::PlaceWithFrame} << kwinFrame
        << openedClient << none << current;
}

void tst_PlacementState::theFramesNewsPlacesTheFormAgainOrNot()
{
    QFETCH(QList<Event>, events);
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);
    QFETCH(std::optional<Placing>, placing);
    QFETCH(QRect, asked);

    // Not const, unlike in the other test: learning the frame changes the state as well as giving
    // an answer.
    TPlacementState state = told(events);
    // Has to come before Asked(), since the last column holds what is asked for once the frame is
    // known. In the row with 640x480 and no hiding, this call drops the place it opened at.
    QCOMPARE(state.FrameLearned(frame, client), placing);
    QCOMPARE(state.Asked(current), asked);
}

// Runs without an application object, which is enough because the state is told plain points,
// sizes and margins and no window is made.
QTEST_APPLESS_MAIN(tst_PlacementState)
#include "tst_placementstate.moc"
