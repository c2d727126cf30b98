#include "formkit/forms/form.h"
#include "formkit/core/exceptionsink.h"
#include "formkit/forms/dialogwindow.h"
#include "formkit/forms/firstpaintwatcher.h"
#include "formkit/forms/formaccessible.h"
#include "formkit/forms/formwindow.h"
#include "formkit/forms/framesource.h"
#include "formkit/forms/windowgeometry.h"
#include "formkit/forms/windowplacement.h"

#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

TForm::TForm(TComponent *AOwner)
    : TWinControl(AOwner, [this] { return MakeWindow(); }),
      Caption([this] { return Widget()->windowTitle(); },
              [this](const QString &caption) { Widget()->setWindowTitle(caption); }),
      ClientWidth([this] { return Widget()->width(); },
                  [this](int width) {
                      m_placement.ClientWidthAsked();
                      ResizeClient({width, Widget()->height()});
                  }),
      ClientHeight([this] { return Widget()->height(); },
                   [this](int height) {
                       m_placement.ClientHeightAsked();
                       ResizeClient({Widget()->width(), height});
                   }),
      m_frames(TFrameSource::Current())
{
    TFormAccessible::Install();
}

void TForm::AttachToApplication(const TReadProperty<TForm *> &mainForm, std::function<void()> terminate)
{
    m_applicationMainForm = &mainForm;
    m_terminateApplication = std::move(terminate);
    Widget(); // made now that the form knows what it is
}

// Forms after the first are the main window's dialogs.
QWidget *TForm::MakeWindow()
{
    const TForm *main = MainFormOfApplication();
    m_dialog = main && main != this;
    const auto closeRequested = [this] { CloseRequested(); };
    if (m_dialog)
        return new TDialogWindow(closeRequested);
    return new TFormWindow(closeRequested);
}

// Taken before the form is loaded, the geometry is applied before its window
// is made, which is then made at it. A window made at the designed bounds and
// changed before its map may be mapped at the designed ones all the same, by
// a window manager that takes the change late.
void TForm::TakeWindowGeometry(const TWindowGeometry &geometry)
{
    if (m_loaded)
        ApplyWindowGeometry(geometry);
    else
        m_windowGeometry = geometry;
}

void TForm::ApplyWindowGeometry(const TWindowGeometry &geometry)
{
    const QWidget &window = *Widget();
    if (const auto width = geometry.Width(window.minimumWidth(), window.maximumWidth()))
        ClientWidth = *width;
    if (const auto height = geometry.Height(window.minimumHeight(), window.maximumHeight()))
        ClientHeight = *height;
    if (!geometry.HasPlace())
        return;
    const QScreen *screen = window.screen();
    const QRect outer = BoundsRect();
    SetBoundsRect({geometry.OuterPlace(outer, screen ? screen->virtualGeometry() : QRect()), outer.size()});
}

TForm *TForm::MainFormOfApplication() const
{
    return m_applicationMainForm ? m_applicationMainForm->Value() : nullptr;
}

TForm *TForm::MainFormOfDialog() const
{
    return m_dialog ? MainFormOfApplication() : nullptr;
}

void TForm::Show()
{
    Restore();
    const bool firstShow = !m_placement.ShownBefore();
    Visible = true;
    // Asking to be activated waits for the X server's answer. A handler may
    // show a form twice (a run's completion shows the main window, then the
    // dialog's close handler shows it again), and the second request would
    // only repeat the first.
    if (m_broughtToFront)
        return;
    m_broughtToFront = true;
    const auto bringToFront = [this] {
        Widget()->raise();
        Widget()->activateWindow();
        QTimer::singleShot(0, Widget(), [this] { m_broughtToFront = false; });
    };
    // Asked between a new window's map and its first content, activation
    // would hold that content back by several waits for the X server: it
    // is asked once the content is out.
    if (firstShow)
        new TFirstPaintWatcher(*Widget(), Widget(), bringToFront);
    else
        bringToFront();
}

// A window manager may minimise a dialog's main window with it, or a main
// window's dialogs with it, and Qt maps a hidden window that was minimised
// minimised again: shown, the form would still be out of sight. A hidden
// form is simply shown unminimised. One on screen is restored through the
// window manager, which may bring its dialogs back with it: that is
// asked once the handler has run, so that a dialog it hides in the
// meantime (a run's completion) is gone by then and stays gone.
void TForm::Restore()
{
    const auto unminimise = [widget = Widget()] {
        const Qt::WindowStates state = widget->windowState();
        if (state & Qt::WindowMinimized)
            widget->setWindowState(state & ~Qt::WindowMinimized);
    };
    if (!Widget()->isVisible())
        unminimise();
    else if (Widget()->windowState() & Qt::WindowMinimized)
        QTimer::singleShot(0, Widget(), unminimise);
}

