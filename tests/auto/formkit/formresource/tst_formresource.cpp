// Form resources: what a valid one builds, the values read at the edges of
// what is valid, and how every kind of broken one is turned away, with the
// resource, the line and what is wrong there.

#include "errorboxwatcher.h"
#include "loadedform.h"
#include "testmain.h"

#include "formkit/controls/button.h"
#include "formkit/controls/label.h"
#include "formkit/controls/progressbar.h"
#include "formkit/forms/form.h"
#include "formkit/resources/formresource.h"

#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The form class that most rows load. Its three published pointers are what a resource must
// supply, and its two handlers count their calls, so a test can tell that an event named in the
// text reached the member function. A resource is tied to it by the class name on its opening line
// and by the names given in Publish; the tests rely on the same names in sampleResource.
class TSampleForm : public TForm
{
public:
    // These start as null and are filled while a resource is loaded, by way of the member pointers
    // handed over in Publish. A test that finds them set has therefore seen the binding work.
    TButton *Button1 = nullptr;
    TLabel *Label1 = nullptr;
    TProgressBar *ProgressBar1 = nullptr;
    void Button1Click(TObject *) { ++Clicks; }
    // Besides counting, it answers caNone through the reference, which turns the close down: the
    // form stays visible after Close(). Its second parameter also makes it unfit for OnClick, and
    // the "handler of another kind" row depends on that.
    void FormClose(TObject *, TCloseAction &Action)
    {
        ++Closes;
        Action = caNone;
    }

    explicit TSampleForm(TComponent *AOwner) : TForm(AOwner) {}

    // The link between names in the text and members of the class. Each string has to match the
    // resource's spelling: a component the text has but this table lacks is refused, and so is a
    // published component that the text leaves out.
    static void Publish(TPublished<TSampleForm> &Published)
    {
        Published.Component("Button1", &TSampleForm::Button1);
        Published.Component("Label1", &TSampleForm::Label1);
        Published.Component("ProgressBar1", &TSampleForm::ProgressBar1);
        // Both handlers are published under one call although their arguments differ; whether one
        // suits an event is decided when a resource assigns it, as OnClick: FormClose shows.
        Published.Handler("Button1Click", &TSampleForm::Button1Click);
        Published.Handler("FormClose", &TSampleForm::FormClose);
    }

    int Clicks = 0;
    int Closes = 0;
};

// A form of a class that has no resource compiled in.
class TUnwrittenForm : public TForm
{
public:
    explicit TUnwrittenForm(TComponent *AOwner) : TForm(AOwner) {}
    // Publishes nothing, as the class has no members for a resource to fill. The signature is
    // still the one TSampleForm uses, with the table typed by the class itself.
    static void Publish(TPublished<TUnwrittenForm> &) {}
};

namespace {

// A valid resource with one free line in the form (line 3) and one in the
// button (line 8), for the broken variants to fill.
QString sampleResource(const QString &formLine = QString(), const QString &buttonLine = QString())
{
    return QStringLiteral("// A sample\n"
                          "TSampleForm Sample {\n"
                          "%1\n"
                          "    Caption: \"Sample\"\n"
                          "    TButton Button1 {\n"
                          "        Caption: \"Go\"\n"
                          "        OnClick: Button1Click\n"
                          "%2\n"
                          "    }\n"
                          "    TLabel Label1 {\n"
                          "    }\n"
                          "    TProgressBar ProgressBar1 {\n"
                          "    }\n"
                          "}\n")
        .arg(formLine, buttonLine);
}

// The one value of a resource whose form has one property, as read; or
// what the reader said as it refused it.
QString valueRead(const QString &value)
{
    // Goes through the parser alone, with no form built, so the kind of value is not checked
    // against the property: a string given to Left comes back as a string. A refusal becomes a
    // result too, so a row that fails shows the reader's message instead of ending in an
    // exception.
    try {
        const TFormResource resource = TFormResource::Parse(
            QStringLiteral("TSAMPLEFORM"), QStringLiteral("TSampleForm Sample {\n  Left: %1\n}\n").arg(value));
        const TFormValue &read = resource.Root().Properties.at(0).Value;
        // The result names the kind as well as the value, so that a number 5 and a string "5"
        // cannot be taken for each other in a comparison.
        switch (read.Type) {
        case TFormValue::Kind::Integer:
            return QStringLiteral("the number %1").arg(read.Integer);
        case TFormValue::Kind::String:
            return QStringLiteral("the string %1").arg(read.Text);
        case TFormValue::Kind::Identifier:
        case TFormValue::Kind::Set:
            break;
        }
        return QStringLiteral("a name or a set");
    } catch (const Exception &error) {
        return QStringLiteral("refused: ") + error.Message;
    }
}

} // namespace

