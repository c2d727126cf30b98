// A control class the layer was not built with, defined here and loaded
// from this test's form resource: its properties come from its own table,
// its class from the form's published table, and its event type, which
// the layer has never seen, binds through the same handler template.

#include "loadedform.h"
#include "testmain.h"

#include "formkit/controls/wincontrol.h"
#include "formkit/forms/form.h"
#include "formkit/forms/published.h"

#include <QCheckBox>
#include <QTest>

#include <memory>

// Outside any unnamed namespace: a form and its resource meet by the class's
// own name.

// The check box's own event: the sender and whether it is now checked.
using TCheckEvent = std::function<void(TObject *Sender, bool Checked)>;

// The control keeps no copy of the caption or the checked state: both properties read and write
// the QCheckBox, so a click and an assignment change the same state.
class TCheckBox : public TWinControl
{
public:
    // The base class gets the widget before the properties are made. Their functions hold "this"
    // and look the widget up at each use.
    explicit TCheckBox(TComponent *AOwner)
        : TWinControl(AOwner, new QCheckBox),
          Caption([this] { return Box()->text(); }, [this](const QString &caption) { Box()->setText(caption); }),
          Checked([this] { return Box()->isChecked(); }, [this](bool checked) { Box()->setChecked(checked); })
    {
        // The signal is toggled, not clicked, so a change made in code raises the event too, while
        // setting the state it already has raises none. With the box as context the connection
        // ends when the widget does.
        QObject::connect(Box(), &QCheckBox::toggled, Box(), [this](bool checked) {
            // With no handler bound the event is empty, and calling an empty std::function throws.
            if (OnChange)
                OnChange(this, checked);
        });
    }

    TProperty<QString> Caption;
    TProperty<bool> Checked;
    TCheckEvent OnChange;

    // The table starts from the base class's, so that a resource can also set what every
    // TWinControl has, such as TabOrder. It is built at the first call and shared by all check
    // boxes.
    static const TPropertyTable<TCheckBox> &Properties()
    {
        static const auto table = TPropertyTable<TCheckBox>(TWinControl::Properties())
                                      .AddText("Caption", &TCheckBox::Caption)
                                      .Add("Checked", &TCheckBox::Checked)
                                      .Add("OnChange", &TCheckBox::OnChange);
        return table;
    }

private:
    // The cast holds because the constructor hands the base class a QCheckBox.
    QCheckBox *Box() const { return static_cast<QCheckBox *>(Widget()); }
};

class TCheckForm : public TForm
{
public:
    TCheckBox *CheckBox1 = nullptr;
    void CheckBox1Change(TObject *Sender, bool Checked)
    {
        Changes.append(Checked);
        LastSender = Sender;
    }
    // Takes the sender alone, one argument fewer than TCheckEvent, so it can serve as a handler
    // that OnChange must refuse.
    void Unrelated(TObject *) {}

    explicit TCheckForm(TComponent *AOwner) : TForm(AOwner) {}

    // These strings are the names a resource uses for the class, the component and the handlers,
    // so a rename has to be made in both places.
    static void Publish(TPublished<TCheckForm> &Published)
    {
        Published.ControlClass<TCheckBox>("TCheckBox");
        Published.Component("CheckBox1", &TCheckForm::CheckBox1);
        Published.Handler("CheckBox1Change", &TCheckForm::CheckBox1Change);
        Published.Handler("Unrelated", &TCheckForm::Unrelated);
    }

    QList<bool> Changes;
    TObject *LastSender = nullptr;
};

namespace {

QString loadError(const QString &line)
{
    const QString text = QStringLiteral("TCheckForm CheckForm {\n"
                                        "    TCheckBox CheckBox1 {\n"
                                        "%1\n"
                                        "    }\n"
                                        "}\n")
                             .arg(line);
    return RefusalOf<TCheckForm>(text);
}

} // namespace

class tst_CustomControl : public QObject
{
    Q_OBJECT

private slots:
    void aControlOfTheTestsOwnIsBuiltFromTheResource();
    void itsOwnEventTypeBindsToAHandlerOfTheSameArguments();
    void itsPropertiesAreCheckedLikeTheLayersOwn_data();
    void itsPropertiesAreCheckedLikeTheLayersOwn();
};

void tst_CustomControl::aControlOfTheTestsOwnIsBuiltFromTheResource()
{
    // The values checked below are those of this test's form resource and have to change with it.
    const auto form = FormFromResource<TCheckForm>();

    QVERIFY(form->CheckBox1);
    QCOMPARE(form->CheckBox1->Name.Value(), QStringLiteral("CheckBox1"));
    QCOMPARE(form->CheckBox1->Widget()->parentWidget(), form->Widget());
    QCOMPARE(form->CheckBox1->Widget()->geometry(), QRect(8, 8, 180, 20));
    QCOMPARE(form->CheckBox1->Caption.Value(), QStringLiteral("Search subfolders"));
    QVERIFY(form->CheckBox1->Checked);
    QCOMPARE(form->Caption.Value(), QStringLiteral("Options"));
}

void tst_CustomControl::itsOwnEventTypeBindsToAHandlerOfTheSameArguments()
{
    const auto form = FormFromResource<TCheckForm>();
    form->Show();
    form->Changes.clear(); // the resource's own "Checked: true"

    // The box starts checked, so the click unchecks it and the assignment checks it again: the
    // handler hears false, then true.
    QTest::mouseClick(form->CheckBox1->Widget(), Qt::LeftButton);
    form->CheckBox1->Checked = true;

    QCOMPARE(form->Changes, (QList<bool>{false, true}));
    QCOMPARE(form->LastSender, form->CheckBox1);
}

void tst_CustomControl::itsPropertiesAreCheckedLikeTheLayersOwn_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    // The words true and false count as names in a resource, so the number 1 is refused for a
    // property that is a bool.
    QTest::newRow("its own property, wrong kind") << "Checked: 1"
                                                  << "TCHECKFORM, line 3: Checked takes a name, not a number";
    QTest::newRow("a base class's property, wrong kind") << "TabOrder: \"first\""
                                                         << "TCHECKFORM, line 3: TabOrder takes a number, not a string";
    QTest::newRow("no such property") << "Tristate: true"
                                      << "TCHECKFORM, line 3: a TCheckBox has no property 'Tristate'";
    // The handler is published, so its name is found, and the refusal is about its arguments.
    QTest::newRow("handler of another event type")
        << "OnChange: Unrelated"
        << "TCHECKFORM, line 3: Unrelated does not take the arguments of OnChange";
}

void tst_CustomControl::itsPropertiesAreCheckedLikeTheLayersOwn()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    // The whole message is compared, so a change of its wording in the layer has to be made in the
    // rows too.
    QCOMPARE(loadError(line), error);
}

WAITFORM_TEST_MAIN(tst_CustomControl)
#include "tst_customcontrol.moc"
