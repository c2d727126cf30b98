// What the program answers on its command line before it starts: help and
// version on standard output with status 0, misuse in one line on standard
// error with status 2, and Qt's own options let through to Qt. It is read
// with no application object, as the program reads it before Qt starts.

#include "formkit/application/commandline.h"

#include <QRegularExpression>
#include <QTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersOrLetsTheProgramRun_data();
    void answersOrLetsTheProgramRun();
    void helpListsQtsOptionsBesideTheProgramsOwn_data();
    void helpListsQtsOptionsBesideTheProgramsOwn();
    void keepsTheUsersWindowGeometry_data();
    void keepsTheUsersWindowGeometry();
};

using Request = TCommandLine::TRequest;
Q_DECLARE_METATYPE(TCommandLine::TRequest)

namespace {

// Each row brings a pattern of its own, so none can be made once.
bool matches(const QString &text, const QString &pattern)
{
    return text.contains(QRegularExpression(pattern)); // clazy:exclude=use-static-qregularexpression the row's own
}

} // namespace

void tst_CommandLine::answersOrLetsTheProgramRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // a pattern; empty: nothing
    QTest::addColumn<QString>("errors"); // a pattern for the one line; empty: nothing

    const QString usage = QStringLiteral("^Usage: waitform \\[options\\]\n");
    const QString version = QStringLiteral("^waitform \\d+\\.\\d+\\.\\d+\n$");

    QTest::newRow("no options") << QStringList{"waitform"} << Request::Run << 0 << ""
                                << "";
    QTest::newRow("Qt's platform with its value")
        << QStringList{"waitform", "-platform", "offscreen"} << Request::Run << 0 << ""
        << "";
    QTest::newRow("Qt's options with two dashes, '=' and a switch")
        << QStringList{"waitform", "--style=Fusion", "-reverse", "-display", ":1"} << Request::Run << 0 << ""
        << "";
    QTest::newRow("--help") << QStringList{"waitform", "--help"} << Request::Answer << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"waitform", "-h"} << Request::Answer << 0 << usage << "";
    QTest::newRow("--help-all") << QStringList{"waitform", "--help-all"} << Request::Answer << 0 << usage << "";
    QTest::newRow("-help-all") << QStringList{"waitform", "-help-all"} << Request::Answer << 0 << usage << "";
    QTest::newRow("named as started") << QStringList{"/usr/bin/waitform", "--help"} << Request::Answer << 0 << usage
                                      << "";
    QTest::newRow("--version") << QStringList{"waitform", "--version"} << Request::Answer << 0 << version << "";
    QTest::newRow("-v") << QStringList{"waitform", "-v"} << Request::Answer << 0 << version << "";
    QTest::newRow("an unknown option") << QStringList{"waitform", "--bogus"} << Request::Answer << 2 << ""
                                       << "^waitform: .*'bogus'.* Try 'waitform --help'\\.$";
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

    const TCommandLine commandLine(arguments);
    QCOMPARE(commandLine.Request(), request);
    QCOMPARE(commandLine.ExitStatus(), status);
    if (output.isEmpty())
        QCOMPARE(commandLine.Output(), QString());
    else
        QVERIFY2(matches(commandLine.Output(), output), qPrintable(commandLine.Output()));
    if (errors.isEmpty()) {
        QCOMPARE(commandLine.Errors(), QString());
    } else {
        const QString text = commandLine.Errors();
        QVERIFY2(text.endsWith(QLatin1Char('\n')) && text.count(QLatin1Char('\n')) == 1, qPrintable(text));
        QVERIFY2(matches(text.chopped(1), errors), qPrintable(text));
    }
}

void tst_CommandLine::helpListsQtsOptionsBesideTheProgramsOwn_data()
{
    QTest::addColumn<QString>("asked");
    QTest::newRow("--help") << "--help";
    QTest::newRow("--help-all") << "--help-all";
}

void tst_CommandLine::helpListsQtsOptionsBesideTheProgramsOwn()
{
    QFETCH(QString, asked);
    const QString help = TCommandLine({"waitform", asked}).Output();
    for (const char *option :
         {"--help", "--help-all", "--version", "--platform <", "--display <", "--style <", "--reverse"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

void tst_CommandLine::keepsTheUsersWindowGeometry_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("onX11");
    QTest::addColumn<QString>("elsewhere");

    QTest::newRow("none") << QStringList{"waitform"} << ""
                          << "";
    QTest::newRow("-qwindowgeometry, on every platform")
        << QStringList{"waitform", "-qwindowgeometry", "300x200+600+100"} << "300x200+600+100"
        << "300x200+600+100";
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

    const TCommandLine commandLine(arguments);
    QCOMPARE(commandLine.Request(), TCommandLine::TRequest::Run);
    QCOMPARE(commandLine.WindowGeometry(true), onX11);
    QCOMPARE(commandLine.WindowGeometry(false), elsewhere);
}

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
