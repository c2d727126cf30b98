// The program's own main with something wrong around it: a form resource
// that cannot be read or is malformed stops start-up in one error box; an
// allocation that fails inside Qt ends the program with one line on stderr;
// no display at all or a platform plugin that is not installed, with Qt's
// reason and the program's line after it. Each ends with status 1, and none
// with a crash.

#include "cuttingdisplayrelay.h"
#include "nothreadsleft.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <system_error>

namespace {

constexpr int ProgramTimeoutMs = 30000;

// The file descriptors that the program as shipped needs to start: the
// application's own 7 (the X connection, the event descriptors of the GUI
// thread, Qt's X11 reader and Qt's pool, the ending signal's, a folder and a
// file that the GUI thread reads), and its desktop's 3 (Qt's D-Bus thread's
// event descriptor, a folder and a file that the font reading holds).
constexpr int ApplicationNeeds = 7;
constexpr int ProgramNeeds = ApplicationNeeds + 3;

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

// Leaves the program exactly "free" descriptors beside standard input,
// output and error: any others that the test inherited close as it starts.
void leaveDescriptors(QProcess &process, int free)
{
    process.setChildProcessModifier([free] {
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        const rlimit limit = {static_cast<rlim_t>(3 + free), static_cast<rlim_t>(3 + free)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
}

// Starts the variant of the program that allocationfailure.h describes,
// with "where" to fail, or as shipped where it is empty.
void startVariant(QProcess &process, const QString &where,
                  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    if (where.isEmpty())
        environment.remove(QStringLiteral("WAITFORM_FAILING_ALLOCATION"));
    else
        environment.insert(QStringLiteral("WAITFORM_FAILING_ALLOCATION"), where);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FAILING_ALLOCATION), {});
}

// What the process says on its read channel until it has said "marker", or
// has been silent for the program's time limit.
QByteArray readUntil(QProcess &process, const QByteArray &marker)
{
    QByteArray said;
    while (!said.contains(marker) && process.waitForReadyRead(ProgramTimeoutMs))
        said += process.readAll();
    return said;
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
    void anXConnectionCutAsItStartsIsReportedWithQtsReason();
    void qtsMessagesAsItStartsComeOutAsQtPrintsThem();
    void anEndingSignalWhileTheDisplayNeverAnswersEndsItWithItsLine();
    void theErrorBoxIsShownWhereTheAddressSpaceRanOut();
    void tooFewFileDescriptorsForTheSessionBusLeaveItOut();
    void tooFewFileDescriptorsEndStartUpWithOneLine_data();
    void tooFewFileDescriptorsEndStartUpWithOneLine();
    void theDescriptorsItNeedsAreEnoughForARun();
    void eachPartDeclaresTheDescriptorsItNeeds_data();
    void eachPartDeclaresTheDescriptorsItNeeds();
    void theThreadsShareOneMemoryArena();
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
    QTest::addColumn<bool>("windowShown");

    // Start finds no thread to run on, and the box that would say so
    // cannot be built: what it was to say still reaches the user.
    QTest::newRow("while the error box is built")
        << "error box"
        << QStringLiteral("the error box could not be shown (std::bad_alloc): A thread cannot be created: %1")
               .arg(QString::fromLocal8Bit(std::system_error(TNoThreadsLeft::Error).what()))
        << true;
    QTest::newRow("inside a handler, in Qt's code it calls") << "handler"
                                                             << "out of memory: std::bad_alloc" << true;
    QTest::newRow("in the event loop, outside any handler") << "event loop"
                                                            << "the event loop failed: std::bad_alloc" << true;
    // Qt's painting hands larger fills to its pool and waits for them:
    // without a thread in the pool it would wait for ever, at the first such
    // paint of a run. The program asks for the thread as it starts, and ends
    // there.
    QTest::newRow("no thread for Qt's painting, as it starts")
        << "painting thread"
        << "no thread can be started for Qt's painting (see ulimit -v)" << false;
}

void tst_StartupFaults::aFailedAllocationInsideQtEndsTheProgram()
{
    QFETCH(QString, where);
    QFETCH(QString, line);
    QFETCH(bool, windowShown);

    QProcess process;
    startVariant(process, where);
    QVERIFY2(process.waitForFinished(ProgramTimeoutMs), "the program went on after the failure");

    // What Qt says of its own comes before; the program's line is the last.
    const QString program = QFileInfo(QStringLiteral(FAILING_ALLOCATION)).fileName();
    const QStringList errors = linesOf(process.readAllStandardError());
    QVERIFY(!errors.isEmpty());
    QCOMPARE(errors.last(), program + QStringLiteral(": ") + line);
    QCOMPARE(errors.filter(program + u':').size(), 1);
    // No error box, neither the one that failed nor another; where start-up
    // ends, no window either.
    const QString shown = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (windowShown)
        QVERIFY2(shown.contains(u"shown: MainForm") && !shown.contains(u"error box"), qPrintable(shown));
    else
        QCOMPARE(shown, QString());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

void tst_StartupFaults::withoutAPlatformTheProgramSaysWhatFailedAndEnds_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("qtSays");
    QTest::addColumn<QString>("programSays");

    const QString unanswered = unansweredDisplay();
    const QString english = QStringLiteral("waitform: Qt could not start, for the reason above: where no display "
                                           "runs, set DISPLAY or WAYLAND_DISPLAY, or run the program under xvfb-run");
    // Qt's list of the plugins there are, which it gives as it gives up.
    const QString available = QStringLiteral("Available platform plugins are: .*\\boffscreen\\b.*\\bxcb\\b");

    QTest::newRow("no display named") << ""
                                      << ""
                                      << ""
                                      << "C" << QStringList{}
                                      << QStringList{"^qt\\.qpa\\.xcb: could not connect to display\\s*$", available}
                                      << english;
    QTest::newRow("an X display that no server answers")
        << "" << unanswered << ""
        << "C" << QStringList{}
        << QStringList{"^qt\\.qpa\\.xcb: could not connect to display " + unanswered + "$", available} << english;
    QTest::newRow("Wayland asked for, no compositor")
        << "wayland"
        << ""
        << "waitform-no-compositor"
        << "C" << QStringList{}
        << QStringList{"^Failed to create wl_display", "Could not load the Qt platform plugin \"wayland\""} << english;
    // Qt tries no display with a plugin that is not there: the plugin is
    // what failed.
    QTest::newRow("a plugin that is not installed")
        << "" << unanswered << ""
        << "C" << QStringList{"-platform", "nonexistent"}
        << QStringList{"Could not find the Qt platform plugin \"nonexistent\"", available} << english;
    QTest::newRow("a plugin that is not installed, then a display that does not answer")
        << "nonexistent;xcb" << unanswered << ""
        << "C" << QStringList{}
        << QStringList{"Could not find the Qt platform plugin \"nonexistent\"",
                       "could not connect to display " + unanswered + "$", available}
        << english;
    // The program's own line is in the user's language; Qt's are Qt's.
    QTest::newRow("in German") << ""
                               << ""
                               << ""
                               << "de_DE.UTF-8" << QStringList{} << QStringList{"could not connect to display"}
                               << "waitform: Qt konnte nicht starten, aus dem oben genannten Grund: wo kein Display "
                                  "läuft, DISPLAY oder WAYLAND_DISPLAY setzen oder das Programm unter xvfb-run "
                                  "ausführen";
}

// Qt's own messages say what failed; the program's line after them says
// what to do, and the program ends with status 1 where Qt would abort.
void tst_StartupFaults::withoutAPlatformTheProgramSaysWhatFailedAndEnds()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, qtSays);
    QFETCH(QString, programSays);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QLatin1String(name));
    const std::pair<const char *, QString> settings[] = {
        {"QT_QPA_PLATFORM", platform}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", waylandDisplay}, {"LANG", language}};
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

    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    const QString said = lines.join(u'\n');
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    for (const QString &pattern : qtSays) {
        const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
        QVERIFY2(said.contains(expression), qPrintable(pattern + QStringLiteral(" not in:\n") + said));
    }
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.last(), programSays);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^waitform:"))).size(), 1);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

