// SIGTERM and SIGINT end the program within a second in every state: in
// order (status 0, nothing said) when the event loop answers, otherwise at
// once, killed by that signal, with one line on stderr that says so.

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <signal.h>

namespace {

constexpr int ExitLimitMs = 1000;
// Start-up may be slow under a sanitizer; what is measured is the end.
constexpr int StartUpTimeoutMs = 60000;

} // namespace

class tst_EndingSignals : public QObject
{
    Q_OBJECT

private slots:
    void aSignalEndsTheProgramWithinASecond_data();
    void aSignalEndsTheProgramWithinASecond();
};

void tst_EndingSignals::aSignalEndsTheProgramWithinASecond_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("inOrder");

    QTest::newRow("SIGTERM, the loop answers") << "answering" << SIGTERM << true;
    QTest::newRow("SIGINT, the loop answers") << "answering" << SIGINT << true;
    QTest::newRow("SIGTERM, the GUI thread blocked") << "blocked" << SIGTERM << false;
    QTest::newRow("SIGINT, the GUI thread blocked") << "blocked" << SIGINT << false;
    // The loop has answered; the deadline still holds for the rest.
    QTest::newRow("SIGTERM, the teardown stuck") << "stuck-teardown" << SIGTERM << false;
}

void tst_EndingSignals::aSignalEndsTheProgramWithinASecond()
{
    QFETCH(QString, state);
    QFETCH(int, signal);
    QFETCH(bool, inOrder);

    QProcess program;
    program.start(QStringLiteral(ENDING_SIGNALS_PROBE), {state});
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForReadyRead(StartUpTimeoutMs), program.readAllStandardError().constData());
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("ready"));

    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(program.processId()), signal);
    QVERIFY2(program.waitForFinished(10000), "the program did not end");
    const qint64 elapsedMs = clock.elapsed();
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());

    QVERIFY2(elapsedMs < ExitLimitMs, qPrintable(QStringLiteral("took %1 ms").arg(elapsedMs)));
    if (inOrder) {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(errors, QString());
        return;
    }
    // Killed by the signal itself, as an uncaught one kills: its sender
    // sees that the program did not end in order.
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), signal);
    const QStringList lines = errors.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(signal == SIGTERM ? u"SIGTERM" : u"SIGINT"), qPrintable(errors));
    QVERIFY2(lines.first().contains(u"ends at once"), qPrintable(errors));
}

QTEST_GUILESS_MAIN(tst_EndingSignals)
#include "tst_endingsignals.moc"
