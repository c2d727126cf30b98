// SIGTERM and SIGINT end the program within a second in every state: in
// order (status 0, nothing said) when the event loop answers, otherwise at
// once, killed by that signal, with one line on stderr that says so. Every
// other signal has its default effect, as in a program that catches none,
// and one that the program was started to ignore stays ignored.

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>

namespace {

constexpr int ExitLimitMs = 1000;
// Start-up may be slow under a sanitizer; what is measured is the end.
constexpr int StartUpTimeoutMs = 60000;

enum class Ending {
    InOrder, // status 0, nothing said
    AtDeadline, // killed by the signal, after the line that says so
    ByDefault, // killed by the signal at once, nothing said
    NotAtAll, // the signal was ignored
};

} // namespace

Q_DECLARE_METATYPE(Ending)

class tst_EndingSignals : public QObject
{
    Q_OBJECT

private slots:
    void aSignalHasItsEffectWithinASecond_data();
    void aSignalHasItsEffectWithinASecond();
};

void tst_EndingSignals::aSignalHasItsEffectWithinASecond_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignoredByParent");
    QTest::addColumn<Ending>("ending");

    QTest::newRow("SIGTERM, the loop answers") << "answering" << SIGTERM << false << Ending::InOrder;
    QTest::newRow("SIGINT, the loop answers") << "answering" << SIGINT << false << Ending::InOrder;
    QTest::newRow("SIGTERM, the GUI thread blocked") << "blocked" << SIGTERM << false << Ending::AtDeadline;
    QTest::newRow("SIGINT, the GUI thread blocked") << "blocked" << SIGINT << false << Ending::AtDeadline;
    // The loop has answered; the deadline still holds for the rest.
    QTest::newRow("SIGTERM, the teardown stuck") << "stuck-teardown" << SIGTERM << false << Ending::AtDeadline;
    QTest::newRow("SIGHUP") << "answering" << SIGHUP << false << Ending::ByDefault;
    QTest::newRow("SIGQUIT") << "answering" << SIGQUIT << false << Ending::ByDefault;
    QTest::newRow("SIGALRM") << "answering" << SIGALRM << false << Ending::ByDefault;
    QTest::newRow("SIGALRM, the GUI thread blocked") << "blocked" << SIGALRM << false << Ending::ByDefault;
    QTest::newRow("SIGUSR1") << "answering" << SIGUSR1 << false << Ending::ByDefault;
    // The one that carries the ending's deadline, when someone else sends it.
    QTest::newRow("SIGRTMIN") << "answering" << SIGRTMIN << false << Ending::ByDefault;
    QTest::newRow("SIGTERM, ignored by the parent") << "answering" << SIGTERM << true << Ending::NotAtAll;
    QTest::newRow("SIGHUP, ignored by the parent") << "answering" << SIGHUP << true << Ending::NotAtAll;
    QTest::newRow("SIGRTMIN, ignored by the parent") << "answering" << SIGRTMIN << true << Ending::NotAtAll;
}

void tst_EndingSignals::aSignalHasItsEffectWithinASecond()
{
    QFETCH(QString, state);
    QFETCH(int, signal);
    QFETCH(bool, ignoredByParent);
    QFETCH(Ending, ending);

    QProcess program;
    program.setChildProcessModifier([signal, ignoredByParent] {
        // SIGQUIT's default effect writes a core dump, which is not what is
        // tested here.
        const rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (ignoredByParent)
            ::signal(signal, SIG_IGN);
    });
    program.start(QStringLiteral(ENDING_SIGNALS_PROBE), {state});
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForReadyRead(StartUpTimeoutMs), program.readAllStandardError().constData());
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("ready"));

    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(program.processId()), signal);
    if (ending == Ending::NotAtAll) {
        // Had the signal not been ignored, it would have ended the program
        // well within this time.
        QVERIFY2(!program.waitForFinished(ExitLimitMs), "an ignored signal ended the program");
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
        program.kill();
        QVERIFY(program.waitForFinished());
        return;
    }
    QVERIFY2(program.waitForFinished(10000), "the program did not end");
    const qint64 elapsedMs = clock.elapsed();
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());

    QVERIFY2(elapsedMs < ExitLimitMs, qPrintable(QStringLiteral("took %1 ms").arg(elapsedMs)));
    if (ending == Ending::InOrder) {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(errors, QString());
        return;
    }
    // Killed by the signal itself, as an uncaught one kills: its sender
    // sees that the program did not end in order.
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), signal);
    if (ending == Ending::ByDefault) {
        QCOMPARE(errors, QString());
        return;
    }
    const QStringList lines = errors.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(signal == SIGTERM ? u"SIGTERM" : u"SIGINT"), qPrintable(errors));
    QVERIFY2(lines.first().contains(u"ends at once"), qPrintable(errors));
}

QTEST_GUILESS_MAIN(tst_EndingSignals)
#include "tst_endingsignals.moc"
