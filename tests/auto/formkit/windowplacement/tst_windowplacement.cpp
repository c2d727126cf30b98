// Placing a top-level window: its outer rectangle from its inside and the
// window manager's frame, centring over another window, and keeping it on
// the screen; and the main window and its dialog placed as they open and
// open again, on a desktop that announces their frames when each case has
// it. The frames are those of real window managers.

#include "fakeframesource.h"
#include "loadedform.h"
#include "testmain.h"

#include "formkit/forms/form.h"
#include "formkit/forms/windowgeometry.h"
#include "formkit/forms/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

// Outside any unnamed namespace: a form and its resource meet by the class's
// own name.
class TPlacedMainForm : public TForm
{
public:
    using TForm::TForm;
};

class TPlacedDialog : public TForm
{
public:
    using TForm::TForm;
};

namespace {

// When the window manager announces a window's frame.
enum class Announced { BeforeTheMap, AtTheMap, Never };

// 1 px sides and bottom, a 20 px title bar.
const QMargins openboxFrame(1, 20, 1, 1);
const QMargins kwinFrame(4, 26, 4, 4);
const QMargins xfwm4Frame(5, 29, 5, 5);
// A title bar only.
const QMargins metacityFrame(0, 37, 0, 0);

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Every place the window's inside takes while it is on screen.
class PlacesSeen : public QObject
{
    Q_OBJECT

public:
    explicit PlacesSeen(QWidget &window) : m_window(window) { window.installEventFilter(this); }

    QList<QPoint> Places;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Move) && m_window.isVisible()
            && (Places.isEmpty() || Places.last() != m_window.geometry().topLeft()))
            Places.append(m_window.geometry().topLeft());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
};

// The program's two forms as their layouts have them, the main window
// designed at a place of the row's choosing, on the test's own desktop.
class TwoForms
{
public:
    // The user's geometry, where given, is handed to the main form as the
    // application hands it: as the form is created, before it is loaded.
    explicit TwoForms(QPoint mainAt = QPoint(199, 160), const std::optional<TWindowGeometry> &userGeometry = {})
    {
        Main = load<TPlacedMainForm>(userGeometry, QStringLiteral("TPlacedMainForm MainForm {\n"
                                                                  "    Left: %1\n"
                                                                  "    Top: %2\n"
                                                                  "    Width: 461\n"
                                                                  "    Height: 299\n"
                                                                  "}\n")
                                                       .arg(mainAt.x())
                                                       .arg(mainAt.y()));
        m_main = Main.get();
        Dialog = load<TPlacedDialog>({}, QStringLiteral("TPlacedDialog WaitForm {\n"
                                                        "    Left: 239\n"
                                                        "    Top: 193\n"
                                                        "    ClientWidth: 357\n"
                                                        "    ClientHeight: 123\n"
                                                        "    BorderIcons: [biSystemMenu]\n"
                                                        "    BorderStyle: bsSingle\n"
                                                        "    Position: poMainFormCenter\n"
                                                        "}\n"));
    }

    // Shows the form, its frame announced when the row says, and waits
    // until the form has heard all there is to hear.
    void Open(TForm &form, Announced announced, QMargins frame)
    {
        if (announced == Announced::BeforeTheMap)
            Desktop.Announce(*form.Widget(), frame);
        form.Show();
        QCoreApplication::processEvents();
        if (announced == Announced::AtTheMap)
            Desktop.Announce(*form.Widget(), frame);
        QCoreApplication::processEvents();
    }

    FakeFrameSource Desktop;
    std::unique_ptr<TPlacedMainForm> Main;
    std::unique_ptr<TPlacedDialog> Dialog;

private:
    template <class TFormClass>
    std::unique_ptr<TFormClass> load(const std::optional<TWindowGeometry> &userGeometry, const QString &text)
    {
        auto form = std::make_unique<TFormClass>(nullptr);
        form->AttachToApplication(m_mainForm, [] {});
        if (userGeometry)
            form->TakeWindowGeometry(*userGeometry);
        LoadFormText(*form, text);
        return form;
    }

    TForm *m_main = nullptr;
    const TReadProperty<TForm *> m_mainForm{[this] { return m_main; }};
};

