// The ways a desktop session ends the program while a run is under way,
// tried on the real program on an X display of its own (Xvfb):
// SIGTERM and SIGINT end it in order, with status 0; the X server going away
// ends it through Qt's X11 plugin, with status 1. None may hang: each ends
// within a second, whether the worker is pausing or blocked in Synchronize.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>

#include <memory>
#include <optional>

namespace {

constexpr int ExitLimitMs = 1000;
// Start-up may be slow under a sanitizer; what is measured is the end.
constexpr int StartUpTimeoutMs = 60000;

// Runs a tool to its end and returns what it printed, nothing when it failed.
std::optional<QString> run(const QString &program, const QStringList &arguments, const QString &display,
            int timeoutMs = StartUpTimeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// An X server for one test.
class XDisplay
{
public:
    ~XDisplay()
    {
        Stop(m_server);
    }

    bool Start()
    {
        // A display number that nothing holds and that no earlier test here
        // used (a window manager does not come up on the number of a server
        // just killed); another program may take the same one at the same
        // moment, so a failed start moves on to the next.
        static int nextNumber = 90;
        int tried = 0;
        for (int number = nextNumber; number < 400 && tried < 5; ++number) {
            nextNumber = number + 1;
            if (QFile::exists(SocketOf(number)) || QFile::exists(LockOf(number)))
                continue;
            ++tried;
            if (StartServer(number))
                return true;
            Stop(m_server);
        }
        return false;
    }

    // The X server goes away at once, as when it crashes. What it leaves
    // behind would keep the next server off its display number.
    void Kill()
    {
        m_server.kill();
        m_server.waitForFinished();
        QFile::remove(SocketOf(m_number));
        QFile::remove(LockOf(m_number));
    }

    const QString &Name() const { return m_name; }

private:
    static QString SocketOf(int number) { return QStringLiteral("/tmp/.X11-unix/X%1").arg(number); }
    static QString LockOf(int number) { return QStringLiteral("/tmp/.X%1-lock").arg(number); }

    bool StartServer(int number)
    {
        m_server.start(QStringLiteral("Xvfb"), {u':' + QString::number(number), QStringLiteral("-displayfd"),
                                                QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        // Xvfb prints the number of its display once it listens.
        while (!m_server.canReadLine()) {
            if (!m_server.waitForReadyRead(10000)) {
                qWarning("Xvfb :%d did not start: %s", number, m_server.readAllStandardError().constData());
                return false;
            }
        }
        m_number = number;
        m_name = u':' + QString::fromLatin1(m_server.readLine()).trimmed();
        // It may say so a moment before clients get through.
        return QTest::qWaitFor(
            [this] { return run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, m_name).has_value(); },
            10000);
    }

    static void Stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    QProcess m_server;
    int m_number = 0;
    QString m_name;
};

// The visible window of that title, empty when there is none.
QString findWindow(const QString &title, const XDisplay &display)
{
    const QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                u'^' + title + u'$'};
    return run(QStringLiteral("xdotool"), arguments, display.Name()).value_or(QString()).section(u'\n', 0, 0);
}

bool click(const QString &window, int x, int y, const XDisplay &display)
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("1")},
               display.Name())
        .has_value();
}

enum class Ending { Terminate, Interrupt, ServerGone };

} // namespace

Q_DECLARE_METATYPE(Ending)

class tst_Shutdown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theProgramEndsWithinASecondMidRun_data();
    void theProgramEndsWithinASecondMidRun();
    void exitFromInsideTheLoopEndsEvenWithAWorkerWaiting();

private:
    // Starts the program on a display of its own and presses Start.
    // "endsThroughExit": the run is to end by exit() from inside the loop.
    void StartARun(bool endsThroughExit = false);
    // Waits for the program to show the window; empty if it ends first.
    QString WaitForWindow(const QString &title);

    std::unique_ptr<XDisplay> m_display;
    std::unique_ptr<QProcess> m_program;
    QString m_mainWindow;
    QString m_dialog;
};

void tst_Shutdown::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
}

void tst_Shutdown::init()
{
    m_display = std::make_unique<XDisplay>();
    QVERIFY2(m_display->Start(), "no X display could be started");
}

void tst_Shutdown::cleanup()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished();
    }
    m_program.reset();
    m_display.reset();
}

