// Start-up with a form resource that cannot be read or is malformed: the
// program's own main, built with broken resources, must show one error box
// that names the resource, the line and the fault, show no window of its
// own, and exit with status 1.

#include <QFileInfo>
#include <QProcess>
#include <QTest>

class tst_StartupFaults : public QObject
{
    Q_OBJECT

private slots:
    void aBrokenFormResourceStopsStartUpInTheErrorBox_data();
    void aBrokenFormResourceStopsStartUpInTheErrorBox();
};

void tst_StartupFaults::aBrokenFormResourceStopsStartUpInTheErrorBox_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("message");

    QTest::newRow("main form's resource missing")
        << WITHOUT_MAINFORM << "The form resource TMAINFORM cannot be read.";
    QTest::newRow("main form's resource malformed")
        << BROKEN_MAINFORM << "TMAINFORM, line 5: expected ':' after 'Width', found the number 461";
    // The main form exists by then, but the loop that would show it never runs.
    QTest::newRow("dialog's resource names a missing handler")
        << BROKEN_WAITFORM << "TWAITFORM, line 18: TWaitForm has no handler 'FormClosed'";
}

void tst_StartupFaults::aBrokenFormResourceStopsStartUpInTheErrorBox()
{
    QFETCH(QString, program);
    QFETCH(QString, message);

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {});
    QVERIFY2(process.waitForFinished(30000), "start-up did not end");

    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The box is captioned with the application's title, the program's name.
    const QString title = QFileInfo(program).fileName();
    QCOMPARE(lines, QStringList{QStringLiteral("error box: critical %1: %2").arg(title, message)});
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

QTEST_GUILESS_MAIN(tst_StartupFaults)
#include "tst_startupfaults.moc"
