// What a form does of its own beyond its layout: the colours it paints with
// come from the palette's roles, Show puts a form in front of the user
// whatever state the window manager left it in, and a dialog read while the
// program starts finishes its loading only once the main window has drawn.

#include "testmain.h"

#include "formkit/controls/button.h"
#include "formkit/controls/label.h"
#include "formkit/forms/form.h"
#include "formkit/forms/formloader.h"
#include "formkit/resources/formresource.h"
#include "formkit/resources/published.h"

#include <QApplication>
#include <QImage>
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

template <typename TFormClass>
void loadInto(TFormClass &form, const QString &name, const QString &text)
{
    const TFormResource resource = TFormResource::Parse(name, text);
    TPublished<TFormClass> published;
    TFormClass::Publish(published);
    TFormLoader(resource, published).Load(form);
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
    auto form = std::make_unique<TShownForm>(nullptr);
    const TFormResource resource = TFormResource::Parse(QStringLiteral("TSHOWNFORM"),
                                                        QStringLiteral("TShownForm ShownForm {\n"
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
    TPublished<TShownForm> published;
    TShownForm::Publish(published);
    TFormLoader(resource, published).Load(*form);
    return form;
}

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

class tst_Form : public QObject
{
    Q_OBJECT

private slots:
    void theFormPaintsTheWindowColourAndTheButtonItsOwn();
    void showBringsBackAMinimisedForm_data();
    void showBringsBackAMinimisedForm();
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
    loadInto(*dialog, QStringLiteral("TLATERFORM"), laterFormText());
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

WAITFORM_TEST_MAIN(tst_Form)
#include "tst_form.moc"