void tst_Shutdown::StartARun(bool endsThroughExit)
{
    m_mainWindow.clear();
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display->Name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (endsThroughExit) {
        // A process that leaves through exit() has torn nothing down, so
        // LeakSanitizer's check at exit would scan all of Qt's memory: on a
        // busy machine that takes longer than the limit, and it is no part
        // of how fast the program ends. Nor could the status, 1 either way,
        // tell a leak from the exit. The other endings keep the check.
        QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!options.isEmpty())
            options += u':';
        options += QStringLiteral("detect_leaks=0");
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
    }
    m_program->setProcessEnvironment(environment);
    // A fresh Xvfb sometimes turns its very first clients away; a program
    // that could not connect is started again.
    for (int attempt = 0; attempt < 3 && m_mainWindow.isEmpty(); ++attempt) {
        m_program->start(QStringLiteral(WAITFORM_PROGRAM), {});
        QVERIFY(m_program->waitForStarted());
        m_mainWindow = WaitForWindow(QStringLiteral("MainForm"));
        if (m_mainWindow.isEmpty() && m_program->state() == QProcess::NotRunning
            && !m_program->readAllStandardError().contains("could not connect to display"))
            break;
    }
    QVERIFY2(!m_mainWindow.isEmpty(), m_program->readAllStandardError().prepend("no main window: ").constData());
    // Start sits at (8, 8), 75 by 25.
    QVERIFY(click(m_mainWindow, 40, 20, *m_display));
    m_dialog = WaitForWindow(QStringLiteral("WaitForm"));
    QVERIFY2(!m_dialog.isEmpty(), m_program->readAllStandardError().prepend("Start opened no dialog: ").constData());
}

QString tst_Shutdown::WaitForWindow(const QString &title)
{
    QString window;
    const bool found = QTest::qWaitFor(
        [&] {
            window = findWindow(title, *m_display);
            return !window.isEmpty() || m_program->state() == QProcess::NotRunning;
        },
        StartUpTimeoutMs);
    return found ? window : QString();
}

void tst_Shutdown::theProgramEndsWithinASecondMidRun_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("cancelFirst");
    QTest::addColumn<int>("exitCode");

    // Paced, the worker sleeps between steps; just after Cancel its steps
    // run back to back and it is mostly waiting in Synchronize.
    QTest::newRow("SIGTERM, paced") << Ending::Terminate << false << 0;
    QTest::newRow("SIGTERM, after Cancel") << Ending::Terminate << true << 0;
    QTest::newRow("SIGINT, paced") << Ending::Interrupt << false << 0;
    QTest::newRow("SIGINT, after Cancel") << Ending::Interrupt << true << 0;
    // Qt's X11 plugin ends the process with exit(1) once the connection breaks.
    QTest::newRow("X server gone, paced") << Ending::ServerGone << false << 1;
    QTest::newRow("X server gone, after Cancel") << Ending::ServerGone << true << 1;
}

void tst_Shutdown::theProgramEndsWithinASecondMidRun()
{
    QFETCH(Ending, ending);
    QFETCH(bool, cancelFirst);
    QFETCH(int, exitCode);

    StartARun(ending == Ending::ServerGone);
    if (QTest::currentTestFailed())
        return;
    if (cancelFirst) {
        // Cancel sits at (136, 80), 75 by 25.
        QVERIFY(click(m_dialog, 170, 92, *m_display));
    } else {
        QTest::qWait(700); // into the second step's pause
    }

    QElapsedTimer clock;
    clock.start();
    const auto pid = static_cast<pid_t>(m_program->processId());
    switch (ending) {
    case Ending::Terminate:
        ::kill(pid, SIGTERM);
        break;
    case Ending::Interrupt:
        ::kill(pid, SIGINT);
        break;
    case Ending::ServerGone:
        m_display->Kill();
        break;
    }
    QVERIFY2(m_program->waitForFinished(10000), "the program hung");
    const qint64 elapsedMs = clock.elapsed();
    const QByteArray errors = m_program->readAllStandardError();

    QVERIFY2(elapsedMs < ExitLimitMs, qPrintable(QStringLiteral("took %1 ms").arg(elapsedMs)));
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_program->exitCode() == exitCode, errors.constData());
    if (ending == Ending::ServerGone)
        QVERIFY(errors.contains("The X11 connection broke"));
}

void tst_Shutdown::exitFromInsideTheLoopEndsEvenWithAWorkerWaiting()
{
    QProcess process;
    process.start(QStringLiteral(EXIT_DURING_SYNCHRONIZE), {});
    QVERIFY(process.waitForStarted());
    QVERIFY2(process.waitForFinished(10000), "exit() hung on a worker waiting in Synchronize");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 3);
}

QTEST_GUILESS_MAIN(tst_Shutdown)
#include "tst_shutdown.moc"
