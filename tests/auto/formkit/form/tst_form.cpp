// What a form does of its own beyond its layout: the colours it paints with
// come from the palette's roles, Show puts a form in front of the user
// whatever state the window manager left it in, and a dialog tells
// assistive technologies what its labels say.

#include "testmain.h"

#include "formkit/controls/button.h"
#include "formkit/forms/form.h"
#include "formkit/forms/formloader.h"
#include "formkit/forms/formwindow.h"
#include "formkit/resources/formresource.h"
#include "formkit/resources/published.h"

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

namespace {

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
    void aDialogIsDescribedByItsLabelsInReadingOrder_data();
    void aDialogIsDescribedByItsLabelsInReadingOrder();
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

    TFormWindow window([] {});
    window.setWindowFlags(dialog ? Qt::Dialog : Qt::Window);
    window.setAccessibleDescription(ownDescription);
    window.resize(200, 100);
    for (const PlacedLabel &placed : labels) {
        auto *label = new QLabel(placed.Text, &window);
        label->move(placed.At);
        label->setVisible(placed.Visible);
    }
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), dialog ? QAccessible::Dialog : QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Description), description);

    // The description follows what the labels say now.
    if (!labels.isEmpty() && ownDescription.isEmpty() && dialog) {
        window.findChildren<QLabel *>().constFirst()->setText(QString());
        QVERIFY(accessible->text(QAccessible::Description) != description);
    }
}

WAITFORM_TEST_MAIN(tst_Form)
#include "tst_form.moc"
