// What a form does of its own beyond its layout: the colours it paints with
// come from the palette's roles, Show puts a form in front of the user
// whatever state the window manager left it in, a form after the main one
// alone has a dialog's window, which is a dialog to style sheets and opens
// where its form places it, a dialog tells
// assistive technologies what its labels say, and that it changed when a
// label's text changes, and a dialog read while the program starts
// finishes its loading only once the main window has drawn.

#include "loadedform.h"
#include "testmain.h"

#include "formkit/controls/button.h"
#include "formkit/controls/label.h"
#include "formkit/forms/dialogwindow.h"
#include "formkit/forms/form.h"
#include "formkit/forms/formaccessible.h"
#include "formkit/forms/formwindow.h"
#include "formkit/forms/published.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTest>

#include <memory>

// Outside any unnamed namespace: a form and its resource meet by the class's
// own name.
class TShownForm : public TForm
{
public:
    explicit TShownForm(TComponent *AOwner) : TForm(AOwner) {}

    TButton *Button1 = nullptr;

    static void Publish(TPublished<TShownForm> &Published) { Published.Component("Button1", &TShownForm::Button1); }
};

// Two labels on one line, as the progress dialog has them, stored at widths
// narrower than any face here sets their text at that height: the form's
// font has to be fitted to the layout for the line to read.
class TLineForm : public TForm
{
public:
    explicit TLineForm(TComponent *AOwner) : TForm(AOwner) {}

    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;

    static void Publish(TPublished<TLineForm> &Published)
    {
        Published.Component("Label1", &TLineForm::Label1);
        Published.Component("Label2", &TLineForm::Label2);
    }
};

// A dialog with a label stored one pixel wide: once loaded, the label has
// the width of its text.
class TLaterForm : public TForm
{
public:
    explicit TLaterForm(TComponent *AOwner) : TForm(AOwner) {}

    TLabel *Label1 = nullptr;

    static void Publish(TPublished<TLaterForm> &Published) { Published.Component("Label1", &TLaterForm::Label1); }
};

namespace {

std::unique_ptr<TLineForm> loadLineForm()
{
    return FormFromText<TLineForm>(QStringLiteral("TLineForm LineForm {\n"
                                                  "    ClientWidth: 200\n"
                                                  "    ClientHeight: 60\n"
                                                  "    Font.Height: -12\n"
                                                  "    Font.Name: \"No Such Face\"\n"
                                                  "    TLabel Label2 {\n"
                                                  "        Left: 16 Top: 16 Width: 45 Height: 12\n"
                                                  "        Caption: \"Searching ...\"\n"
                                                  "    }\n"
                                                  "    TLabel Label1 {\n"
                                                  "        Left: 64 Top: 16 Width: 22 Height: 12\n"
                                                  "        Caption: \"(45%)\"\n"
                                                  "    }\n"
                                                  "}\n"));
}

QString laterFormText()
{
    return QStringLiteral("TLaterForm LaterForm {\n"
                          "    ClientWidth: 200\n"
                          "    ClientHeight: 100\n"
                          "    TLabel Label1 {\n"
                          "        Left: 8\n"
                          "        Top: 8\n"
                          "        Width: 1\n"
                          "        Height: 12\n"
                          "        Caption: \"Searching ...\"\n"
                          "    }\n"
                          "}\n");
}

std::unique_ptr<TShownForm> loadForm()
{
    return FormFromText<TShownForm>(QStringLiteral("TShownForm ShownForm {\n"
                                                   "    ClientWidth: 200\n"
                                                   "    ClientHeight: 100\n"
                                                   "    Color: clBtnFace\n"
                                                   "    TButton Button1 {\n"
                                                   "        Left: 100\n"
                                                   "        Top: 50\n"
                                                   "        Width: 75\n"
                                                   "        Height: 25\n"
                                                   "        Caption: \"\"\n"
                                                   "    }\n"
                                                   "}\n"));
}

// A main form and a dialog of its application, as the application makes
// them: the first form is the main one, the others its dialogs.
struct MainAndDialog
{
    MainAndDialog() : MainForm([this] { return Main.get(); })
    {
        Main = std::make_unique<TShownForm>(nullptr);
        Main->AttachToApplication(MainForm, [] {});
        LoadFormText(*Main, QStringLiteral("TShownForm ShownForm {\n"
                                           "    Left: 300 Top: 200 ClientWidth: 200 ClientHeight: 100\n"
                                           "    TButton Button1 { Left: 100 Top: 50 Width: 75 Height: 25 }\n"
                                           "}\n"));
        Dialog = std::make_unique<TLaterForm>(nullptr);
        Dialog->AttachToApplication(MainForm, [] {});
        LoadFormText(
            *Dialog,
            QStringLiteral("TLaterForm LaterForm {\n"
                           "    Left: 0 Top: 0 ClientWidth: 200 ClientHeight: 100\n"
                           "    TLabel Label1 { Left: 8 Top: 8 Width: 1 Height: 12 Caption: \"Searching ...\" }\n"
                           "}\n"));
    }