void TForm::Close()
{
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    if (MainFormOfApplication() == this && m_terminateApplication)
        m_terminateApplication();
    Visible = false;
}

const TPropertyTable<TForm> &TForm::Properties()
{
    using Reader = const TPropertyReader &;
    static const auto table =
        TPropertyTable<TForm>(TWinControl::Properties())
            .AddText("Caption", &TForm::Caption)
            .Add("ClientWidth", &TForm::ClientWidth)
            .Add("ClientHeight", &TForm::ClientHeight)
            .Add("OnClose", &TForm::OnClose)
            .AddParts(
                "Font", +[](TForm &form) -> TFont & { return form.m_font; }, TFont::Properties())
            .Add("Color",
                 [](TForm &form, const TFormProperty &property, Reader reader) {
                     form.m_color = reader.Constant<QPalette::ColorRole>(
                         property, {{"clBtnFace", QPalette::Window}, {"clWindow", QPalette::Base}});
                 })
            .Add("BorderStyle",
                 [](TForm &form, const TFormProperty &property, Reader reader) {
                     form.m_borderStyle = reader.Constant<BorderStyle>(
                         property, {{"bsSizeable", BorderStyle::Sizeable}, {"bsSingle", BorderStyle::Single}});
                 })
            .Add("BorderIcons",
                 [](TForm &form, const TFormProperty &property, Reader reader) {
                     const QStringList icons = reader.Set(
                         property,
                         {QStringLiteral("biSystemMenu"), QStringLiteral("biMinimize"), QStringLiteral("biMaximize")});
                     form.m_systemMenu = icons.contains(u"biSystemMenu");
                     form.m_minimizeBox = icons.contains(u"biMinimize");
                     form.m_maximizeBox = icons.contains(u"biMaximize");
                 })
            .Add("Position",
                 [](TForm &form, const TFormProperty &property, Reader reader) {
                     form.m_position = reader.Constant<Position>(
                         property,
                         {{"poDesigned", Position::Designed}, {"poMainFormCenter", Position::MainFormCenter}});
                 })
            // Qt measures in device-independent pixels, 96 to the inch, and
            // scales them to the screen: a layout drawn at 96 needs nothing more.
            .Add("PixelsPerInch",
                 [](TForm &, const TFormProperty &property, Reader reader) {
                     if (reader.Integer(property) != 96)
                         reader.Fail(property, QStringLiteral("layouts are drawn at 96 pixels per inch"));
                 })
            // The height the designer's font had; the font found here decides.
            .Add("TextHeight", [](TForm &, const TFormProperty &property, Reader reader) {
                if (reader.Integer(property) <= 0)
                    reader.Fail(property, QStringLiteral("a text height is above 0"));
            });
    return table;
}

void TForm::FinishLoading(std::function<void()> finish)
{
    const TForm *main = MainFormOfDialog();
    if (!main || main->m_placement.ShownBefore()) {
        finish();
        return;
    }
    m_heldLoading = std::move(finish);
    // Run from the event loop, which nothing thrown may cross.
    new TFirstPaintWatcher(*main->Widget(), Widget(), [this] { RunGuarded([this] { FinishHeldLoading(); }); });
}

void TForm::FinishHeldLoading()
{
    if (const std::function<void()> finish = std::exchange(m_heldLoading, {}))
        finish();
}

void TForm::Loaded()
{
    Widget()->setFont(m_font.ToQFont());
    Widget()->setForegroundRole(m_font.ColorRole());
    Widget()->setBackgroundRole(m_color);
    Widget()->setAutoFillBackground(true);
    ApplyWindowFlags();
    ArrangeTabOrder();
    m_loaded = true;
    if (const std::optional<TWindowGeometry> geometry = std::exchange(m_windowGeometry, std::nullopt))
        ApplyWindowGeometry(*geometry);
    // Asked now, the desktop's answer comes while the program starts up,
    // long before the form is first shown.
    m_frames.Watch(*Widget(), [this](QMargins frame) { FrameChanged(frame); });
}

QRect TForm::BoundsRect() const
{
    return OuterBounds(FrameMargins());
}

void TForm::SetBoundsRect(QRect bounds)
{
    m_placement.BoundsAsked(bounds, BoundsRect());
    Place(TPlacementState::Placing::AskedBounds);
}