class tst_FormResource : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these private slots in the order declared. A slot ending in _data supplies the
    // rows for the slot of the same name without the ending, which then runs once for each row.
    void aResourceBuildsTheFormAndBindsItsMembers();
    void aMissingFaceIsReplacedByAJapaneseGothicFace();
    void aSubstituteFaceKeepsTheRoomTheLayoutGivesText_data();
    void aSubstituteFaceKeepsTheRoomTheLayoutGivesText();
    void theEdgesOfWhatIsValidAreRead_data();
    void theEdgesOfWhatIsValidAreRead();
    void aBrokenResourceIsRefusedWithWhereAndWhat_data();
    void aBrokenResourceIsRefusedWithWhereAndWhat();
    void aSyntaxErrorIsRefusedWithWhereAndWhat_data();
    void aSyntaxErrorIsRefusedWithWhereAndWhat();
    void aFormWithoutAResourceIsNotCreated();
};

void tst_FormResource::aResourceBuildsTheFormAndBindsItsMembers()
{
    // Several properties share a line here, as white space is enough to part them. That lets the
    // one free line of the form and the one of the button take all the values this test needs.
    const auto form = FormFromText<TSampleForm>(
        sampleResource(QStringLiteral("    ClientWidth: 300 ClientHeight: 120 OnClose: FormClose"),
                       QStringLiteral("        Left: 10 Top: 20 Width: 75 Height: 25")));

    QCOMPARE(form->Name.Value(), QStringLiteral("Sample"));
    QCOMPARE(form->Caption.Value(), QStringLiteral("Sample"));
    QCOMPARE(form->ClientWidth.Value(), 300);
    QCOMPARE(form->ClientHeight.Value(), 120);
    QVERIFY(form->Button1 && form->Label1 && form->ProgressBar1);
    QCOMPARE(form->Button1->Name.Value(), QStringLiteral("Button1"));
    // The nesting of blocks in the text has to become the nesting of widgets, which also makes the
    // geometry below relative to the form's inside.
    QCOMPARE(form->Button1->Widget()->parentWidget(), form->Widget());
    QCOMPARE(form->Button1->Widget()->geometry(), QRect(10, 20, 75, 25));
    // The cast is unchecked: it holds as long as TButton wraps a QPushButton.
    QCOMPARE(static_cast<QPushButton *>(form->Button1->Widget())->text(), QStringLiteral("Go"));
    // The sample gives the progress bar no properties, so this 100 is the control's own default
    // and not a value read from the text.
    QCOMPARE(form->ProgressBar1->Max.Value(), 100);

    // Shown before the click and the close, because the last check is about the form still being
    // visible after Close().
    form->Show();
    QTest::mouseClick(form->Button1->Widget(), Qt::LeftButton);
    QCOMPARE(form->Clicks, 1);
    // Close() has to run FormClose before it returns, since the count is compared at once. The
    // handler's caNone must then win over hiding the form.
    form->Close();
    QCOMPARE(form->Closes, 1);
    QVERIFY2(form->Visible, "the OnClose handler said caNone");
}

void tst_FormResource::aMissingFaceIsReplacedByAJapaneseGothicFace()
{
    // The font is set on the form while the label's block is empty, so the label can have it only
    // from the form. The negative height gives the size of the characters in pixels: -12 is
    // expected as a pixel size of 12.
    const auto form = FormFromText<TSampleForm>(
        sampleResource(QStringLiteral("    Font.Name: \"ＭＳ Ｐゴシック\" Font.Height: -12 "
                                      "Font.Charset: SHIFTJIS_CHARSET")));

    // QFontInfo tells which font was really matched, where QFont would just repeat the name asked
    // for. The result therefore depends on the fonts installed: IPAPGothic has to be there and the
    // face asked for must not be.
    const QFontInfo font(form->Label1->Widget()->font());
    QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(font.pixelSize(), 12);
}