    const TReadProperty<TForm *> MainForm;
    std::unique_ptr<TShownForm> Main;
    std::unique_ptr<TLaterForm> Dialog;
};

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// What assistive technologies hear of a description's change while the test
// listens in their place: the window that changed and how it reads then.
struct DescriptionChange
{
    QObject *Window = nullptr;
    QString Description;
};

QList<DescriptionChange> &heardDescriptionChanges()
{
    static QList<DescriptionChange> heard;
    return heard;
}

void hearAccessibilityUpdate(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::DescriptionChanged)
        return;
    QAccessibleInterface *accessible = event->accessibleInterface();
    heardDescriptionChanges().append(
        {event->object(), accessible ? accessible->text(QAccessible::Description) : QString()});
}

} // namespace

// A label of a test's window: its text, where it is, and whether it is shown.
struct PlacedLabel
{
    QString Text;
    QPoint At;
    bool Visible = true;
};

Q_DECLARE_METATYPE(PlacedLabel)

class tst_Form : public QObject
{
    Q_OBJECT

private slots:
    void theFormPaintsTheWindowColourAndTheButtonItsOwn();
    void showBringsBackAMinimisedForm_data();
    void showBringsBackAMinimisedForm();
    void labelsKeepTheRoomTheLayoutGivesThemUnderAnyStyleSheet_data();
    void labelsKeepTheRoomTheLayoutGivesThemUnderAnyStyleSheet();
    void aStyleSheetsDialogRulesReachTheDialogAlone_data();
    void aStyleSheetsDialogRulesReachTheDialogAlone();
    void aFormsWindowIsADialogsForAFormAfterTheMainOne_data();
    void aFormsWindowIsADialogsForAFormAfterTheMainOne();
    void aDialogOpensWhereItsFormPlacesIt();
    void aDialogIsDescribedByItsLabelsInReadingOrder_data();
    void aDialogIsDescribedByItsLabelsInReadingOrder();
    void aLabelsNewTextTellsThatItsDialogsDescriptionChanged();
    void aDialogFinishesLoadingAfterTheMainWindowsFirstPaint_data();
    void aDialogFinishesLoadingAfterTheMainWindowsFirstPaint();
};

// Whatever comes first: the main window's first paint, the dialog's own
// show; a dialog read once the main window is up finishes at once.
void tst_Form::aDialogFinishesLoadingAfterTheMainWindowsFirstPaint_data()
{
    QTest::addColumn<bool>("mainShownBefore");
    QTest::addColumn<bool>("dialogShownFirst");
    QTest::newRow("read before, main window drawn") << false << false;
    QTest::newRow("read before, dialog shown first") << false << true;
    QTest::newRow("read after the main window's show") << true << false;
}

