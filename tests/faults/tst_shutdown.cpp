// The ways a desktop session ends the program while a run is under way,
// tried on the real program on a desktop of its own, the end-to-end tests':
// SIGTERM and SIGINT end it in order, with status 0; the X server going away
// ends it through Qt's X11 plugin, with status 1. None may hang: each ends
// within a second, whether the worker is pausing or blocked in Synchronize,
// and SIGTERM does even where the GUI thread is stuck inside Qt (on an
// accessibility bus whose daemon is stopped), killed by it then.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <unistd.h>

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

// The end-to-end tests' desktop, an X server with a window manager, for one
// test: their fixture serves it (desktop.py serve) and says what the
// programs on it are given.
class Desktop
{
public:
    ~Desktop()
    {
        if (m_fixture.state() != QProcess::NotRunning)
            Stop();
    }

    bool Start()
    {
        m_fixture.start(QStringLiteral(WAITFORM_E2E_PYTHON),
                        {QStringLiteral(WAITFORM_DESKTOP), QStringLiteral("serve"), QStringLiteral("--name"),
                         QStringLiteral("shutdown"), QStringLiteral("--artifacts"),
                         QStringLiteral(WAITFORM_TEST_ARTIFACTS)});
        // One NAME=value a line once the desktop is up, an empty line last.
        for (QString line = ReadLine(); !line.isEmpty(); line = ReadLine())
            m_variables.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        if (Name().isEmpty())
            qWarning("no desktop: %s", m_fixture.readAllStandardError().constData());
        return !Name().isEmpty();
    }

    // Ends the desktop; false when its fixture found a fault in it.
    bool Stop()
    {
        m_fixture.closeWriteChannel();
        if (m_fixture.state() != QProcess::NotRunning && !m_fixture.waitForFinished(StartUpTimeoutMs)) {
            m_fixture.kill();
            m_fixture.waitForFinished();
            return false;
        }
        if (m_fixture.exitStatus() != QProcess::NormalExit || m_fixture.exitCode() != 0) {
            qWarning("the desktop ended badly: %s", m_fixture.readAllStandardError().constData());
            return false;
        }
        return true;
    }

    // The X server goes away at once, as when it crashes.
    bool KillServer()
    {
        m_fixture.write("kill-server\n");
        return ReadLine() == QLatin1String("server gone");
    }

    void AddTo(QProcessEnvironment &environment) const
    {
        for (auto variable = m_variables.cbegin(); variable != m_variables.cend(); ++variable)
            environment.insert(variable.key(), variable.value());
    }

    QString Name() const { return m_variables.value(QStringLiteral("DISPLAY")); }
    QString Variable(const QString &name) const { return m_variables.value(name); }

private:
    // The fixture's next line; empty when it has ended.
    QString ReadLine()
    {
        while (!m_fixture.canReadLine()) {
            if (!m_fixture.waitForReadyRead(StartUpTimeoutMs))
                return QString();
        }
        return QString::fromUtf8(m_fixture.readLine()).trimmed();
    }

    QProcess m_fixture;
    QMap<QString, QString> m_variables;
};

// The visible window of that title, empty when there is none: the desktop
// module finds it, as for every other test.
QString findWindow(const QString &title, const Desktop &display)
{
    return run(QStringLiteral(WAITFORM_E2E_PYTHON), {QStringLiteral(WAITFORM_DESKTOP), QStringLiteral("find"), title},
               display.Name())
        .value_or(QString());
}

// Clicks a button of a form in its window of that title, once the window is
// there: the desktop module finds the button where the form's resource
// puts it, as the layer's reader reads it, as for every other test.
bool clickButton(const QString &title, const QString &form, const Desktop &display)
{
    const QString waitSeconds = QString::number(StartUpTimeoutMs / 1000);
    return run(QStringLiteral(WAITFORM_E2E_PYTHON),
               {QStringLiteral(WAITFORM_DESKTOP), QStringLiteral("click"), title, form, QStringLiteral("Button1"),
                QStringLiteral("--form-reader"), QStringLiteral(WAITFORM_FORM_READER), QStringLiteral("--forms"),
                QStringLiteral(WAITFORM_FORMS), QStringLiteral("--wait"), waitSeconds},
               display.Name(), 2 * StartUpTimeoutMs)
        .has_value();
}

// Every process's id.
QList<pid_t> allProcesses()
{
    QList<pid_t> processes;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (isPid)
            processes.append(pid);
    }
    return processes;
}

QByteArray commandLineOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().replace('\0', ' ') : QByteArray();
}

// The system call that the thread waits in, by its number; -1 when it runs
// or is gone.
int waitingSystemCall(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/syscall").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool isNumber = false;
    const int call = file.readAll().split(' ').value(0).toInt(&isNumber);
    return isNumber ? call : -1;
}

// The accessibility bus's daemon of the session bus that this test runs on,
// stopped as a machine under load or a debugger stops it, until the guard
// goes.
class StoppedAccessibilityBus
{
public:
    StoppedAccessibilityBus() = default;
    Q_DISABLE_COPY_MOVE(StoppedAccessibilityBus)

    ~StoppedAccessibilityBus()
    {
        if (m_daemon > 0)
            ::kill(m_daemon, SIGCONT);
    }