void tst_FormResource::aSubstituteFaceKeepsTheRoomTheLayoutGivesText_data()
{
    // The faces are given as narrow literals, which Qt Test turns into QString as UTF-8, so this
    // source has to stay in that encoding for the full-width name to arrive intact.
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("storedWidth");
    // IPAPGothic sets "Searching ..." 68 pixels wide at 12 pixels.
    QTest::newRow("drawn with a face missing here, 60 wide; IPAPGothic narrowed to fit") << "ＭＳ Ｐゴシック" << 60;
    QTest::newRow("drawn with IPAPGothic itself: left as it is") << "IPAPGothic" << 68;
}

void tst_FormResource::aSubstituteFaceKeepsTheRoomTheLayoutGivesText()
{
    QFETCH(QString, face);
    QFETCH(int, storedWidth);
    QString text = sampleResource(
        QStringLiteral("    Font.Name: \"%1\" Font.Height: -12 Font.Charset: SHIFTJIS_CHARSET").arg(face));
    // Puts the text and width inside the label's block by matching its opening line exactly,
    // indentation and line break included. If sampleResource changes that line, nothing is
    // replaced and the label stays empty, so the two must be changed together.
    text.replace(
        u"    TLabel Label1 {\n"_s,
        QStringLiteral("    TLabel Label1 {\n        Caption: \"Searching ...\" Width: %1\n").arg(storedWidth));
    const auto form = FormFromText<TSampleForm>(text);

    const int width = form->Label1->Width;
    // One pixel either way is allowed for rounding. With a stored width of 60, labels from 59 to
    // 61 pass, while the 68 pixels of the face at its natural width do not.
    QVERIFY2(std::abs(width - storedWidth) <= 1, qPrintable(QStringLiteral("the label is %1 pixels wide").arg(width)));
    // The height must still be 12 pixels: the text is to be fitted by narrowing it, and a smaller
    // font would pass the width check above but fail here.
    QCOMPARE(QFontInfo(form->Label1->Widget()->font()).pixelSize(), 12);
}

void tst_FormResource::theEdgesOfWhatIsValidAreRead_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");

    // The digits without their sign, 2147483648, are one more than the largest int, so the sign
    // has to be taken into account before the range is judged. The rows "number too large" and
    // "number too small" cover the first values outside this range.
    QTest::newRow("the most negative number") << "-2147483648"
                                              << "the number -2147483648";
    QTest::newRow("the largest number") << "2147483647"
                                        << "the number 2147483647";
    // Raw strings keep the backslashes as the reader meets them: the resource holds a\"b\\c
    // between its quotes, eight characters, and the value read has the five characters a"b\c.
    QTest::newRow("an escaped quote and backslash") << R"("a\"b\\c")"
                                                    << R"(the string a"b\c)";
}

void tst_FormResource::theEdgesOfWhatIsValidAreRead()
{
    QFETCH(QString, value);
    QFETCH(QString, read);
    QCOMPARE(valueRead(value), read);
}