QRect outer(const TForm &form)
{
    return {form.Left, form.Top, form.Width, form.Height};
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void outerFromClientAndFrame_data();
    void outerFromClientAndFrame();
    void centredOver_data();
    void centredOver();
    void keptOnScreen_data();
    void keptOnScreen();

    void formsOpenInPlace_data();
    void formsOpenInPlace();
    void dialogOpensAgainWhereItWasLeft_data();
    void dialogOpensAgainWhereItWasLeft();
    void aTiledMainWindowStaysWhereTheWindowManagerPutIt();
    void aLaterFrameChangeResizesNothing();
    void theMainWindowOpensAtTheUsersGeometry_data();
    void theMainWindowOpensAtTheUsersGeometry();
};

void TestWindowPlacement::outerFromClientAndFrame_data()
{
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<QRect>("outer");

    QTest::newRow("no frame") << QRect(199, 160, 461, 299) << QMargins() << QRect(199, 160, 461, 299);
    // openbox: 1 px sides and bottom, a 20 px title bar.
    QTest::newRow("openbox") << QRect(251, 257, 357, 123) << QMargins(1, 20, 1, 1) << QRect(250, 237, 359, 144);
    // metacity and mutter: a title bar only.
    QTest::newRow("metacity") << QRect(251, 266, 357, 123) << QMargins(0, 37, 0, 0) << QRect(251, 229, 357, 160);
    // xfwm4: 5 px borders all round.
    QTest::newRow("xfwm4") << QRect(251, 260, 357, 123) << QMargins(5, 29, 5, 5) << QRect(246, 231, 367, 157);
}

void TestWindowPlacement::outerFromClientAndFrame()
{
    QFETCH(QRect, client);
    QFETCH(QMargins, frame);
    QFETCH(QRect, outer);
    QCOMPARE(TWindowPlacement::Outer(client, frame), outer);
    QCOMPARE(TWindowPlacement::Client(outer, frame), client);
}

void TestWindowPlacement::centredOver_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("openbox dialog over the main window") // 199 + 102 / 2, 160 + 155 / 2
        << QSize(359, 144) << QRect(199, 160, 461, 299) << QPoint(250, 237);
    QTest::newRow("odd differences round down") // 199 + 105 / 2, 160 + 177 / 2
        << QSize(356, 122) << QRect(199, 160, 461, 299) << QPoint(251, 248);
    QTest::newRow("same size") << QSize(461, 299) << QRect(199, 160, 461, 299) << QPoint(199, 160);
    QTest::newRow("bigger than the window under it, rounding toward zero") // 199 - 139 / 2, 160 - 101 / 2
        << QSize(600, 400) << QRect(199, 160, 461, 299) << QPoint(130, 110);
    QTest::newRow("over a window at the origin") << QSize(357, 123) << QRect(0, 0, 461, 299) << QPoint(52, 88);
    // Centred, these would start left of or above the screen's origin.
    QTest::newRow("bigger, at the origin") << QSize(600, 400) << QRect(0, 0, 461, 299) << QPoint(0, 0);
    QTest::newRow("over a window off the top left") // -300 + 52, -200 + 88
        << QSize(357, 123) << QRect(-300, -200, 461, 299) << QPoint(0, 0);
}

void TestWindowPlacement::centredOver()
{
    QFETCH(QSize, size);
    QFETCH(QRect, over);
    QFETCH(QPoint, expected);
    const QPoint placed = TWindowPlacement::CentredOver(size, over);
    QCOMPARE(placed, expected);
    // Away from the origin the rounding never depends on where the windows
    // are.
    if (placed.x() > 0 && placed.y() > 0)
        QCOMPARE(TWindowPlacement::CentredOver(size, over.translated(37, 41)), placed + QPoint(37, 41));
}