void tst_Form::aDialogFinishesLoadingAfterTheMainWindowsFirstPaint()
{
    QFETCH(bool, mainShownBefore);
    QFETCH(bool, dialogShownFirst);

    TForm *mainForm = nullptr;
    const TReadProperty<TForm *> mainFormProperty([&mainForm] { return mainForm; });
    const std::unique_ptr<TShownForm> main = loadForm();
    mainForm = main.get();
    main->AttachToApplication(mainFormProperty, [] {});
    auto dialog = std::make_unique<TLaterForm>(nullptr);
    dialog->AttachToApplication(mainFormProperty, [] {});
    if (mainShownBefore) {
        main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(main->Widget()));
    }
    LoadFormText(*dialog, laterFormText());
    // Sized to its text in the form's font: what the end of the loading does.
    const auto sizedToText = [&dialog] {
        const int width = dialog->Label1->Width.Value();
        return !dialog->Label1->IsLoading() && width > 1 && width == dialog->Label1->Widget()->sizeHint().width();
    };
    if (mainShownBefore) {
        QVERIFY(sizedToText());
        return;
    }

    // Held: the label keeps its stored width.
    QCOMPARE(dialog->Label1->Width.Value(), 1);
    QVERIFY(dialog->Label1->IsLoading());
    if (dialogShownFirst) {
        dialog->Show();
        QVERIFY(sizedToText());
        dialog->Close();
        return;
    }
    main->Show();
    QVERIFY(QTest::qWaitForWindowExposed(main->Widget()));
    QTRY_VERIFY(sizedToText());
}

// A colour scheme whose buttons are lighter than its windows: the form is
// the desktop's window colour, not the buttons'.
void tst_Form::theFormPaintsTheWindowColourAndTheButtonItsOwn()
{
    const QPalette original = QApplication::palette();
    QPalette scheme = original;
    const QColor window(40, 44, 52);
    const QColor button(208, 208, 208);
    scheme.setColor(QPalette::Window, window);
    scheme.setColor(QPalette::Button, button);
    QApplication::setPalette(scheme);
    const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });

    const auto form = loadForm();
    form->Show();
    const QImage picture = form->Widget()->grab().toImage();

    QCOMPARE(picture.pixelColor(10, 10), window);
    // The button's face in the style's own shading of the Button colour.
    const QColor face = picture.pixelColor(100 + 10, 50 + 12);
    QVERIFY2(distance(face, button) < distance(face, window),
             qPrintable(QStringLiteral("the button's face is %1").arg(face.name())));
}

void tst_Form::showBringsBackAMinimisedForm_data()
{
    QTest::addColumn<bool>("hiddenWhileMinimised");

    // The window manager minimised it with the window it belongs to, and
    // the program hid it before it was restored: Qt would map it minimised.
    QTest::newRow("hidden while minimised") << true;
    // Minimised with its dialog, and shown again at the run's end.
    QTest::newRow("minimised on screen") << false;
}

void tst_Form::showBringsBackAMinimisedForm()
{
    QFETCH(bool, hiddenWhileMinimised);
    const auto form = loadForm();
    form->Show();
    form->Widget()->setWindowState(form->Widget()->windowState() | Qt::WindowMinimized);
    if (hiddenWhileMinimised)
        form->Visible = false;

    form->Show();

    QVERIFY(form->Visible);
    QVERIFY(form->Widget()->isVisible());
    // One on screen is restored once the handler that shows it has run.
    QTRY_VERIFY(!(form->Widget()->windowState() & Qt::WindowMinimized));
}

void tst_Form::labelsKeepTheRoomTheLayoutGivesThemUnderAnyStyleSheet_data()
{
    QTest::addColumn<QString>("styleSheet");

    QTest::newRow("no sheet") << QString();
    QTest::newRow("an empty rule for everything") << QStringLiteral("* {}");
    QTest::newRow("a rule for buttons alone") << QStringLiteral("QPushButton { color: red; }");
    QTest::newRow("a colour for labels") << QStringLiteral("QLabel { color: navy; background: white; }");
}