void tst_FormResource::aBrokenResourceIsRefusedWithWhereAndWhat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const auto inForm = [](const char *line) { return sampleResource(QLatin1String(line)); };
    const auto inButton = [](const char *line) { return sampleResource(QString(), QLatin1String(line)); };

    QTest::newRow("unknown property") << inForm("Colour: clBtnFace")
                                      << "TSAMPLEFORM, line 3: a TSampleForm has no property 'Colour'";
    QTest::newRow("unknown value") << inForm("Color: clMauve")
                                   << "TSAMPLEFORM, line 3: 'clMauve' is not a value of Color";
    QTest::newRow("value of the wrong kind")
        << inForm("Left: \"199\"") << "TSAMPLEFORM, line 3: Left takes a number, not a string";
    // The first member, biSystemMenu, is a known one, so the message has to pick out the second
    // rather than refuse the set as a whole.
    QTest::newRow("unknown set member") << inForm("BorderIcons: [biSystemMenu, biHelp]")
                                        << "TSAMPLEFORM, line 3: 'biHelp' is not a member of BorderIcons";
    QTest::newRow("property set twice") << inForm("Caption: \"Again\"")
                                        << "TSAMPLEFORM, line 4: 'Caption' is set twice";
    // A font is set part by part with dotted names. The message gives the part, 'Size', without
    // the "Font." before it.
    QTest::newRow("unknown font part") << inForm("Font.Size: 9")
                                       << "TSAMPLEFORM, line 3: a font has no property 'Size'";
    QTest::newRow("font without height") << inForm("Font.Height: 0") << "TSAMPLEFORM, line 3: a font needs a height";
    QTest::newRow("another density") << inForm("PixelsPerInch: 120")
                                     << "TSAMPLEFORM, line 3: layouts are drawn at 96 pixels per inch";
    // An event is looked up like a property, so an unknown one gets the same wording as an unknown
    // property, even though the handler named after it exists.
    QTest::newRow("unknown handler") << inButton("OnMouseOver: Button1Click")
                                     << "TSAMPLEFORM, line 8: a TButton has no property 'OnMouseOver'";
    QTest::newRow("name of the wrong kind")
        << inButton("AccessibleName: 5") << "TSAMPLEFORM, line 8: AccessibleName takes a string, not a number";
    // OnClick itself is valid here; it is the name after it that Publish does not list. The
    // message speaks of the form's class, as handlers belong to the form and not to the button.
    QTest::newRow("handler not published")
        << sampleResource().replace(u"OnClick: Button1Click"_s, u"OnClick: Button2Click"_s)
        << "TSAMPLEFORM, line 7: TSampleForm has no handler 'Button2Click'";
    // FormClose is published, so the name is found, but it takes a TCloseAction besides the
    // sender, and OnClick passes the sender alone.
    QTest::newRow("handler of another kind")
        << sampleResource().replace(u"OnClick: Button1Click"_s, u"OnClick: FormClose"_s)
        << "TSAMPLEFORM, line 7: FormClose does not take the arguments of OnClick";
    // TButton is a known class; the refusal comes from the form, which publishes no member called
    // Button9.
    QTest::newRow("unknown component") << inForm("TButton Button9 { }")
                                       << "TSAMPLEFORM, line 3: TSampleForm has no component 'Button9'";
    QTest::newRow("unknown class") << sampleResource().replace(u"TLabel Label1"_s, u"TMemo Label1"_s)
                                   << "TSAMPLEFORM, line 10: there is no class 'TMemo'";
    // Both the class and the name are known, but the published member is a TLabel pointer, so a
    // TButton must not be stored in it.
    QTest::newRow("component of another class") << sampleResource().replace(u"TLabel Label1"_s, u"TButton Label1"_s)
                                                << "TSAMPLEFORM, line 10: TSampleForm declares 'Label1' as another "
                                                   "class than TButton";
    // Something that is absent has no line of its own, so the line that opens the form, 2, is
    // reported.
    QTest::newRow("component missing") << sampleResource().replace(u"TLabel Label1 {\n    }\n"_s, QString())
                                       << "TSAMPLEFORM, line 2: TSampleForm needs a component 'Label1'";
    QTest::newRow("name taken twice") << inForm("TLabel Label1 { }")
                                      << "TSAMPLEFORM, line 10: the name 'Label1' is taken";
    QTest::newRow("control holding controls")
        << inButton("TLabel Label1 { }") << "TSAMPLEFORM, line 8: a TButton cannot hold other objects";
    QTest::newRow("resource of another class")
        << sampleResource().replace(u"TSampleForm Sample"_s, u"TMainForm Sample"_s)
        << "TSAMPLEFORM, line 2: the resource describes a TMainForm, not a "
           "TSampleForm";
}

void tst_FormResource::aBrokenResourceIsRefusedWithWhereAndWhat()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    // The whole message is compared, so the resource's name, the line and the wording are all
    // fixed by the rows. The name is the class's in capitals.
    QCOMPARE(RefusalOf<TSampleForm>(text), error);
}