// The display answers, and the link to it breaks as Qt starts on it: what
// Qt says of the connection comes before the program's line. On an X
// display (see CMakeLists.txt), which the relay reaches.
void tst_StartupFaults::anXConnectionCutAsItStartsIsReportedWithQtsReason()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty() || qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen")
        QSKIP("on an X display only");
    // Past the connection's set-up, inside what Qt asks as it starts.
    CuttingDisplayRelay relay(display, 20000);
    QVERIFY(!relay.Display().isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), relay.Display());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WAITFORM_PROGRAM), {});
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, ProgramTimeoutMs);

    const QStringList lines = linesOf(process.readAllStandardError());
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.filter(u"qt.qpa.xcb: ").size() >= 1, qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.last().startsWith(u"waitform: Qt could not start"), qPrintable(lines.join(u'\n')));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

// A plugin that could not start, and the next one that could: what Qt
// said meanwhile comes out once it has started, each message as Qt's own
// pattern prints it, a category's name before it only where it has one.
void tst_StartupFaults::qtsMessagesAsItStartsComeOutAsQtPrintsThem()
{
    const QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;offscreen"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("waitform-no-compositor"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    QProcess process;
    startVariant(process, QString(), environment);
    QVERIFY(process.waitForStarted());
    const QByteArray shown = readUntil(process, "shown: MainForm");
    QVERIFY2(shown.contains("shown: MainForm"), shown.constData());
    process.terminate();
    QVERIFY(process.waitForFinished(ProgramTimeoutMs));

    const QStringList lines = linesOf(process.readAllStandardError());
    if (lines.filter(u"Could not find the Qt platform plugin \"wayland\"").size() == 1)
        QSKIP("Qt's Wayland plugin is not installed");
    // The Wayland client's own message, which has no category.
    QVERIFY2(lines.contains(u"Failed to create wl_display (No such file or directory)"), qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(u"qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even though it "
                            "was found."),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^:"))).isEmpty(), qPrintable(lines.join(u'\n')));
}

// An X display that takes the connection and never answers its set-up:
// Qt's application waits inside its constructor, before the event loop or
// any window, and SIGTERM then ends the program at the deadline, killed by
// the signal, after the one line.
void tst_StartupFaults::anEndingSignalWhileTheDisplayNeverAnswersEndsItWithItsLine()
{
    QTcpServer display;
    for (int number = 70; number < 200 && !display.isListening(); ++number)
        display.listen(QHostAddress::LocalHost, static_cast<quint16>(6000 + number));
    QVERIFY(display.isListening());
    QProcess process;
    connect(&display, &QTcpServer::newConnection, &display, [&display, &process] {
        QTcpSocket *client = display.nextPendingConnection();
        const auto program = static_cast<pid_t>(process.processId());
        connect(client, &QTcpSocket::readyRead, client, [client, program] {
            client->readAll();
            ::kill(program, SIGTERM);
        });
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("localhost:%1").arg(display.serverPort() - 6000));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WAITFORM_PROGRAM), {});
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, ProgramTimeoutMs);

    const QStringList lines = linesOf(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), SIGTERM);
    QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.first().startsWith(u"waitform: SIGTERM") && lines.first().contains(u"ends at once"),
             qPrintable(lines.first()));
}