void tst_Form::labelsKeepTheRoomTheLayoutGivesThemUnderAnyStyleSheet()
{
    QFETCH(QString, styleSheet);
    qApp->setStyleSheet(styleSheet);
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });

    const auto form = loadLineForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form->Widget()));

    // Each text is drawn in the width its layout gives it, to within the
    // rounding of a stretched face, and so the line's two never meet.
    for (const TLabel *label : {form->Label1, form->Label2}) {
        const QWidget *widget = label->Widget();
        const int drawn = widget->fontMetrics().horizontalAdvance(label->Caption);
        QVERIFY2(std::abs(drawn - label->DesignWidth()) <= 2,
                 qPrintable(QStringLiteral("\"%1\" is %2 pixels wide in a layout of %3")
                                .arg(label->Caption.Value())
                                .arg(drawn)
                                .arg(label->DesignWidth())));
        QVERIFY2(widget->width() <= label->DesignWidth() + 2,
                 qPrintable(QStringLiteral("\"%1\" takes %2 pixels").arg(label->Caption.Value()).arg(widget->width())));
    }
    QVERIFY(form->Label2->Widget()->geometry().right() < form->Label1->Widget()->geometry().left());
}

void tst_Form::aStyleSheetsDialogRulesReachTheDialogAlone_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<bool>("mainColoured");

    QTest::newRow("dialogs") << QStringLiteral("QDialog { background: rgb(20, 30, 140); }") << false;
    QTest::newRow("every widget") << QStringLiteral("QWidget { background: rgb(20, 30, 140); }") << true;
    QTest::newRow("dialogs, and light labels on them")
        << QStringLiteral("QDialog { background: rgb(20, 30, 140); } QLabel { color: white; }") << false;
}

// A sheet for dark dialogs that also lightens their labels must not leave
// light text on a light dialog.
void tst_Form::aStyleSheetsDialogRulesReachTheDialogAlone()
{
    QFETCH(QString, styleSheet);
    QFETCH(bool, mainColoured);
    qApp->setStyleSheet(styleSheet);
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });

    MainAndDialog forms;
    forms.Dialog->Show();
    const QColor sheets(20, 30, 140);
    QCOMPARE(forms.Dialog->Widget()->grab().toImage().pixelColor(150, 80), sheets);
    QCOMPARE(forms.Main->Widget()->grab().toImage().pixelColor(10, 10) == sheets, mainColoured);
    forms.Dialog->Close();
}

void tst_Form::aFormsWindowIsADialogsForAFormAfterTheMainOne_data()
{
    QTest::addColumn<bool>("attached");
    QTest::addColumn<bool>("afterTheMain");
    QTest::addColumn<bool>("dialog");

    QTest::newRow("a form that stands alone") << false << false << false;
    // As the application attaches its first form: no main form yet.
    QTest::newRow("the main form") << true << false << false;
    QTest::newRow("a form after the main one") << true << true << true;
}

// The window the form has once it knows what it is stays its window.
void tst_Form::aFormsWindowIsADialogsForAFormAfterTheMainOne()
{
    QFETCH(bool, attached);
    QFETCH(bool, afterTheMain);
    QFETCH(bool, dialog);

    const auto main = std::make_unique<TShownForm>(nullptr);
    TForm *mainForm = afterTheMain ? main.get() : nullptr;
    const TReadProperty<TForm *> mainFormProperty([&mainForm] { return mainForm; });
    const auto form = std::make_unique<TLaterForm>(nullptr);
    if (attached)
        form->AttachToApplication(mainFormProperty, [] {});
    QWidget *window = form->Widget();
    LoadFormText(*form, laterFormText());

    QCOMPARE(form->Widget(), window);
    QCOMPARE(qobject_cast<QDialog *>(window) != nullptr, dialog);
}

// A dialog designed at the screen's corner, with no frame known yet, stays
// there: Qt would centre a dialog that was never moved as it is shown.
void tst_Form::aDialogOpensWhereItsFormPlacesIt()
{
    MainAndDialog forms;
    forms.Dialog->Show();
    // As it opens: a jump to the middle of the screen would be corrected
    // only once the frame is known.
    QCOMPARE(forms.Dialog->Widget()->frameGeometry().topLeft(), QPoint(0, 0));
    QVERIFY(qobject_cast<QDialog *>(forms.Dialog->Widget()));
    QVERIFY(!qobject_cast<QDialog *>(forms.Main->Widget()));
    forms.Dialog->Close();
}

