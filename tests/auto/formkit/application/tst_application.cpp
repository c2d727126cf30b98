// The application object at the edge of Qt's event loop: what an event
// handler throws reaches the error box, and the loop goes on.

#include "errorboxwatcher.h"
#include "testmain.h"

#include "formkit/controls/button.h"
#include "formkit/core/exceptionsink.h"
#include "formkit/forms/form.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    void aHandlersExceptionIsShownAndTheLoopGoesOn_data();
    void aHandlersExceptionIsShownAndTheLoopGoesOn();
    void anEmptyMessageStillShowsTheBox();
};

void tst_Application::aHandlersExceptionIsShownAndTheLoopGoesOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("Exception") << 0 << "The search failed.";
    QTest::newRow("standard exception, which carries a message too") << 1 << "out of range";
    QTest::newRow("anything else: no message to show") << 2 << "";
}

void tst_Application::aHandlersExceptionIsShownAndTheLoopGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    ErrorBoxWatcher errorBoxes;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto *button = new TButton(form.get()); // owned by the form
    form->InsertControl(*button);
    button->OnClick = [kind](TObject *) {
        if (kind == 0)
            throw Exception(QStringLiteral("The search failed."));
        if (kind == 1)
            throw std::out_of_range("out of range");
        throw 42;
    };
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
    RunGuarded([] { throw Exception(QString()); });
    QCOMPARE(errorBoxes.Texts(), QStringList{QString()});
}

WAITFORM_TEST_MAIN(tst_Application)
#include "tst_application.moc"
