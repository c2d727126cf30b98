// The texts of a form resource that its controls would show, as the
// catalogues' extraction takes them: the tables of the objects' classes say
// which properties are texts, each stands in its form's class and component,
// and a resource that loading would reject is rejected here too.

#include "testmain.h"

#include "formkit/core/exception.h"
#include "formkit/forms/formloader.h"
#include "formkit/forms/published.h"
#include "formkit/resources/formresource.h"

#include <QTest>

namespace {

// Each text as "context|source|property|line".
QStringList textsOf(const QString &text)
{
    // The name given here has no bearing on the text itself; it is the prefix of the messages that
    // the rejected rows expect.
    const TFormResource resource = TFormResource::Parse(QStringLiteral("TTEXTFORM"), text);
    // An empty table will do because no form is built: the texts are found from the classes of the
    // objects in the resource, so no members or handlers have to be bound. The extraction can thus
    // run without the form's C++ class.
    const TPublishedTable none;
    QStringList texts;
    // Writes each text as one string, so that a row can list what it expects plainly and a failure
    // shows all four parts. The line number goes in by a call of its own, since the arg() taking
    // several values accepts strings and no numbers.
    for (const TFormText &found : TFormLoader(resource, none).Texts())
        texts.append(QStringLiteral("%1|%2|%3|%4").arg(found.Context, found.Source, found.Property).arg(found.Line));
    return texts;
}

} // namespace

class FormTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows of texts_data feed texts, and those of rejected_data feed rejected; Qt Test pairs
    // them by name.
    void texts_data();
    void texts();
    void rejected_data();
    void rejected();
};

void FormTextsTest::texts_data()
{
    // In the expected strings a text of the form itself has the form's class as its context, as in
    // "TTextForm|Title|Caption|2". A text of a component adds the component's name, as in
    // "TTextForm.Label1". The name TextForm, which the resource gives the form, does not appear in
    // either.
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QStringList>("expected");

    // The font's name is a string but no text; numbers and names are not.
    QTest::newRow("captions and a spoken name")
        << QStringLiteral("TTextForm TextForm {\n"
                          "    Caption: \"Title\"\n"
                          "    Font.Name: \"Face\"\n"
                          "    ClientWidth: 100\n"
                          "    TLabel Label1 {\n"
                          "        Caption: \"Searching ...\"\n"
                          "        Left: 16\n"
                          "    }\n"
                          "    TButton Button1 {\n"
                          "        Caption: \"Cancel\"\n"
                          "        AccessibleName: \"Stop the search\"\n"
                          "    }\n"
                          "    TProgressBar ProgressBar1 {\n"
                          "        AccessibleName: \"Progress\"\n"
                          "        Max: 100\n"
                          "    }\n"
                          "}\n")
        << QStringList{"TTextForm|Title|Caption|2", "TTextForm.Label1|Searching ...|Caption|6",
                       "TTextForm.Button1|Cancel|Caption|10", "TTextForm.Button1|Stop the search|AccessibleName|11",
                       "TTextForm.ProgressBar1|Progress|AccessibleName|14"};
    // A form without a caption and a progress bar without a spoken name have nothing to translate.
    // The result is an empty list and not a refusal, and Font.Name is passed over although its
    // value is a string.
    QTest::newRow("none") << QStringLiteral("TTextForm TextForm {\n"
                                            "    Font.Name: \"Face\"\n"
                                            "    TProgressBar ProgressBar1 {\n"
                                            "        Max: 100\n"
                                            "    }\n"
                                            "}\n")
                          << QStringList{};
}

void FormTextsTest::texts()
{
    QFETCH(QString, resource);
    QFETCH(QStringList, expected);

    QCOMPARE(textsOf(resource), expected);
}

void FormTextsTest::rejected_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("message");

    // This is sound syntax, so the parser lets it through. The refusal has to come from the
    // class's table, which says that Caption takes a string, and the wording is the one that
    // loading a form gives for a value of the wrong kind.
    QTest::newRow("a text that is a number") << QStringLiteral("TTextForm TextForm {\n"
                                                               "    TButton Button1 {\n"
                                                               "        Caption: 5\n"
                                                               "    }\n"
                                                               "}\n")
                                             << "TTEXTFORM, line 3: Caption takes a string, not a number";
    QTest::newRow("a class no table has") << QStringLiteral("TTextForm TextForm {\n"
                                                            "    TCheckBox CheckBox1 {\n"
                                                            "        Caption: \"On\"\n"
                                                            "    }\n"
                                                            "}\n")
                                          << "TTEXTFORM, line 2: there is no class 'TCheckBox'";
    QTest::newRow("a text set twice") << QStringLiteral("TTextForm TextForm {\n"
                                                        "    Caption: \"One\"\n"
                                                        "    Caption: \"Two\"\n"
                                                        "}\n")
                                      << "TTEXTFORM, line 3: 'Caption' is set twice";
}

void FormTextsTest::rejected()
{
    QFETCH(QString, resource);
    QFETCH(QString, message);

    // The list is thrown away, as these rows are about the refusal alone. Should textsOf return,
    // QFAIL records the failure and leaves the function, so a resource that is wrongly accepted
    // cannot pass unnoticed.
    try {
        textsOf(resource);
        QFAIL("the resource was taken");
    } catch (const Exception &error) {
        // The whole message is compared, the resource's name and the line included.
        QCOMPARE(error.Message, message);
    }
}

WAITFORM_TEST_MAIN(FormTextsTest)

#include "tst_formtexts.moc"
