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
    void aStepIsPaintedOnceAndBeforeUpdateReturns();
    void aPendingChangeIsPaintedBeforeUpdateReturns();
    void nothingPendingPaintsNothing();
};

void tst_WinControl::aStepIsPaintedOnceAndBeforeUpdateReturns()
{
    ShownBar shown;
    PaintCounter counter(*shown.bar);
    shown.control->StepIt();
    shown.control->Update();
    QCOMPARE(counter.Paints, 1);
    QCoreApplication::processEvents();
    QCOMPARE(counter.Paints, 1);
}

void tst_WinControl::aPendingChangeIsPaintedBeforeUpdateReturns()
{
    ShownBar shown;
    PaintCounter counter(*shown.bar);
    shown.bar->update(); // pending until the event loop, unless Update paints it
    shown.control->Update();
    QCOMPARE(counter.Paints, 1);
    QCoreApplication::processEvents();
    QCOMPARE(counter.Paints, 1);
}

void tst_WinControl::nothingPendingPaintsNothing()
{
    ShownBar shown;
    PaintCounter counter(*shown.bar);
    shown.control->Update();
    QCOMPARE(counter.Paints, 0);
}

WAITFORM_TEST_MAIN(tst_WinControl)
#include "tst_wincontrol.moc"
