// Placing a top-level window: its outer rectangle from its inside and the
// window manager's frame, centring over another window, and keeping it on
// the screen. The frames are those of real window managers.

#include "testmain.h"

#include "formkit/windowplacement.h"

#include <QTest>

#include <cmath>

namespace {

QPointF centre(QRect rect)
{
    return {rect.left() + rect.width() / 2.0, rect.top() + rect.height() / 2.0};
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void outerFromClientAndFrame_data();
    void outerFromClientAndFrame();
    void centredOver_data();
    void centredOver();
    void keptOnScreen_data();
    void keptOnScreen();
};

void TestWindowPlacement::outerFromClientAndFrame_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<QRect>("outer");

    QTest::newRow("no frame") << QRect(199, 160, 461, 299) << QMargins() << QRect(199, 160, 461, 299);
    // openbox: 1 px sides and bottom, a 20 px title bar.
    QTest::newRow("openbox") << QRect(251, 257, 357, 123) << QMargins(1, 20, 1, 1) << QRect(250, 237, 359, 144);
    // metacity and mutter: a title bar only.
    QTest::newRow("metacity") << QRect(251, 266, 357, 123) << QMargins(0, 37, 0, 0) << QRect(251, 229, 357, 160);
    // xfwm4: 5 px borders all round.
    QTest::newRow("xfwm4") << QRect(251, 260, 357, 123) << QMargins(5, 29, 5, 5) << QRect(246, 231, 367, 157);
}

void TestWindowPlacement::outerFromClientAndFrame()
{
    QFETCH(QRect, client);
    QFETCH(QMargins, frame);
    QFETCH(QRect, outer);
    QCOMPARE(TWindowPlacement::Outer(client, frame), outer);
    QCOMPARE(TWindowPlacement::Client(outer, frame), client);
}

void TestWindowPlacement::centredOver_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<bool>("clamped");

    QTest::newRow("openbox dialog over the main window") << QSize(359, 144) << QRect(199, 160, 461, 299) << false;
    QTest::newRow("odd differences round down") << QSize(356, 122) << QRect(199, 160, 461, 299) << false;
    QTest::newRow("same size") << QSize(461, 299) << QRect(199, 160, 461, 299) << false;
    QTest::newRow("bigger than the window under it") << QSize(600, 400) << QRect(199, 160, 461, 299) << false;
    QTest::newRow("over a window at the origin") << QSize(357, 123) << QRect(0, 0, 461, 299) << false;
    // Centred, these would start left of or above the screen's origin.
    QTest::newRow("bigger, at the origin") << QSize(600, 400) << QRect(0, 0, 461, 299) << true;
    QTest::newRow("over a window off the top left") << QSize(357, 123) << QRect(-300, -200, 461, 299) << true;
}

void TestWindowPlacement::centredOver()
{
    QFETCH(QSize, size);
    QFETCH(QRect, over);
    QFETCH(bool, clamped);
    const QRect placed(TWindowPlacement::CentredOver(size, over), size);
    if (clamped) {
        QVERIFY(placed.left() == 0 || placed.top() == 0);
        QVERIFY(placed.left() >= 0 && placed.top() >= 0);
        return;
    }
    // Half a pixel off at most, where the difference in size is odd.
    const QPointF offset = centre(placed) - centre(over);
    QVERIFY2(std::abs(offset.x()) <= 0.5 && std::abs(offset.y()) <= 0.5,
             qPrintable(QStringLiteral("centres %1 px, %2 px apart").arg(offset.x()).arg(offset.y())));
    // The same for both sides: the rounding never depends on where the
    // windows are.
    const QRect shifted(TWindowPlacement::CentredOver(size, over.translated(37, 41)), size);
    QCOMPARE(shifted.topLeft(), placed.topLeft() + QPoint(37, 41));
}

void TestWindowPlacement::keptOnScreen_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");

    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("inside stays") << QRect(250, 237, 359, 144) << screen << QPoint(250, 237);
    QTest::newRow("touching the edges stays") << QRect(665, 624, 359, 144) << screen << QPoint(665, 624);
    QTest::newRow("past the right edge") << QRect(900, 237, 359, 144) << screen << QPoint(665, 237); // 1024 - 359
    QTest::newRow("past the bottom edge") << QRect(250, 700, 359, 144) << screen << QPoint(250, 624); // 768 - 144
    QTest::newRow("past both") << QRect(900, 700, 359, 144) << screen << QPoint(665, 624);
    QTest::newRow("above a panel at the top") << QRect(250, 10, 359, 144) << QRect(0, 30, 1024, 738)
                                              << QPoint(250, 30);
    QTest::newRow("left of a panel at the left") << QRect(20, 237, 359, 144) << QRect(48, 0, 976, 768)
                                                 << QPoint(48, 237);
    // Too big for the screen: the title bar stays reachable.
    QTest::newRow("bigger than the screen") << QRect(100, 100, 1200, 900) << screen << QPoint(0, 0);
    QTest::newRow("on a second screen") << QRect(2000, 237, 359, 144) << QRect(1024, 0, 1280, 1024)
                                        << QPoint(1945, 237); // 1024 + 1280 - 359
}

void TestWindowPlacement::keptOnScreen()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    const QPoint kept = TWindowPlacement::KeptOnScreen(outer, available);
    QCOMPARE(kept, expected);
    if (outer.width() <= available.width() && outer.height() <= available.height())
        QVERIFY(available.contains(QRect(kept, outer.size())));
}

WAITFORM_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