    // The bus starts on demand, as a program's first question starts it.
    bool Stop(const Desktop &display)
    {
        // Its socket goes in the desktop's own runtime folder, not in one
        // that other tests' buses share.
        const QString runtime = display.Variable(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!run(QStringLiteral("dbus-update-activation-environment"), {QStringLiteral("XDG_RUNTIME_DIR=") + runtime},
                 display.Name()))
            return false;
        const std::optional<QString> reply = run(
            QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
             QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus.GetAddress")},
            display.Name());
        // string "unix:path=<runtime>/at-spi/bus,guid=..."
        const QString address = reply.value_or(QString()).section(u'"', 1, 1).section(u',', 0, 0);
        if (!address.contains(runtime))
            return false;
        // Started by the session bus, its daemon is found by the address
        // that it was told to listen on.
        for (const pid_t pid : allProcesses()) {
            const QByteArray commandLine = commandLineOf(pid);
            if (commandLine.contains("at-spi2/accessibility.conf") && commandLine.contains(address.toLocal8Bit())) {
                m_daemon = pid;
                return ::kill(pid, SIGSTOP) == 0;
            }
        }
        return false;
    }

private:
    pid_t m_daemon = 0;
};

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
    void aGuiThreadStuckOnTheAccessibilityBusStillEndsWithinASecond();

private:
    // Starts the program on a display of its own and clicks Start.
    // "endsThroughExit": the run is to end by exit() from inside the loop.
    void StartARun(bool endsThroughExit = false);
    // Waits for the program to show the window; empty if it ends first.
    QString WaitForWindow(const QString &title);

    std::unique_ptr<Desktop> m_display;
    std::unique_ptr<QProcess> m_program;
};

void tst_Shutdown::initTestCase()
{
    for (const char *tool : {"Xvfb", "openbox", "dbus-send", "dbus-update-activation-environment"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
}

void tst_Shutdown::init()
{
    m_display = std::make_unique<Desktop>();
    QVERIFY2(m_display->Start(), "no desktop could be started");
}

void tst_Shutdown::cleanup()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished();
    }
    m_program.reset();
    QVERIFY2(m_display->Stop(), "the desktop did not end cleanly");
    m_display.reset();
}

void tst_Shutdown::StartARun(bool endsThroughExit)
{
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    m_display->AddTo(environment);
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
    m_program->start(QStringLiteral(WAITFORM_PROGRAM), {});
    QVERIFY(m_program->waitForStarted());
    QVERIFY2(clickButton(QStringLiteral("MainForm"), QStringLiteral("TMAINFORM"), *m_display),
             m_program->readAllStandardError().prepend("no main window to click Start in: ").constData());
    QVERIFY2(!WaitForWindow(QStringLiteral("WaitForm")).isEmpty(),
             m_program->readAllStandardError().prepend("Start opened no dialog: ").constData());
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
        QVERIFY(clickButton(QStringLiteral("WaitForm"), QStringLiteral("TWAITFORM"), *m_display));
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
        QVERIFY2(m_display->KillServer(), "the X server did not go away");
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

void tst_Shutdown::aGuiThreadStuckOnTheAccessibilityBusStillEndsWithinASecond()
{
#ifdef __SANITIZE_THREAD__
    // ThreadSanitizer runs a signal's handler only once the thread enters a
    // call it intercepts; a GUI thread stuck in Qt's own futex wait never
    // does, so the handler that arms the deadline never runs.
    QSKIP("ThreadSanitizer defers signal handlers until the thread next enters an intercepted call");
#endif
    StoppedAccessibilityBus accessibilityBus;
    QVERIFY2(accessibilityBus.Stop(*m_display), "no accessibility bus to stop");

    m_program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    m_display->AddTo(environment);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_program->setProcessEnvironment(environment);
    m_program->start(QStringLiteral(WAITFORM_PROGRAM), {});
    QVERIFY(m_program->waitForStarted());
    const auto pid = static_cast<pid_t>(m_program->processId());

    // Qt's bridge connects to the bus from the event loop and waits for a
    // futex until the connection is made: a loop that runs waits in poll.
    constexpr int Futex = 202;
    int stuckFor = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     stuckFor = waitingSystemCall(pid) == Futex ? stuckFor + 1 : 0;
                     return stuckFor >= 20 || m_program->state() == QProcess::NotRunning;
                 },
                 StartUpTimeoutMs),
             "the program never waited on the accessibility bus");
    QCOMPARE(m_program->state(), QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    ::kill(pid, SIGTERM);
    QVERIFY2(m_program->waitForFinished(10000), "SIGTERM was ignored");
    const qint64 elapsedMs = clock.elapsed();
    const QString errors = QString::fromLocal8Bit(m_program->readAllStandardError());

    QVERIFY2(elapsedMs < ExitLimitMs, qPrintable(QStringLiteral("took %1 ms").arg(elapsedMs)));
    QCOMPARE(m_program->exitStatus(), QProcess::CrashExit);
    QCOMPARE(m_program->exitCode(), SIGTERM);
    QCOMPARE(errors.split(u'\n', Qt::SkipEmptyParts).filter(u"SIGTERM did not end the program in order").size(), 1);
}

QTEST_GUILESS_MAIN(tst_Shutdown)
#include "tst_shutdown.moc"
