// What the program answers on its command line before it starts: help and
// version on standard output with status 0, misuse in one line on standard
// error with status 2, and Qt's own options let through to Qt; an answer
// in the user's language. It is read with no application object, as the
// program reads it before Qt starts.

#include "ProgramInfo.h"

#include "formkit/application/commandline.h"

#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTest>
// Qt Test pairs each test with the slot of the same name ending in _data, so the two have to be
// renamed together. Each row of the table is one run of the test.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersOrLetsTheProgramRun_data();
    void answersOrLetsTheProgramRun();
    void answersWithWhatTheProgramSaysOfItself_data();
    void answersWithWhatTheProgramSaysOfItself();
    void helpListsQtsOptionsBesideTheProgramsOwn_data();
    void helpListsQtsOptionsBesideTheProgramsOwn();
    void keepsTheUsersWindowGeometry_data();
    void keepsTheUsersWindowGeometry();
    void answerIsInTheUsersLanguage_data();
    void answerIsInTheUsersLanguage();
};

using Request = TCommandLine::TRequest;
// Qt Test stores the values of a row by their meta-type, which this gives the request, so that it
// can be a column. The macro specialises a template of Qt's and so has to stand outside any
// namespace.
Q_DECLARE_METATYPE(TCommandLine::TRequest)

namespace {

// The program's identity, with its catalogues where the build puts them.
TProgramInfo program()
{
    TProgramInfo info = WaitFormProgramInfo();
    info.CataloguesFromProgram = QStringLiteral(PROGRAM_CATALOGUES);
    return info;
}

// Each row brings a pattern of its own, so none can be made once.
bool matches(const QString &text, const QString &pattern)
{
    // The search finds the pattern anywhere in the text, so a row that means the start or the end
    // says so with ^ or $. A dot does not match a line break, so what stands around ".*" has to be
    // on one line.
    return text.contains(QRegularExpression(pattern)); // clazy:exclude=use-static-qregularexpression the row's own
}

} // namespace

void tst_CommandLine::answersOrLetsTheProgramRun_data()
{
    // The values of each row below follow the order of these columns.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // a pattern; empty: nothing
    QTest::addColumn<QString>("errors"); // a pattern for the one line; empty: nothing

    // Open at its end, as the help goes on after its first line. The version's pattern is closed:
    // "waitform 1.2.3" with its line break matches, while a suffix such as "-rc1" would not.
    const QString usage = QStringLiteral("^Usage: waitform \\[options\\]\n");
    const QString version = QStringLiteral("^waitform \\d+\\.\\d+\\.\\d+\n$");

    QTest::newRow("no options") << QStringList{"waitform"} << Request::Run << 0 << ""
                                << "";
    QTest::newRow("Qt's platform with its value")
        << QStringList{"waitform", "-platform", "offscreen"} << Request::Run << 0 << ""
        << "";
    // The three forms an option can take: a value after '=', no value, and a value as the next
    // argument. Were -display not known to take a value, ":1" would count as an argument of the
    // program, which is misuse.
    QTest::newRow("Qt's options with two dashes, '=' and a switch")
        << QStringList{"waitform", "--style=Fusion", "-reverse", "-display", ":1"} << Request::Run << 0 << ""
        << "";
    QTest::newRow("--help") << QStringList{"waitform", "--help"} << Request::Answer << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"waitform", "-h"} << Request::Answer << 0 << usage << "";
    QTest::newRow("--help-all") << QStringList{"waitform", "--help-all"} << Request::Answer << 0 << usage << "";
    QTest::newRow("-help-all") << QStringList{"waitform", "-help-all"} << Request::Answer << 0 << usage << "";
    // The usage pattern expects the bare name, so the directory has to be gone from it.
    QTest::newRow("named as started") << QStringList{"/usr/bin/waitform", "--help"} << Request::Answer << 0 << usage
                                      << "";
    QTest::newRow("--version") << QStringList{"waitform", "--version"} << Request::Answer << 0 << version << "";
    QTest::newRow("-v") << QStringList{"waitform", "-v"} << Request::Answer << 0 << version << "";
    // The pattern can end at the full stop because the test takes the line break off before it
    // matches.
    QTest::newRow("an unknown option") << QStringList{"waitform", "--bogus"} << Request::Answer << 2 << ""
                                       << "^waitform: .*'bogus'.* Try 'waitform --help'\\.$";
    // One dash still starts a long name: the message names 'bogus' whole, not a row of one-letter
    // options b, o, g and so on.
    QTest::newRow("an unknown option with one dash") << QStringList{"waitform", "-bogus"} << Request::Answer << 2 << ""
                                                     << "'bogus'";
    QTest::newRow("two unknown options, still one line")
        << QStringList{"waitform", "--bogus", "--worse"} << Request::Answer << 2 << ""
        << "bogus.*worse";
    QTest::newRow("an argument, which the program takes none of")
        << QStringList{"waitform", "notes.txt"} << Request::Answer << 2 << ""
        << "'notes.txt'";
    QTest::newRow("Qt's platform without its value")
        << QStringList{"waitform", "-platform"} << Request::Answer << 2 << ""
        << "platform";
    // Misuse wins over the request for help: the status is 2 and standard output stays empty.
    QTest::newRow("help asked for wrongly is misuse")
        << QStringList{"waitform", "--help", "--bogus"} << Request::Answer << 2 << ""
        << "'bogus'";
}

