// The application object at the edge of Qt's event loop: what an event
// handler throws reaches the error box, and the loop goes on.

#include "errorboxwatcher.h"
#include "failures.h"
#include "testmain.h"
#include "testprograminfo.h"

#include "formkit/controls/button.h"
#include "formkit/core/exceptionsink.h"
#include "formkit/forms/form.h"

#include <QTest>
#include <QTimer>

#include <memory>

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    void aHandlersExceptionIsShownAndTheLoopGoesOn_data();
    void aHandlersExceptionIsShownAndTheLoopGoesOn();
    void anEmptyMessageStillShowsTheBox();
    void qtKnowsTheProgramAsItNamedItself();
};

void tst_Application::aHandlersExceptionIsShownAndTheLoopGoesOn_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("text");
    QTest::newRow("Exception") << Failure::Exception << "The search failed.";
    QTest::newRow("standard exception, which carries a message too")
        << Failure::StandardException << "The search failed.";
    QTest::newRow("anything else: no message to show") << Failure::Other << "";
}

void tst_Application::aHandlersExceptionIsShownAndTheLoopGoesOn()
{
    QFETCH(Failure, failure);
    QFETCH(QString, text);
    ErrorBoxWatcher errorBoxes;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto *button = new TButton(form.get()); // owned by the form
    form->InsertControl(*button);
    button->OnClick = [failure](TObject *) { Throw(failure, "The search failed."); };
    form->Show();

    QTest::mouseClick(button->Widget(), Qt::LeftButton);

    QCOMPARE(errorBoxes.Texts(), QStringList{text});
    const ErrorBoxWatcher::Box &box = errorBoxes.Boxes().first();
    QCOMPARE(box.Title, Application->Title.Value());
    QCOMPARE(box.Icon, QMessageBox::Critical);

    // The loop still delivers events: a timer, and a second click.
    bool timerFired = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { timerFired = true; });
    QTRY_VERIFY(timerFired);
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    QCOMPARE(errorBoxes.Boxes().size(), 2);
}

void tst_Application::anEmptyMessageStillShowsTheBox()
{
    ErrorBoxWatcher errorBoxes;
    // No event is involved here: the guard is called directly. The expected list holds one empty
    // string, which differs from an empty list, the result if no box had appeared.
    RunGuarded([] { throw Exception(QString()); });
    QCOMPARE(errorBoxes.Texts(), QStringList{QString()});
}

// The desktop entry that the windows carry and the version are what the
// program gave, and nothing the layer knows of itself.
void tst_Application::qtKnowsTheProgramAsItNamedItself()
{
    QCOMPARE(QGuiApplication::desktopFileName(), TestProgramInfo().ApplicationId);
    QCOMPARE(QCoreApplication::applicationVersion(), TestProgramInfo().Version);
}

WAITFORM_TEST_MAIN(tst_Application)
#include "tst_application.moc"
