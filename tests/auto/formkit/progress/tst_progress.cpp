// TProgress: a control's progress reported once and told to every attached
// view, in the call that moves the control, with a fake view standing in for
// the task bar.

#include "barwindow.h"
#include "testmain.h"

#include "formkit/controls/progress.h"
#include "formkit/controls/progressview.h"

#include <QTest>

#include <memory>

namespace {

// What a view was told, one line a report, with where the progress stood.
class TRecordingView final : public TProgressView
{
public:
    TRecordingView() { TProgress::Attach(*this); }
    ~TRecordingView() override { TProgress::Detach(*this); }

    TRecordingView(const TRecordingView &) = delete;
    TRecordingView &operator=(const TRecordingView &) = delete;

    void ProgressShown(const TProgress &progress) override { Record("shown", progress); }
    void ProgressMoved(const TProgress &progress) override { Record("moved", progress); }
    void ProgressHidden(const TProgress &) override { Told.append(QStringLiteral("hidden")); }

    QStringList Told;

private:
    void Record(const char *report, const TProgress &progress)
    {
        Told.append(QStringLiteral("%1 %2%3")
                        .arg(QLatin1String(report))
                        .arg(progress.Fraction())
                        .arg(progress.OnScreen() ? QString() : QStringLiteral(" off screen")));
    }
};

} // namespace

class tst_Progress : public QObject
{
    Q_OBJECT

private slots:
    void aBarReportsItsWindowAndItsMovesToTheViews();
    void aBarGoingAwayOnScreenIsHiddenFromTheViews_data();
    void aBarGoingAwayOnScreenIsHiddenFromTheViews();
    void everyAttachedViewIsToldAndADetachedOneNothing();
};

void tst_Progress::aBarReportsItsWindowAndItsMovesToTheViews()
{
    TRecordingView view;
    BarWindow shown;
    TProgressBar &bar = *shown.control;
    bar.Max = 20;
    bar.Step = 1;
    bar.Position = 5;
    shown.window.show();
    bar.Position = 10;
    bar.Max = 40; // a new range alone is no move
    bar.StepIt();
    shown.window.hide();
    bar.Position = 12;
    QCOMPARE(view.Told, (QStringList{"moved 0.25 off screen", "shown 0.25", "moved 0.5", "moved 0.275", "hidden",
                                     "moved 0.3 off screen"}));
}

void tst_Progress::aBarGoingAwayOnScreenIsHiddenFromTheViews_data()
{
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("on screen") << true << QStringList{"shown 0", "hidden"};
    QTest::newRow("never shown") << false << QStringList{};
}

void tst_Progress::aBarGoingAwayOnScreenIsHiddenFromTheViews()
{
    QFETCH(bool, onScreen);
    QFETCH(QStringList, told);
    TRecordingView view;
    {
        BarWindow window;
        window.window.setVisible(onScreen);
    }
    QCOMPARE(view.Told, told);
}

void tst_Progress::everyAttachedViewIsToldAndADetachedOneNothing()
{
    TRecordingView first;
    auto second = std::make_unique<TRecordingView>();
    BarWindow shown;
    shown.window.show();
    second.reset();
    shown.control->Position = 50;
    QCOMPARE(first.Told, (QStringList{"shown 0", "moved 0.5"}));

    TRecordingView late; // a view attached later sees what comes next
    shown.window.hide();
    QCOMPARE(late.Told, QStringList{"hidden"});
}

WAITFORM_TEST_MAIN(tst_Progress)
#include "tst_progress.moc"
