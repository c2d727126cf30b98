// TWinControl::Update: what is pending in a control is painted before the
// call returns, and what Qt has painted already is not painted again. The
// paints are counted on a progress bar, the control that a worker's step
// updates.

#include "barwindow.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace {

// Counts the paint events that reach one widget.
class PaintCounter final : public QObject
{
    Q_OBJECT

public:
    explicit PaintCounter(QWidget &widget) { widget.installEventFilter(this); }

    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// A bar of a run's range in a window on screen, with every paint of its
// showing done.
struct ShownBar : BarWindow
{
    ShownBar()
    {
        control->Max = 20;
        control->Step = 1;
        window.resize(324, 25);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
};

} // namespace

class tst_WinControl : public QObject
{
    Q_OBJECT

private slots:
    void whatIsPendingIsPaintedOnceBeforeUpdateReturns_data();
    void whatIsPendingIsPaintedOnceBeforeUpdateReturns();
};

enum class Change { None, Step, PendingUpdate };

void tst_WinControl::whatIsPendingIsPaintedOnceBeforeUpdateReturns_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("paints");

    QTest::newRow("nothing pending") << Change::None << 0;
    QTest::newRow("a step, which Qt paints at once") << Change::Step << 1;
    QTest::newRow("an update left to the event loop") << Change::PendingUpdate << 1;
}

void tst_WinControl::whatIsPendingIsPaintedOnceBeforeUpdateReturns()
{
    QFETCH(Change, change);
    QFETCH(int, paints);

    ShownBar shown;
    PaintCounter counter(*shown.bar);
    if (change == Change::Step)
        shown.control->StepIt();
    else if (change == Change::PendingUpdate)
        shown.bar->update();
    shown.control->Update();
    QCOMPARE(counter.Paints, paints);
    QCoreApplication::processEvents();
    QCOMPARE(counter.Paints, paints); // nothing left over for the event loop
}

WAITFORM_TEST_MAIN(tst_WinControl)
#include "tst_wincontrol.moc"