void TestWindowPlacement::keptOnScreen_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");

    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("inside stays") << QRect(250, 237, 359, 144) << screen << QPoint(250, 237);
    QTest::newRow("touching the edges stays") << QRect(665, 624, 359, 144) << screen << QPoint(665, 624);
    QTest::newRow("past the right edge") << QRect(900, 237, 359, 144) << screen << QPoint(665, 237); // 1024 - 359
    QTest::newRow("past the bottom edge") << QRect(250, 700, 359, 144) << screen << QPoint(250, 624); // 768 - 144
    QTest::newRow("past both") << QRect(900, 700, 359, 144) << screen << QPoint(665, 624);
    QTest::newRow("above a panel at the top") << QRect(250, 10, 359, 144) << QRect(0, 30, 1024, 738) << QPoint(250, 30);
    QTest::newRow("left of a panel at the left")
        << QRect(20, 237, 359, 144) << QRect(48, 0, 976, 768) << QPoint(48, 237);
    // Too big for the screen: the title bar stays reachable.
    QTest::newRow("bigger than the screen") << QRect(100, 100, 1200, 900) << screen << QPoint(0, 0);
    QTest::newRow("on a second screen") << QRect(2000, 237, 359, 144) << QRect(1024, 0, 1280, 1024)
                                        << QPoint(1945, 237); // 1024 + 1280 - 359
}

void TestWindowPlacement::keptOnScreen()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    const QPoint kept = TWindowPlacement::KeptOnScreen(outer, available);
    QCOMPARE(kept, expected);
    if (outer.width() <= available.width() && outer.height() <= available.height())
        QVERIFY(available.contains(QRect(kept, outer.size())));
}

void TestWindowPlacement::formsOpenInPlace_data()
{
    QTest::addColumn<QPoint>("mainAt"); // the main window's designed top left corner
    QTest::addColumn<QPoint>("mainMovedTo"); // where its program moves it once shown; null for nowhere
    QTest::addColumn<Announced>("announced"); // when both frames are announced
    QTest::addColumn<QMargins>("mainFrame");
    QTest::addColumn<QMargins>("dialogFrame");
    QTest::addColumn<QRect>("mainInside");
    QTest::addColumn<QRect>("dialogInside");
    QTest::addColumn<int>("dialogPlaces"); // the places the dialog takes on screen

    const QPoint designed(199, 160);
    // The dialog's outer 359x144 centred over 199,160,461,299: 199 + 102 / 2, 160 + 155 / 2.
    QTest::newRow("frame announced before the map (openbox)")
        << designed << QPoint() << Announced::BeforeTheMap << openboxFrame << openboxFrame << QRect(200, 180, 459, 278)
        << QRect(251, 257, 357, 123) << 1;
    // The dialog is placed with the main window's frame, which is its own.
    // Outer 365x153: 199 + 96 / 2, 160 + 146 / 2, then the frame's side and title bar.
    QTest::newRow("frame announced only at the map (kwin)")
        << designed << QPoint() << Announced::AtTheMap << kwinFrame << kwinFrame << QRect(203, 186, 453, 269)
        << QRect(251, 259, 357, 123) << 1;
    // Centred by the insides, the only sizes there are: 199 + 104 / 2, 160 + 176 / 2.
    QTest::newRow("frame never announced (fluxbox)")
        << designed << QPoint() << Announced::Never << openboxFrame << openboxFrame << QRect(199, 160, 461, 299)
        << QRect(251, 248, 357, 123) << 1;
    // Placed with the main window's frame first, then once with its own:
    // outer 367x157 at 199 + 94 / 2, 160 + 142 / 2.
    QTest::newRow("a guessed frame that turns out wrong, corrected once")
        << designed << QPoint() << Announced::AtTheMap << openboxFrame << xfwm4Frame << QRect(200, 180, 459, 278)
        << QRect(251, 260, 357, 123) << 2;

    // The main window designed past the screen's right and bottom edges
    // comes up against them, at its designed size.
    const QRect screen = available();
    const QPoint mainKept(screen.right() + 1 - 461, screen.bottom() + 1 - 299);
    QTest::newRow("main window at the right and bottom screen edges")
        << QPoint(screen.right() - 200, screen.bottom() - 100) << QPoint() << Announced::BeforeTheMap << openboxFrame
        << openboxFrame << QRect(mainKept + QPoint(1, 20), QSize(459, 278))
        << QRect(mainKept + QPoint(51 + 1, 77 + 20), QSize(357, 123)) << 1;
    // Centred over a main window moved half off the screen, the dialog
    // would be too: it is kept against the edges, frame and all.
    const QPoint dialogKept(screen.right() + 1 - 359, screen.bottom() + 1 - 144);
    QTest::newRow("dialog at the right and bottom screen edges")
        << designed << QPoint(screen.right() - 230, screen.bottom() - 150) << Announced::BeforeTheMap << openboxFrame
        << openboxFrame << QRect(QPoint(screen.right() - 230, screen.bottom() - 150) + QPoint(1, 20), QSize(459, 278))
        << QRect(dialogKept + QPoint(1, 20), QSize(357, 123)) << 1;
}

