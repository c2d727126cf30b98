// The program's own main with something wrong around it: a form resource
// that cannot be read or is malformed stops start-up in one error box; an
// allocation that fails inside Qt, no display at all or a platform plugin
// that is not installed ends the program with one line on stderr. Each ends
// with status 1, and none with a crash.

#include "nothreadsleft.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

namespace {

constexpr int ProgramTimeoutMs = 30000;

// A display that no X server answers: the first number with neither a
// socket nor a lock.
QString unansweredDisplay()
{
    for (int number = 90;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

QStringList linesOf(const QByteArray &output)
{
    return QString::fromLocal8Bit(output).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class tst_StartupFaults : public QObject
{
    Q_OBJECT

private slots:
    void aBrokenFormResourceStopsStartUpInTheErrorBox_data();
    void aBrokenFormResourceStopsStartUpInTheErrorBox();
    void aFailedAllocationInsideQtEndsTheProgram_data();
    void aFailedAllocationInsideQtEndsTheProgram();
    void withoutAPlatformTheProgramSaysWhatFailedAndEnds_data();
    void withoutAPlatformTheProgramSaysWhatFailedAndEnds();
};

void tst_StartupFaults::aBrokenFormResourceStopsStartUpInTheErrorBox_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("message");

    QTest::newRow("main form's resource missing") << WITHOUT_MAINFORM << "The form resource TMAINFORM cannot be read.";
    QTest::newRow("main form's resource malformed")
        << BROKEN_MAINFORM << "TMAINFORM, line 3: expected ':' after 'Width', found the number 461";
    // The main form exists by then, but the loop that would show it never runs.
    QTest::newRow("dialog's resource names a missing handler")
        << BROKEN_WAITFORM << "TWAITFORM, line 3: TWaitForm has no handler 'FormClosed'";
}

void tst_StartupFaults::aBrokenFormResourceStopsStartUpInTheErrorBox()
{
    QFETCH(QString, program);
    QFETCH(QString, message);

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {});
    QVERIFY2(process.waitForFinished(ProgramTimeoutMs), "start-up did not end");

    // The box is captioned with the application's title, the program's name.
    const QString title = QFileInfo(program).fileName();
    QCOMPARE(linesOf(process.readAllStandardOutput()),
             QStringList{QStringLiteral("error box: critical %1: %2").arg(title, message)});
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

void tst_StartupFaults::aFailedAllocationInsideQtEndsTheProgram_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("line");

    // Start finds no thread to run on, and the box that would say so
    // cannot be built: what it was to say still reaches the user.
    QTest::newRow("while the error box is built")
        << "error box"
        << QStringLiteral("the error box could not be shown (std::bad_alloc): A thread cannot be created: %1")
               .arg(QString::fromLocal8Bit(std::system_error(TNoThreadsLeft::Error).what()));
    QTest::newRow("inside a handler, in Qt's code it calls") << "handler"
                                                             << "out of memory: std::bad_alloc";
    QTest::newRow("in the event loop, outside any handler") << "event loop"
                                                            << "the event loop failed: std::bad_alloc";
}

void tst_StartupFaults::aFailedAllocationInsideQtEndsTheProgram()
{
    QFETCH(QString, where);
    QFETCH(QString, line);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAITFORM_FAILING_ALLOCATION"), where);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FAILING_ALLOCATION), {});
    QVERIFY2(process.waitForFinished(ProgramTimeoutMs), "the program went on after the failure");

    // What Qt says of its own comes before; the program's line is the last.
    const QString program = QFileInfo(QStringLiteral(FAILING_ALLOCATION)).fileName();
    const QStringList errors = linesOf(process.readAllStandardError());
    QVERIFY(!errors.isEmpty());
    QCOMPARE(errors.last(), program + QStringLiteral(": ") + line);
    QCOMPARE(errors.filter(program + u':').size(), 1);
    // No error box, neither the one that failed nor another.
    const QString shown = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(shown.contains(u"shown: MainForm") && !shown.contains(u"error box"), qPrintable(shown));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

void tst_StartupFaults::withoutAPlatformTheProgramSaysWhatFailedAndEnds_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");

    const QString unanswered = unansweredDisplay();
    const QString whatToDo = QStringLiteral("set DISPLAY or WAYLAND_DISPLAY to a display that runs, or run the "
                                            "program under xvfb-run");
    // The source tree's scripts are not there for the installed program.
    const QStringList sourceTree = {QStringLiteral("scripts/run")};
    // Qt's list of the plugins there are, which a Qt program prints.
    const QString available = QStringLiteral("the plugins there are: .*\\boffscreen\\b.*\\bxcb\\b");

    QTest::newRow("no display named")
        << ""
        << ""
        << "" << QStringList{}
        << QStringList{"^waitform: no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set; ", whatToDo}
        << (sourceTree + QStringList{" ;", "plugin"});
    QTest::newRow("an X display that no server answers")
        << "" << unanswered << "" << QStringList{}
        << QStringList{"^waitform: no display could be opened: the X display \"" + unanswered + "\" did not answer",
                       whatToDo}
        << (sourceTree + QStringList{"plugin"});
    QTest::newRow("Wayland asked for, no compositor")
        << "wayland"
        << ""
        << "waitform-no-compositor" << QStringList{}
        << QStringList{"^waitform: no display could be opened: the Wayland display \"waitform-no-compositor\" did not "
                       "answer",
                       whatToDo}
        << (sourceTree + QStringList{"plugin"});
    // Qt tries no display with a plugin that is not there: whatever the
    // display, the plugin is what failed.
    QTest::newRow("a plugin that is not installed")
        << "" << unanswered << "" << QStringList{"-platform", "nonexistent"}
        << QStringList{"^waitform: the Qt platform plugin \"nonexistent\" was not found: ", available}
        << (sourceTree + QStringList{"no display", "DISPLAY"});
    QTest::newRow("a plugin that is not installed, then a display that does not answer")
        << "nonexistent;xcb" << unanswered << "" << QStringList{}
        << QStringList{"^waitform: the Qt platform plugin \"nonexistent\" was not found, and no display could be "
                       "opened: ",
                       available, "; the X display \"" + unanswered + "\" did not answer; ", whatToDo}
        << sourceTree;
}

void tst_StartupFaults::withoutAPlatformTheProgramSaysWhatFailedAndEnds()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    const std::pair<const char *, QString> settings[] = {
        {"QT_QPA_PLATFORM", platform}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", waylandDisplay}};
    for (const auto &[name, value] : settings) {
        if (!value.isEmpty())
            environment.insert(QLatin1String(name), value);
    }
    // The Wayland client library would speak up of its own without one.
    const QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WAITFORM_PROGRAM), arguments);
    QVERIFY2(process.waitForFinished(ProgramTimeoutMs), "the program did not end");

    const QStringList lines = linesOf(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'\n')));
    const QString &line = lines.first();
    for (const QString &pattern : said)
        QVERIFY2(line.contains(QRegularExpression(pattern)), qPrintable(pattern + QStringLiteral(" not in: ") + line));
    for (const QString &text : notSaid)
        QVERIFY2(!line.contains(text), qPrintable(text + QStringLiteral(" in: ") + line));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(tst_StartupFaults)
#include "tst_startupfaults.moc"