void TForm::SetVisible(bool visible)
{
    if (visible && !Widget()->isVisible()) {
        FinishHeldLoading();
        if (const TForm *main = MainFormOfDialog()) {
            Widget()->winId();
            Widget()->windowHandle()->setTransientParent(main->Widget()->windowHandle());
        }
        Place(m_placement.Showing());
        m_frames.PlaceHidden(*Widget(), Widget()->geometry().topLeft());
        m_placement.Shown();
    }
    if (!visible && Widget()->isVisible())
        m_placement.Hidden(Widget()->geometry().topLeft());
    TWinControl::SetVisible(visible);
}

void TForm::SetEnabled(bool enabled)
{
    // Qt takes the focus from the controls of a window it disables and does
    // not give it back, so a form that was disabled while it was the active
    // window would come back deaf to the keyboard. The form hands the focus
    // back to the control that had it.
    if (!enabled && Widget()->isEnabled())
        m_activeControl = Widget()->focusWidget();
    TWinControl::SetEnabled(enabled);
    if (enabled && m_activeControl && !Widget()->focusWidget() && m_activeControl->isEnabled())
        m_activeControl->setFocus(Qt::OtherFocusReason);
}

void TForm::CloseRequested()
{
    // Qt hands the window manager's close request even to a disabled window;
    // a disabled form takes no commands, that one included.
    if (!Enabled)
        return;
    RunGuarded([this] { Close(); });
}

void TForm::FrameChanged(QMargins frame)
{
    if (const std::optional<TPlacementState::Placing> placing = m_placement.FrameLearned(frame, Widget()->size()))
        Place(*placing);
}

std::optional<QMargins> TForm::KnownFrame() const
{
    return m_frames.Frame(*Widget());
}

QMargins TForm::FrameMargins() const
{
    if (const auto frame = KnownFrame())
        return *frame;
    return GuessedFrame();
}

// Not known yet: the best guess is the frame of a form that has one.
QMargins TForm::GuessedFrame() const
{
    if (const TForm *main = MainFormOfDialog()) {
        if (const auto frame = main->KnownFrame())
            return *frame;
    }
    return {};
}

QRect TForm::OuterBounds(QMargins frame) const
{
    return m_placement.Asked(TWindowPlacement::Outer(Widget()->geometry(), frame));
}

// The inside is placed, not the frame: Qt places a top-level window's frame
// by the frame it knows, which is none before the window is on screen, and
// window managers take the requested place of a window not yet framed in
// different ways. The inside's place, with the frame known or guessed, means
// the same to all of them.
void TForm::Place(TPlacementState::Placing placing)
{
    const bool firstShow = placing == TPlacementState::Placing::FirstShow;
    // Read once: the frame's news may arrive between two reads, and what was
    // asked for must not be dropped unless applied with it.
    const std::optional<QMargins> known = KnownFrame();
    TWindowPlacement::Known now;
    now.frame = known ? *known : GuessedFrame();
    now.designed = OuterBounds(now.frame);
    now.firstShow = firstShow;
    if (placing == TPlacementState::Placing::Reshow)
        now.leftAt = m_placement.LeftAt();
    const TForm *main = MainFormOfDialog();
    if (m_position == Position::MainFormCenter && main)
        now.centreOver = main->BoundsRect();
    if (const QScreen *screen = (main ? main : this)->Widget()->screen())
        now.available = screen->availableGeometry();

    const QRect client = TWindowPlacement::Place(now);
    if (m_borderStyle == BorderStyle::Single && client.size() != Widget()->size())
        ResizeClient(client.size()); // a fixed size moves its bounds first
    // The place and the size go out together, in one request: on screen,
    // each is answered by a notice of the window's new geometry, for which
    // Qt waits on the X server to read the frame again.
    const QRect placed(client.topLeft(), client.size().expandedTo({0, 0}));
    if (placed != Widget()->geometry())
        Widget()->setGeometry(placed);

    if (known)
        m_placement.PlacedWithFrame(placing);
    else if (firstShow)
        m_placement.OpenedWithGuess(TWindowPlacement::Outer(placed, now.frame).topLeft(), now.frame, placed.size());
}

void TForm::ResizeClient(QSize size)
{
    const QSize client = size.expandedTo({0, 0});
    if (m_borderStyle == BorderStyle::Single)
        Widget()->setFixedSize(client);
    else
        Widget()->resize(client);
}

void TForm::ApplyWindowFlags()
{
    if (m_borderStyle == BorderStyle::Single)
        Widget()->setFixedSize(Widget()->size());
    // The desktop keeps dialogs above their main window and gives them no
    // task bar entry of their own.
    if (!m_dialog && m_systemMenu && m_minimizeBox && m_maximizeBox)
        return; // the desktop's usual frame
    Qt::WindowFlags flags = (m_dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximizeBox && m_borderStyle == BorderStyle::Sizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    Widget()->setWindowFlags(flags);
}