void tst_Form::aDialogIsDescribedByItsLabelsInReadingOrder_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("ownDescription");
    QTest::addColumn<QList<PlacedLabel>>("labels");
    QTest::addColumn<QString>("description");

    const QList<PlacedLabel> oneLine = {{"(5%)", {80, 16}}, {"Searching ...", {16, 16}}};
    QTest::newRow("one line, the right-hand label made first")
        << true << QString() << oneLine << QStringLiteral("Searching ... (5%)");
    QTest::newRow("two lines, the lower made first")
        << true << QString() << QList<PlacedLabel>{{"below", {10, 40}}, {"right", {90, 10}}, {"left", {10, 10}}}
        << QStringLiteral("left right below");
    QTest::newRow("a hidden label and an empty one say nothing")
        << true << QString() << QList<PlacedLabel>{{"shown", {10, 10}}, {"hidden", {50, 10}, false}, {"", {90, 10}}}
        << QStringLiteral("shown");
    QTest::newRow("no labels") << true << QString() << QList<PlacedLabel>{} << QString();
    QTest::newRow("a description of its own")
        << true << QStringLiteral("Looks for files") << oneLine << QStringLiteral("Looks for files");
    // A main window's labels are read as the user moves among its controls.
    QTest::newRow("a main window") << false << QString() << oneLine << QString();
}

void tst_Form::aDialogIsDescribedByItsLabelsInReadingOrder()
{
    QFETCH(bool, dialog);
    QFETCH(QString, ownDescription);
    QFETCH(QList<PlacedLabel>, labels);
    QFETCH(QString, description);

    TFormAccessible::Install();
    const std::unique_ptr<QWidget> window = dialog ? std::unique_ptr<QWidget>(new TDialogWindow([] {}))
                                                   : std::unique_ptr<QWidget>(new TFormWindow([] {}));
    window->setAccessibleDescription(ownDescription);
    window->resize(200, 100);
    for (const PlacedLabel &placed : labels) {
        auto *label = new QLabel(placed.Text, window.get());
        label->move(placed.At);
        label->setVisible(placed.Visible);
    }
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), dialog ? QAccessible::Dialog : QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Description), description);

    // The description follows what the labels say now.
    if (!labels.isEmpty() && ownDescription.isEmpty() && dialog) {
        window->findChildren<QLabel *>().constFirst()->setText(QString());
        QVERIFY(accessible->text(QAccessible::Description) != description);
    }
}

// As a screen reader follows the percentage of a run. Qt's accessibility
// updates go to the test in place of the bus; the test form.accessibility
// runs this on an X display where Qt serves an accessibility bus.
void tst_Form::aLabelsNewTextTellsThatItsDialogsDescriptionChanged()
{
    // Qt learns that an assistive technology listens from the desktop's
    // accessibility bus, which its offscreen platform has not.
    if (QGuiApplication::platformName() == u"offscreen")
        QSKIP("no assistive technology can listen on the offscreen platform");
    QTRY_VERIFY2(QAccessible::isActive(), "Qt sees no assistive technology listening");
    MainAndDialog forms;
    forms.Dialog->Show();
    QVERIFY(QTest::qWaitForWindowExposed(forms.Dialog->Widget()));
    const QAccessible::UpdateHandler bus = QAccessible::installUpdateHandler(&hearAccessibilityUpdate);
    const auto restore = qScopeGuard([bus] {
        QAccessible::installUpdateHandler(bus);
        heardDescriptionChanges().clear();
    });

    forms.Dialog->Label1->Caption = QStringLiteral("(45%)");

    const QList<DescriptionChange> &heard = heardDescriptionChanges();
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().Window, forms.Dialog->Widget());
    QCOMPARE(heard.first().Description, QStringLiteral("(45%)"));
    forms.Dialog->Close();
}

WAITFORM_TEST_MAIN(tst_Form)
#include "tst_form.moc"