void tst_CommandLine::answersOrLetsTheProgramRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(Request, request);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // The C locale is passed in, so the English patterns hold whatever language the machine is set
    // to.
    const TCommandLine commandLine(program(), arguments, QLocale::c());
    QCOMPARE(commandLine.Request(), request);
    QCOMPARE(commandLine.ExitStatus(), status);
    // An empty pattern would match any text, so a row that expects nothing is compared for
    // equality instead.
    if (output.isEmpty())
        QCOMPARE(commandLine.Output(), QString());
    else
        QVERIFY2(matches(commandLine.Output(), output), qPrintable(commandLine.Output()));
    if (errors.isEmpty()) {
        QCOMPARE(commandLine.Errors(), QString());
    } else {
        const QString text = commandLine.Errors();
        // A single line break, and that at the end, is what makes it one line. A failure here
        // leaves the test, so the last character taken off below is known to be that line break.
        QVERIFY2(text.endsWith(QLatin1Char('\n')) && text.count(QLatin1Char('\n')) == 1, qPrintable(text));
        QVERIFY2(matches(text.chopped(1), errors), qPrintable(text));
    }
}

void tst_CommandLine::answersWithWhatTheProgramSaysOfItself_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name"); // the program's, for its messages
    QTest::addColumn<QString>("output"); // a pattern

    // The name is the last part of the path in the first argument, "othername", and not the "tool"
    // that the program information gives. The version is printed as given, with its "-rc1".
    QTest::newRow("--version: the name as started, the version given")
        << QStringList{"/opt/bin/othername", "--version"} << "othername"
        << "^othername 7\\.8\\.9-rc1\n$";
    QTest::newRow("--help opens with the description given") << QStringList{"tool", "--help"} << "tool"
                                                             << "^Usage: tool \\[options\\]\nSays what it is\\.\n";
    // With not even a first argument there is no name to take from the command line, so the one in
    // the program information stands in, and nothing is printed.
    QTest::newRow("no command line: the name given") << QStringList{} << "tool"
                                                     << "";
}

void tst_CommandLine::answersWithWhatTheProgramSaysOfItself()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    QFETCH(QString, output);
    // An identity made up for this test, so that a name, version or description fixed in the layer
    // instead of taken from here would not match.
    TProgramInfo tool;
    tool.Name = QStringLiteral("tool");
    tool.Version = QStringLiteral("7.8.9-rc1");
    tool.Description = "Says what it is.";

    const TCommandLine commandLine(tool, arguments, QLocale::c());
    QCOMPARE(commandLine.ProgramName(), name);
    if (output.isEmpty())
        QCOMPARE(commandLine.Output(), QString());
    else
        QVERIFY2(matches(commandLine.Output(), output), qPrintable(commandLine.Output()));
}

void tst_CommandLine::helpListsQtsOptionsBesideTheProgramsOwn_data()
{
    // Qt's own parser lists Qt's options under --help-all alone; here both spellings have to show
    // them.
    QTest::addColumn<QString>("asked");
    QTest::newRow("--help") << "--help";
    QTest::newRow("--help-all") << "--help-all";
}

