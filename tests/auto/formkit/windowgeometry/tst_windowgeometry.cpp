// The main window's size and place as the user writes them on the command
// line, read and applied as bare Qt reads and applies them to a program's
// first window.

#include "formkit/forms/windowgeometry.h"

#include <QTest>

#include <optional>

namespace {

const QRect screen(0, 0, 1280, 1024);
// The window's outer rectangle before the geometry is applied.
const QRect designed(199, 160, 461, 299);
constexpr int noLimit = (1 << 24) - 1; // a widget without a limit, QWIDGETSIZE_MAX

} // namespace

class tst_WindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void readAndApplied_data();
    void readAndApplied();
    void aSizeStaysWithinTheWindowsLimits_data();
    void aSizeStaysWithinTheWindowsLimits();
};

void tst_WindowGeometry::readAndApplied_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("width"); // the inside's; -1 where none is asked
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("place"); // the outer top left corner

    QTest::newRow("size and place") << "300x200+600+100" << true << 300 << 200 << QPoint(600, 100);
    QTest::newRow("size alone: the designed place") << "300x200" << true << 300 << 200 << designed.topLeft();
    QTest::newRow("place alone: the designed size") << "+50+60" << true << -1 << -1 << QPoint(50, 60);
    QTest::newRow("x alone") << "+50" << true << -1 << -1 << QPoint(50, 160);
    // Counted from the screen's last column and row, as Qt counts:
    // 1279 - 461 - 10, 1023 - 299 - 20.
    QTest::newRow("from the right and the bottom") << "-10-20" << true << -1 << -1 << QPoint(808, 704);
    QTest::newRow("from the right, from the top") << "-0+5" << true << -1 << -1 << QPoint(818, 5);
    QTest::newRow("never past the left edge") << "-2000+5" << true << -1 << -1 << QPoint(0, 5);
    // Qt takes an "x" part for the width while there is none yet.
    QTest::newRow("a lone x part is the width") << "x200" << true << 200 << -1 << designed.topLeft();
    QTest::newRow("read up to what cannot be taken") << "300x200+600/100" << true << 300 << 200 << QPoint(600, 160);
    QTest::newRow("nothing to take") << "large" << false << -1 << -1 << designed.topLeft();
    QTest::newRow("empty") << "" << false << -1 << -1 << designed.topLeft();
}

void tst_WindowGeometry::readAndApplied()
{
    QFETCH(QString, argument);
    QFETCH(bool, taken);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, place);

    const std::optional<TWindowGeometry> geometry = TWindowGeometry::FromArgument(argument);
    QCOMPARE(geometry.has_value(), taken);
    if (!geometry)
        return;
    QCOMPARE(geometry->Width(0, noLimit).value_or(-1), width);
    QCOMPARE(geometry->Height(0, noLimit).value_or(-1), height);
    QCOMPARE(geometry->HasPlace(), argument.contains(u'+') || argument.contains(u'-'));
    QCOMPARE(geometry->OuterPlace(designed, screen), place);
}

void tst_WindowGeometry::aSizeStaysWithinTheWindowsLimits_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("width"); // for "300x200"; -1 for none

    QTest::newRow("within") << 0 << noLimit << 300;
    QTest::newRow("below the minimum") << 350 << noLimit << 350;
    QTest::newRow("above the maximum") << 0 << 250 << 250;
    QTest::newRow("a fixed width keeps its own") << 357 << 357 << -1;
}

void tst_WindowGeometry::aSizeStaysWithinTheWindowsLimits()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, width);

    const std::optional<TWindowGeometry> geometry = TWindowGeometry::FromArgument(u"300x200");
    QVERIFY(geometry);
    QCOMPARE(geometry->Width(minimum, maximum).value_or(-1), width);
}

QTEST_APPLESS_MAIN(tst_WindowGeometry)
#include "tst_windowgeometry.moc"