void TestWindowPlacement::formsOpenInPlace()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QPoint, mainMovedTo);
    QFETCH(Announced, announced);
    QFETCH(QMargins, mainFrame);
    QFETCH(QMargins, dialogFrame);
    QFETCH(QRect, mainInside);
    QFETCH(QRect, dialogInside);
    QFETCH(int, dialogPlaces);

    TwoForms forms(mainAt);
    forms.Open(*forms.Main, announced, mainFrame);
    if (!mainMovedTo.isNull()) {
        forms.Main->Left = mainMovedTo.x();
        forms.Main->Top = mainMovedTo.y();
    }
    QCOMPARE(forms.Main->Widget()->geometry(), mainInside);

    PlacesSeen places(*forms.Dialog->Widget());
    forms.Open(*forms.Dialog, announced, dialogFrame);
    QCOMPARE(forms.Dialog->Widget()->geometry(), dialogInside);
    QCOMPARE(places.Places.size(), dialogPlaces);
    QCOMPARE(places.Places.last(), dialogInside.topLeft());
    if (mainMovedTo.isNull())
        QVERIFY(available().contains(outer(*forms.Main)));
    QVERIFY(available().contains(outer(*forms.Dialog)));
}

void TestWindowPlacement::dialogOpensAgainWhereItWasLeft_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("userMovedTo"); // the dialog's inside; null where it stays
    QTest::addColumn<QPoint>("hiddenMovedBy"); // where the window manager moves it once hidden
    QTest::addColumn<int>("mainMovedBy"); // the main window, between the runs

    QTest::newRow("reopened where the user moved it") << openboxFrame << QPoint(40, 380) << QPoint() << 0;
    // These window managers put an unframed window where its frame was.
    QTest::newRow("hidden window left where its frame was (metacity, mutter)")
        << metacityFrame << QPoint() << QPoint(0, -37) << 0;
    QTest::newRow("reopened where it was, not centred over the main window again")
        << openboxFrame << QPoint() << QPoint() << 100;
}

void TestWindowPlacement::dialogOpensAgainWhereItWasLeft()
{
    QFETCH(QMargins, frame);
    QFETCH(QPoint, userMovedTo);
    QFETCH(QPoint, hiddenMovedBy);
    QFETCH(int, mainMovedBy);

    TwoForms forms;
    forms.Open(*forms.Main, Announced::BeforeTheMap, frame);
    forms.Open(*forms.Dialog, Announced::BeforeTheMap, frame);
    QWidget &dialog = *forms.Dialog->Widget();
    const QPoint opened = dialog.geometry().topLeft();
    // Qt's idea of the inside's place, as the window system reports it.
    const auto moveInside = [&dialog](QPoint to) { dialog.setGeometry(QRect(to, dialog.size())); };
    if (!userMovedTo.isNull())
        moveInside(userMovedTo);
    const QPoint leftAt = dialog.geometry().topLeft();

    forms.Dialog->Close();
    QVERIFY(!dialog.isVisible());
    moveInside(leftAt + hiddenMovedBy);
    forms.Main->Left = forms.Main->Left + mainMovedBy;
    forms.Open(*forms.Dialog, Announced::Never, frame);

    QCOMPARE(dialog.geometry().topLeft(), leftAt);
    QCOMPARE(dialog.size(), QSize(357, 123));
    // Told to the window system too, before the window is mapped, at each
    // show.
    QCOMPARE(forms.Desktop.PlacedHidden(dialog), (QList<QPoint>{opened, leftAt}));
}