void tst_CommandLine::helpListsQtsOptionsBesideTheProgramsOwn()
{
    QFETCH(QString, asked);
    const QString help = TCommandLine(program(), {"waitform", asked}, QLocale::c()).Output();
    // The " <" after a name checks that the help shows the option as taking a value; --reverse is
    // a switch and has none.
    for (const char *option :
         {"--help", "--help-all", "--version", "--platform <", "--display <", "--style <", "--reverse"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

void tst_CommandLine::keepsTheUsersWindowGeometry_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What WindowGeometry returns when told that the platform is X11, and below, when told that it
    // is not.
    QTest::addColumn<QString>("onX11");
    QTest::addColumn<QString>("elsewhere");

    QTest::newRow("none") << QStringList{"waitform"} << ""
                          << "";
    QTest::newRow("-qwindowgeometry, on every platform")
        << QStringList{"waitform", "-qwindowgeometry", "300x200+600+100"} << "300x200+600+100"
        << "300x200+600+100";
    // The same option gives a geometry for X11 and an empty text elsewhere, yet the program runs
    // in both cases, as it is no misuse.
    QTest::newRow("-geometry, on X11 alone") << QStringList{"waitform", "--geometry", "300x200-0-0"} << "300x200-0-0"
                                             << "";
    QTest::newRow("the last given") << QStringList{"waitform", "-qwindowgeometry", "+1+1", "-qwindowgeometry", "+2+2"}
                                    << "+2+2"
                                    << "+2+2";
}

void tst_CommandLine::keepsTheUsersWindowGeometry()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, onX11);
    QFETCH(QString, elsewhere);

    const TCommandLine commandLine(program(), arguments, QLocale::c());
    QCOMPARE(commandLine.Request(), TCommandLine::TRequest::Run);
    // The platform is an argument of the call, so both answers can be checked on one machine.
    QCOMPARE(commandLine.WindowGeometry(true), onX11);
    QCOMPARE(commandLine.WindowGeometry(false), elsewhere);
}

void tst_CommandLine::answerIsInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said"); // on standard output or standard error
    QTest::addColumn<bool>("qtsText"); // needs Qt's catalogue of the language (qt6-translations-l10n)

    // In these patterns " +" stands for one or more spaces: the gap between an option and its text
    // may change with the width of the column.
    QTest::newRow("German help: the program's texts")
        << "de_DE" << QStringList{"waitform", "--help"}
        << "-h, --help +Zeigt diese Hilfe an und beendet das Programm\\.\n"
        << false;
    QTest::newRow("German help: Qt's options in the program's texts")
        << "de_DE" << QStringList{"waitform", "--help"} << "--reverse +Füllt Fortschrittsbalken" << false;
    QTest::newRow("German help: the program's description")
        << "de_DE" << QStringList{"waitform", "--help"}
        << "\nFührt eine getaktete Suche aus, die sich im Fortschrittsdialog abbrechen lässt\\.\n"
           "Die Optionen von Qt folgen denen des Programms; jede geht mit einem oder zwei Bindestrichen\\.\n"
        << false;
    // The group "(.*\n)+" passes over the lines of the description between the usage line and the
    // heading of the options.
    QTest::newRow("German help: the parser's own texts, Qt's")
        << "de_DE" << QStringList{"waitform", "--help"} << "^Aufruf: waitform \\[Optionen\\]\n(.*\n)+Optionen:\n"
        << true;
    // The quotation marks tell the two sources apart: the program's own message has German ones,
    // Qt's message in the next row has straight ones.
    QTest::newRow("German misuse") << "de_DE" << QStringList{"waitform", "notes.txt"}
                                   << "^waitform: Unerwartetes Argument „notes.txt“\\. Siehe „waitform --help“\\.\n$"
                                   << false;
    QTest::newRow("German: an unknown option in Qt's words")
        << "de_DE" << QStringList{"waitform", "--bogus"} << "^waitform: Unbekannte Option 'bogus'\\." << true;
    QTest::newRow("Japanese help") << "ja_JP" << QStringList{"waitform", "-h"}
                                   << "-v, --version +プログラムのバージョンを表示して終了します。" << false;
    // The no-break space before the colon is written as an escape of the pattern, since in the
    // source it would look like a plain space.
    QTest::newRow("French, with no-break spaces") << "fr_FR" << QStringList{"waitform", "--help"}
                                                  << "--style <style> +Le style des widgets\\x{a0}: Fusion" << false;
    // With no catalogue to load, the text stays the English of the source and is no error.
    QTest::newRow("a language with no catalogue: as the code says")
        << "it_IT" << QStringList{"waitform", "--help"} << "-h, --help +Shows this help and ends\\." << false;
}

void tst_CommandLine::answerIsInTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QFETCH(bool, qtsText);
    // The part before the underscore: "de_DE" gives "de", and so the file name qtbase_de.qm.
    const QString language = locale.section(u'_', 0, 0);
    const QString qtCatalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                + QStringLiteral("/qtbase_%1.qm").arg(language);
    // Only rows that expect Qt's own words depend on this file. The skip ends the current row
    // alone, and the others still run.
    if (qtsText && !QFile::exists(qtCatalogue))
        QSKIP("Qt's catalogue of the language is not installed (Debian's qt6-translations-l10n)");

    const TCommandLine commandLine(program(), arguments, QLocale(locale));
    // A row does not say which stream it means, so the two are joined; the help leaves the errors
    // empty and misuse leaves the output empty.
    const QString text = commandLine.Output() + commandLine.Errors();
    QVERIFY2(matches(text, said), qPrintable(text));
}

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
