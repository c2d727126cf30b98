// Programs that end wrongly on purpose: one deletes a thread whose body
// still runs, one ends while its worker runs. They run as processes of
// their own, started from this test, which starts no thread itself: a
// process that forks while it has threads cannot start more under the
// thread checker.

#include <QProcess>
#include <QTest>

class tst_ThreadEnds : public QObject
{
    Q_OBJECT

private slots:
    void deletingAThreadWhoseBodyRunsIsAFatalError();
    void theEndOfTheApplicationStopsItsWorkersBeforeItFreesTheirForms_data();
    void theEndOfTheApplicationStopsItsWorkersBeforeItFreesTheirForms();
};

void tst_ThreadEnds::deletingAThreadWhoseBodyRunsIsAFatalError()
{
    // waitForFinished also returns false when the program could not be started, so the checks
    // below read the result of a run that took place and ended within ten seconds.
    QProcess program;
    program.start(QString::fromUtf8(DESTROY_RUNNING_THREAD));
    QVERIFY(program.waitForFinished(10000));
    // Both checks are needed: a crash alone could come from any fault, so the message on standard
    // error has to show that it was this one.
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QVERIFY2(program.readAllStandardError().contains("destroyed while its Execute was still running"),
             "the program did not say why it stopped");
}

void tst_ThreadEnds::theEndOfTheApplicationStopsItsWorkersBeforeItFreesTheirForms_data()
{
    QTest::addColumn<QString>("worker");
    QTest::addColumn<QString>("loggingRules");
    // The whole of standard output, line order included: "application: gone" last means the worker
    // was waited for, first means the application ended without it.
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("reported");
    QTest::newRow("a worker that watches Terminated is stopped and waited for")
        << "polls" << QString() << "worker: told to stop\napplication: gone\n"
        << false;
    QTest::newRow("a worker pausing on its shown form, deaf to the stop, wakes as the form is hidden")
        << "pauses" << QString() << "worker: its form was hidden\napplication: gone\n"
        << false;
    QTest::newRow("one that does not stop is reported, and its form left to it")
        << "ignores" << QString() << "application: gone\nworker: form 'Busy' still there\n"
        << true;
    // Same worker and same output as the row above; the rule silences the message and changes
    // nothing else.
    QTest::newRow("the report is the layer's diagnostic, which a user can turn off")
        << "ignores"
        << "formkit.critical=false"
        << "application: gone\nworker: form 'Busy' still there\n"
        << false;
}

void tst_ThreadEnds::theEndOfTheApplicationStopsItsWorkersBeforeItFreesTheirForms()
{
    QFETCH(QString, worker);
    QFETCH(QString, loggingRules);
    QFETCH(QString, output);
    QFETCH(bool, reported);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Without rules in the row, the program keeps those the test itself inherited.
    if (!loggingRules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(END_WITH_WORKER), {worker});
    QVERIFY(program.waitForFinished(20000));
    // Reading empties the channel, so the text is kept for two uses: the failure message of the
    // exit code check and the search for the report.
    const QByteArray errors = program.readAllStandardError();
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, errors.constData());
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), output);
    // Compared both ways, so a report in a row that expects none fails too.
    QCOMPARE(errors.contains("1 worker thread(s) did not end in time"), reported);
}

QTEST_GUILESS_MAIN(tst_ThreadEnds)
#include "tst_threadends.moc"
