// The program on a session bus that completes the greeting and then never
// answers, beside Qt Widgets' own window on one alike, on an X display:
// Qt's accessibility bridge makes any Qt program wait there for D-Bus's
// timeout before its first window, and the program waits no more than that.
// A signal that ends the program while it waits ends it with its line.

#include "greetingonlybus.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {

// Far beyond a start on a loaded machine, which never ends a passing run:
// each wait ends on what the test waits for.
constexpr int StartTimeoutMs = 120000;

QProcessEnvironment environmentOn(const GreetingOnlyBus &bus, const QTemporaryDir &runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("WAITFORM_FAILING_ALLOCATION"));
    return environment;
}

// A program on a bus of its own, what it prints kept as it comes.
struct Started
{
    GreetingOnlyBus Bus;
    QTemporaryDir Runtime;
    QProcess Process;
    QByteArray Output;

    explicit Started(const QString &program)
    {
        Process.setProcessEnvironment(environmentOn(Bus, Runtime));
        QObject::connect(&Process, &QProcess::readyReadStandardOutput, &Process,
                         [this] { Output += Process.readAllStandardOutput(); });
        Process.start(program, {});
    }

    ~Started()
    {
        Process.kill();
        Process.waitForFinished();
    }

    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    bool Shown() const { return Output.contains("shown: MainForm"); }
};

} // namespace

class tst_SilentBus : public QObject
{
    Q_OBJECT

private slots:
    void theMainWindowWaitsForTheBusNoMoreOftenThanBareQt();
    void anEndingSignalWhileStartUpWaitsEndsItWithItsLine();
};

// On a bus that never answers, each greeting made before the first window
// is a wait of D-Bus's whole timeout on the way to it: Qt's one D-Bus
// thread makes each connection in turn, and the GUI thread waits for the
// one its accessibility bridge asks for. Here the bus cuts each greeting
// at once, so that the starts go fast, and the greetings made before each
// window comes are counted: the program's are bare Qt's.
void tst_SilentBus::theMainWindowWaitsForTheBusNoMoreOftenThanBareQt()
{
    Started program(QStringLiteral(WAITFORM_PROGRAM));
    Started bare(QStringLiteral(BARE_WINDOW));
    for (Started *started : {&program, &bare})
        connect(&started->Bus, &GreetingOnlyBus::ClientWaits, &started->Bus, &GreetingOnlyBus::Cut);
    QTRY_VERIFY2_WITH_TIMEOUT(program.Shown() && bare.Shown(), (program.Output + bare.Output).constData(),
                              StartTimeoutMs);
    const int programGreetings = program.Bus.Greeted();
    const int bareGreetings = bare.Bus.Greeted();
    QVERIFY2(bareGreetings >= 1, "bare Qt never reached the bus: the display has no accessibility bridge");
    QCOMPARE(programGreetings, bareGreetings);
    QCOMPARE(program.Process.state(), QProcess::Running);
}

// SIGTERM while the bus holds the program's greeting, before any window:
// the GUI thread waits where the event loop cannot answer, and the deadline
// ends the program, killed by the signal, after the one line.
void tst_SilentBus::anEndingSignalWhileStartUpWaitsEndsItWithItsLine()
{
#ifdef __SANITIZE_THREAD__
    // ThreadSanitizer holds a signal back until the thread that takes it
    // calls into the C library again, or waits in a call that it knows;
    // Qt's wait for its D-Bus thread is a futex of its own, so the handler
    // would run only once the bus's whole timeout is over.
    QSKIP("ThreadSanitizer delivers the signal only after Qt's wait for the bus");
#endif
    Started program(QStringLiteral(WAITFORM_PROGRAM));
    QSignalSpy waits(&program.Bus, &GreetingOnlyBus::ClientWaits);
    QVERIFY2(waits.wait(StartTimeoutMs), "the program never greeted the bus");
    ::kill(static_cast<pid_t>(program.Process.processId()), SIGTERM);
    QTRY_COMPARE_WITH_TIMEOUT(program.Process.state(), QProcess::NotRunning, StartTimeoutMs);

    const QString said = QString::fromLocal8Bit(program.Process.readAllStandardError());
    const QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(program.Process.exitStatus() == QProcess::CrashExit,
             qPrintable(QStringLiteral("ended with %1, saying: %2").arg(program.Process.exitCode()).arg(said)));
    QCOMPARE(program.Process.exitCode(), SIGTERM);
    QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.first().contains(u"SIGTERM") && lines.first().contains(u"ends at once"), qPrintable(lines.first()));
    QVERIFY2(!program.Shown(), program.Output.constData());
}

QTEST_GUILESS_MAIN(tst_SilentBus)
#include "tst_silentbus.moc"