void tst_FormResource::aSyntaxErrorIsRefusedWithWhereAndWhat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    // These texts stand alone rather than being built from sampleResource, so their lines are
    // counted from the start of each literal. Many also lack the components TSampleForm needs; the
    // syntax error has to be reported ahead of that.
    QTest::newRow("empty") << ""
                           << "TSAMPLEFORM, line 1: the resource is empty";
    QTest::newRow("only a comment") << "// nothing\n"
                                    << "TSAMPLEFORM, line 2: the resource is empty";
    QTest::newRow("no name") << "TSampleForm {"
                             << "TSAMPLEFORM, line 1: expected a name after 'TSampleForm', found '{'";
    QTest::newRow("no block") << "TSampleForm Sample\nLeft: 1"
                              << "TSAMPLEFORM, line 2: expected '{' after 'Sample', found 'Left'";
    QTest::newRow("no colon") << "TSampleForm Sample {\n  Left 199\n}"
                              << "TSAMPLEFORM, line 2: expected ':' after 'Left', found the number 199";
    QTest::newRow("no value") << "TSampleForm Sample {\n  Left:\n}"
                              << "TSAMPLEFORM, line 3: expected a value for 'Left', found '}'";
    QTest::newRow("unclosed block") << "TSampleForm Sample {\n  Left: 1\n"
                                    << "TSAMPLEFORM, line 3: 'Sample' has no closing '}'";
    QTest::newRow("text after the end") << "TSampleForm Sample {\n}\n}"
                                        << "TSAMPLEFORM, line 3: expected the end of the resource after '}', found '}'";
    QTest::newRow("unclosed string") << "TSampleForm Sample {\n  Caption: \"Sample\n}"
                                     << "TSAMPLEFORM, line 2: the string has no closing '\"'";
    // The doubled backslash of C++ puts a single one in the resource, followed by the letter n. No
    // line break results, and the escape is refused because the reader knows just the quote and
    // the backslash.
    QTest::newRow("unknown escape") << "TSampleForm Sample {\n  Caption: \"a\\nb\"\n}"
                                    << "TSAMPLEFORM, line 2: only \\\" and \\\\ may follow '\\' in a string";
    QTest::newRow("number too large") << "TSampleForm Sample {\n  Left: 2147483648\n}"
                                      << "TSAMPLEFORM, line 2: the number is out of range";
    QTest::newRow("number too small") << "TSampleForm Sample {\n  Left: -2147483649\n}"
                                      << "TSAMPLEFORM, line 2: the number is out of range";
    // A number has to end before a letter begins; otherwise 12px might be read as 12 followed by a
    // property called px. The first letter, 'p', is quoted.
    QTest::newRow("number with a unit") << "TSampleForm Sample {\n  Left: 12px\n}"
                                        << "TSAMPLEFORM, line 2: a number runs into 'p'";
    QTest::newRow("lone minus") << "TSampleForm Sample {\n  Left: -\n}"
                                << "TSAMPLEFORM, line 2: expected digits after '-'";
    QTest::newRow("unknown character") << "TSampleForm Sample {\n  Left: #5\n}"
                                       << "TSAMPLEFORM, line 2: unexpected character '#'";
    QTest::newRow("unclosed set") << "TSampleForm Sample {\n  BorderIcons: [biSystemMenu\n}"
                                  << "TSAMPLEFORM, line 3: expected ',' or ']' in the set, found '}'";

    QString deep;
    for (int depth = 0; depth < 40; ++depth)
        deep += QStringLiteral("TLabel Label%1 {\n").arg(depth);
    QTest::newRow("nested too deeply") << deep << "TSAMPLEFORM, line 17: objects are nested too deeply";
}

void tst_FormResource::aSyntaxErrorIsRefusedWithWhereAndWhat()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QCOMPARE(RefusalOf<TSampleForm>(text), error);
}

void tst_FormResource::aFormWithoutAResourceIsNotCreated()
{
    // Starts as null so that the check after the failed call can tell whether CreateForm wrote a
    // half-made form to it.
    TUnwrittenForm *form = nullptr;
    QVERIFY_THROWS_EXCEPTION(Exception, Application->CreateForm(&form));
    QCOMPARE(form, nullptr);
    // A form that failed to load must not stay behind among the application's components either,
    // which is why the list has to be empty after the throw.
    QVERIFY(Application->Components().empty());

    // The macro above checks the type of the exception but does not hand it over, so the call is
    // made again to read its message. This also shows that a second try fails in the same way. No
    // line is given, as there was no text to read.
    try {
        Application->CreateForm(&form);
    } catch (const Exception &error) {
        QCOMPARE(error.Message, QStringLiteral("The form resource TUNWRITTENFORM cannot be read."));
    }
}

WAITFORM_TEST_MAIN(tst_FormResource)
#include "tst_formresource.moc"