// Start finds no room for its thread's stack, as under ulimit -v, and the
// box that says so needs room of its own: Qt would crash building it in
// what is left. On Qt's X11 platform (see CMakeLists.txt), whose box needs
// more than the offscreen one.
void tst_StartupFaults::theErrorBoxIsShownWhereTheAddressSpaceRanOut()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's own allocator needs the address space that the test takes away");
#endif
    QProcess process;
    startVariant(process, QStringLiteral("address space"));
    QVERIFY(process.waitForStarted());

    const QByteArray shown = readUntil(process, "error box:");
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(shown.contains("error box: critical waitform_failing_allocation: A thread cannot be created"),
             (shown + errors).constData());
    QCOMPARE(process.state(), QProcess::Running);
    // Answered, the box leaves the program as it was before Start.
    process.terminate();
    QVERIFY(process.waitForFinished(ProgramTimeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

// Enough for the program, not for its buses besides: it runs as where the
// session has no bus, after one line that says why.
void tst_StartupFaults::tooFewFileDescriptorsForTheSessionBusLeaveItOut()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A bus that the session names; the program must not reach for it.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/bus").arg(runtime.path()));
    // What the program needs with one to spare, one short of the buses' two.
    leaveDescriptors(process, ProgramNeeds + 1);
    // The program as shipped, which says when its main window is shown; what
    // it says before that, on either channel, is read in order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    startVariant(process, QString(), environment);
    QVERIFY(process.waitForStarted());
    const QByteArray said = readUntil(process, "shown: MainForm");
    QVERIFY2(said.contains("shown: MainForm"), said.constData());
    const QStringList lines = linesOf(said).filter(u"file descriptors");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().contains(u"goes on without it"), qPrintable(lines.constFirst()));
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(ProgramTimeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void tst_StartupFaults::tooFewFileDescriptorsEndStartUpWithOneLine_data()
{
    QTest::addColumn<int>("free");

    // Beside standard input, output and error; GLib would end the program
    // with a trap at the first thread whose event loop finds none.
    QTest::newRow("two free") << 2;
    QTest::newRow("three free") << 3;
    QTest::newRow("one fewer than needed") << ProgramNeeds - 1;
}

void tst_StartupFaults::tooFewFileDescriptorsEndStartUpWithOneLine()
{
    QFETCH(int, free);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // UndefinedBehaviorSanitizer reports a false type mismatch where it
    // cannot open the process's memory map to check the object.
    QSKIP("a sanitizer's runtime needs descriptors of its own to check the program");
#endif

    QProcess process;
    leaveDescriptors(process, free);
    process.start(QStringLiteral(WAITFORM_PROGRAM), {});
    QVERIFY2(process.waitForFinished(ProgramTimeoutMs), "the program went on");

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QStringList errors = linesOf(process.readAllStandardError());
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(u"waitform: too few file descriptors"), qPrintable(errors.first()));
}
// No more than it says: with just those, and no bus, it starts and runs.
void tst_StartupFaults::theDescriptorsItNeedsAreEnoughForARun()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's runtime needs descriptors of its own to check the program");
#endif
    QProcess process;
    leaveDescriptors(process, ProgramNeeds);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Nothing fails; the variant only presses Start once the main window is up.
    startVariant(process, QStringLiteral("nothing"), environment);
    QVERIFY(process.waitForStarted());
    const QByteArray said = readUntil(process, "shown: WaitForm");
    QVERIFY2(said.contains("shown: WaitForm"), said.constData());
    // The dialog's first steps are drawn, a thread or two later.
    QVERIFY2(!process.waitForFinished(1500), process.readAll().constData());
    process.terminate();
    QVERIFY(process.waitForFinished(ProgramTimeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void tst_StartupFaults::eachPartDeclaresTheDescriptorsItNeeds_data()
{
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<int>("free");
    QTest::addColumn<bool>("starts");

    QTest::newRow("the application alone, with its own") << false << ApplicationNeeds << true;
    QTest::newRow("the application alone, one short") << false << ApplicationNeeds - 1 << false;
    QTest::newRow("with the desktop, with both parts'") << true << ProgramNeeds << true;
    // Enough for the application, not for its desktop beside it.
    QTest::newRow("with the desktop, one short") << true << ProgramNeeds - 1 << false;
}

// Start-up takes the descriptors that the application declares and those
// that the platform's parts declare beside them, and refuses below the sum
// with one line that names it. Offscreen, and on an X display (see
// CMakeLists.txt), where the application's own are all taken.
void tst_StartupFaults::eachPartDeclaresTheDescriptorsItNeeds()
{
    QFETCH(bool, desktop);
    QFETCH(int, free);
    QFETCH(bool, starts);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's runtime needs descriptors of its own to check the program");
#endif

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    leaveDescriptors(process, free);
    process.start(QStringLiteral(DESCRIPTORS_PROBE), {desktop ? QStringLiteral("desktop") : QStringLiteral("plain")});
    QVERIFY2(process.waitForFinished(ProgramTimeoutMs), "the probe did not end");

    const QStringList errors = linesOf(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    if (starts) {
        QVERIFY2(errors.filter(u"file descriptors").isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(process.readAllStandardOutput(), QByteArray("started\n"));
        QCOMPARE(process.exitCode(), 0);
    } else {
        const int needs = desktop ? ProgramNeeds : ApplicationNeeds;
        QCOMPARE(errors, QStringList{QStringLiteral("descriptors_probe: too few file descriptors: %1 can be opened, "
                                                    "the program needs %2 (see ulimit -n)")
                                         .arg(free)
                                         .arg(needs)});
        QCOMPARE(process.exitCode(), 1);
    }
}

// Each would reserve 64 MB of address space or more: under ulimit -v the
// arenas of a few threads would take what a thread's stack or an image of
// Qt's then needs, and a run would crash.
void tst_StartupFaults::theThreadsShareOneMemoryArena()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's allocator takes the C library's place");
#endif
    QProcess process;
    startVariant(process, QStringLiteral("arenas"));
    QVERIFY(process.waitForStarted());
    const QByteArray said = readUntil(process, "arenas:");
    process.terminate();
    QVERIFY(process.waitForFinished(ProgramTimeoutMs));
    QVERIFY2(linesOf(said).contains(u"arenas: 1"), said.constData());
}

QTEST_GUILESS_MAIN(tst_StartupFaults)
#include "tst_startupfaults.moc"