// A tiling window manager fills its tile with the main window, of its own
// size and at its own place, before it announces the frame: the form stays
// where it was put, and counts its outer rectangle from there.
void TestWindowPlacement::aTiledMainWindowStaysWhereTheWindowManagerPutIt()
{
    const QMargins i3Frame(2, 18, 2, 2);
    TwoForms forms;
    forms.Open(*forms.Main, Announced::Never, i3Frame);
    QWidget &main = *forms.Main->Widget();
    const QRect tiled(2, 18, 1020, 728);
    main.setGeometry(tiled); // Qt's idea of it, as the window system reports it
    forms.Desktop.Announce(main, i3Frame);
    QCoreApplication::processEvents();

    QCOMPARE(main.geometry(), tiled);
    QCOMPARE(outer(*forms.Main), QRect(0, 0, 1024, 748));
}

// Another theme, or a frame dropped: the window manager's business. Neither
// window changes its place or its size for it.
void TestWindowPlacement::aLaterFrameChangeResizesNothing()
{
    TwoForms forms;
    forms.Open(*forms.Main, Announced::AtTheMap, openboxFrame);
    forms.Open(*forms.Dialog, Announced::AtTheMap, openboxFrame);
    const QRect main = forms.Main->Widget()->geometry();
    const QRect dialog = forms.Dialog->Widget()->geometry();

    forms.Desktop.Announce(*forms.Main->Widget(), xfwm4Frame);
    forms.Desktop.Announce(*forms.Dialog->Widget(), xfwm4Frame);
    QCoreApplication::processEvents();

    QCOMPARE(forms.Main->Widget()->geometry(), main);
    QCOMPARE(forms.Dialog->Widget()->geometry(), dialog);
}

void TestWindowPlacement::theMainWindowOpensAtTheUsersGeometry_data()
{
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<Announced>("announced");
    QTest::addColumn<QRect>("inside");

    // The size is the inside's, the place the frame's top left corner.
    QTest::newRow("frame announced before the map (openbox)")
        << "300x200+400+100" << Announced::BeforeTheMap << QRect(401, 120, 300, 200);
    QTest::newRow("frame announced only at the map (kwin)")
        << "300x200+400+100" << Announced::AtTheMap << QRect(404, 126, 300, 200);
    QTest::newRow("frame never announced") << "300x200+400+100" << Announced::Never << QRect(400, 100, 300, 200);
    // The designed outer 461x299 less the frame, at the place asked for.
    QTest::newRow("place alone") << "+50+60" << Announced::AtTheMap << QRect(54, 86, 453, 269);
    // The designed place, the frame's corner at 199,160.
    QTest::newRow("size alone") << "500x300" << Announced::AtTheMap << QRect(203, 186, 500, 300);
    // As a designed place is, one that the window would not fit at is
    // moved inside the screen's free area.
    const QRect screen = available();
    QTest::newRow("past the screen's right edge")
        << QString::asprintf("300x200+%d+100", screen.right()) << Announced::BeforeTheMap
        << QRect(screen.right() + 1 - 302 + 1, 120, 300, 200);
}

void TestWindowPlacement::theMainWindowOpensAtTheUsersGeometry()
{
    QFETCH(QString, geometry);
    QFETCH(Announced, announced);
    QFETCH(QRect, inside);
    const QMargins frame = announced == Announced::AtTheMap ? kwinFrame : openboxFrame;

    const std::optional<TWindowGeometry> asked = TWindowGeometry::FromArgument(geometry);
    QVERIFY(asked);
    TwoForms forms(QPoint(199, 160), asked);
    // Loaded at the user's size, before its window is made or shown: a
    // window made at the designed size and changed before its map is mapped
    // at the designed one by a window manager that takes the change late.
    if (asked->Width(0, QWIDGETSIZE_MAX))
        QCOMPARE(forms.Main->Widget()->size(), inside.size());
    forms.Open(*forms.Main, announced, frame);
    QCOMPARE(forms.Main->Widget()->geometry(), inside);
}

WAITFORM_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
