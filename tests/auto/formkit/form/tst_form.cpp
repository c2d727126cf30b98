// What a form does of its own beyond its layout: the colours it paints with
// come from the palette's roles, and Show puts a form in front of the user
// whatever state the window manager left it in.

#include "loadedform.h"
#include "testmain.h"

#include "formkit/controls/button.h"
#include "formkit/forms/form.h"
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

namespace {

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
};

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
