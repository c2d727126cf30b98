#include "form.h"
#include "exceptionsink.h"
#include "formwindow.h"
#include "label.h"
#include "windowplacement.h"

#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

TForm::TForm(TComponent *AOwner)
    : TWinControl(AOwner, new TFormWindow(*this)),
      Caption([this] { return Widget()->windowTitle(); },
              [this](const QString &caption) { Widget()->setWindowTitle(caption); }),
      ClientWidth([this] { return Widget()->width(); },
                  [this](int width) {
                      m_outerSize.setWidth(0);
                      ResizeClient({width, Widget()->height()});
                  }),
      ClientHeight([this] { return Widget()->height(); },
                   [this](int height) {
                       m_outerSize.setHeight(0);
                       ResizeClient({Widget()->width(), height});
                   })
{
}

void TForm::AttachToApplication(const TReadProperty<TForm *> &mainForm, std::function<void()> terminate)
{
    m_applicationMainForm = &mainForm;
    m_terminateApplication = std::move(terminate);
}

TForm *TForm::MainFormOfApplication() const
{
    return m_applicationMainForm ? m_applicationMainForm->Value() : nullptr;
}

// Forms after the first are the main window's dialogs.
bool TForm::IsDialog() const
{
    const TForm *main = MainFormOfApplication();
    return main && main != this;
}

void TForm::Show()
{
    Visible = true;
    // Asking to be activated waits for the X server's answer. A handler may
    // show a form twice (a run's completion shows the main window, then the
    // dialog's close handler shows it again), and the second request would
    // only repeat the first.
    if (m_broughtToFront)
        return;
    m_broughtToFront = true;
    Widget()->raise();
    Widget()->activateWindow();
    QTimer::singleShot(0, Widget(), [this] { m_broughtToFront = false; });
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
            .Add("Caption", &TForm::Caption)
            .Add("ClientWidth", &TForm::ClientWidth)
            .Add("ClientHeight", &TForm::ClientHeight)
            .Add("OnClose", &TForm::OnClose)
            .AddParts("Font", +[](TForm &form) -> TFont & { return form.m_font; }, TFont::Properties())
            .Add("Color",
                 [](TForm &form, const TFormProperty &property, Reader reader) {
                     form.m_color = reader.Constant<QPalette::ColorRole>(
                         property, {{"clBtnFace", QPalette::Button}, {"clWindow", QPalette::Base}});
                 })
            .Add("BorderStyle",
                 [](TForm &form, const TFormProperty &property, Reader reader) {
                     form.m_borderStyle = reader.Constant<BorderStyle>(
                         property, {{"bsSizeable", BorderStyle::Sizeable}, {"bsSingle", BorderStyle::Single}});
                 })
            .Add("BorderIcons",
                 [](TForm &form, const TFormProperty &property, Reader reader) {
                     const QStringList icons =
                         reader.Set(property, {QStringLiteral("biSystemMenu"), QStringLiteral("biMinimize"),
                                               QStringLiteral("biMaximize")});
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

void TForm::Loaded()
{
    FitFontToLayout();
    Widget()->setFont(m_font.ToQFont());
    Widget()->setForegroundRole(m_font.ColorRole());
    Widget()->setBackgroundRole(m_color);
    Widget()->setAutoFillBackground(true);
    ApplyWindowFlags();
    ArrangeTabOrder();
    // The window manager's answer comes while the program starts up, long
    // before the form is first shown.
    Window().RequestFrameExtents();
}

// A label that sizes itself to its text was stored at the width that the
// layout's own font gave the text. Where the face found here sets text wider
// or narrower (a substitute for a face this machine lacks), the form's font
// is stretched to match, so that the text keeps the room the layout gives it
// and labels drawn side by side do not run into each other.
void TForm::FitFontToLayout()
{
    const QFontMetrics metrics(m_font.ToQFont());
    int designed = 0;
    int measured = 0;
    for (const auto &component : Components()) {
        const auto *label = dynamic_cast<const TLabel *>(component.get());
        if (!label || label->DesignWidth() <= 0 || label->Caption.Value().isEmpty())
            continue;
        designed += label->DesignWidth();
        measured += metrics.horizontalAdvance(label->Caption);
    }
    if (designed <= 0 || measured <= 0)
        return;
    const int stretch = std::clamp((200 * designed + measured) / (2 * measured), 50, 200);
    // Within a few percent the difference is the rounding of the stored widths.
    if (std::abs(stretch - 100) > 2)
        m_font.SetStretch(stretch);
}

QRect TForm::BoundsRect() const
{
    QRect outer = TWindowPlacement::Outer(Widget()->geometry(), FrameMargins());
    if (m_outerPos)
        outer.moveTopLeft(*m_outerPos);
    return outer;
}

void TForm::SetBoundsRect(const QRect &bounds)
{
    const QRect current = BoundsRect();
    if (bounds.topLeft() != current.topLeft()) {
        m_outerPos = bounds.topLeft();
        m_leftAt.reset();
    }
    if (bounds.width() != current.width())
        m_outerSize.setWidth(bounds.width());
    if (bounds.height() != current.height())
        m_outerSize.setHeight(bounds.height());
    FitClientToOuterBounds();
}

void TForm::SetVisible(bool visible)
{
    if (visible && !Widget()->isVisible()) {
        if (IsDialog()) {
            Widget()->winId();
            Widget()->windowHandle()->setTransientParent(MainFormOfApplication()->Widget()->windowHandle());
        }
        FitClientToOuterBounds();
        if (!m_shownBefore && m_position == Position::MainFormCenter) {
            PlaceOverMainForm();
            m_placementPending = true;
        } else if (m_leftAt) {
            Widget()->setGeometry(QRect(*m_leftAt, Widget()->size()));
            Window().PlaceHidden(*m_leftAt);
        }
        m_shownBefore = true;
    }
    if (!visible && Widget()->isVisible()) {
        m_placementPending = false; // from now on the form stays where it is left
        // Some window managers (metacity, mutter) leave a hidden window where
        // its frame was, and would show it there again, one title bar higher:
        // the form puts it back itself.
        m_leftAt = Widget()->geometry().topLeft();
    }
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

void TForm::FrameChanged(const QMargins &frame)
{
    FitClientToOuterBounds();
    // Placed with a guessed frame: corrected once, when the real one is known.
    if (m_placementPending) {
        m_placementPending = false;
        if (frame != m_placedWithFrame)
            PlaceOverMainForm();
    }
}

const TFormWindow &TForm::Window() const
{
    return static_cast<const TFormWindow &>(*Widget());
}

TFormWindow &TForm::Window()
{
    return static_cast<TFormWindow &>(*Widget());
}

std::optional<QMargins> TForm::KnownFrame() const
{
    return Window().Frame();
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
    const TForm *main = MainFormOfApplication();
    if (main && main != this) {
        if (const auto frame = main->KnownFrame())
            return *frame;
    }
    return {};
}

void TForm::ResizeClient(const QSize &size)
{
    const QSize client(std::max(size.width(), 0), std::max(size.height(), 0));
    if (m_borderStyle == BorderStyle::Single)
        Widget()->setFixedSize(client);
    else
        Widget()->resize(client);
}

// The inside is placed, not the frame: Qt places a top-level window's frame
// by the frame it knows, which is none before the window is on screen, and
// window managers take the requested place of a window not yet framed in
// different ways. The inside's place, with the frame known or guessed, means
// the same to all of them.
void TForm::FitClientToOuterBounds()
{
    if (!m_outerPos && m_outerSize.isNull())
        return;
    // Read once: the window manager's answer may arrive between two reads,
    // and the outer bounds must not be dropped unless applied with it.
    const std::optional<QMargins> known = KnownFrame();
    const QMargins frame = known ? *known : GuessedFrame();
    QSize size = Widget()->size();
    if (m_outerSize.width() > 0)
        size.setWidth(m_outerSize.width() - frame.left() - frame.right());
    if (m_outerSize.height() > 0)
        size.setHeight(m_outerSize.height() - frame.top() - frame.bottom());
    if (size != Widget()->size())
        ResizeClient(size);
    if (m_outerPos) {
        const QRect client(*m_outerPos + QPoint(frame.left(), frame.top()), Widget()->size());
        if (client != Widget()->geometry())
            Widget()->setGeometry(client);
    }
    // From here on the frame is the window manager's business: a later
    // change of it (another theme, a frame dropped) leaves the window as it is.
    if (known) {
        m_outerPos.reset();
        m_outerSize = {};
    }
}

void TForm::PlaceOverMainForm()
{
    const TForm *main = MainFormOfApplication();
    if (!main || main == this)
        return;
    const QMargins frame = FrameMargins();
    QRect outer = TWindowPlacement::Outer(QRect(QPoint(), Widget()->size()), frame);
    outer.moveTopLeft(TWindowPlacement::CentredOver(outer.size(), main->BoundsRect()));
    if (const QScreen *screen = main->Widget()->screen())
        outer.moveTopLeft(TWindowPlacement::KeptOnScreen(outer, screen->availableGeometry()));
    m_placedWithFrame = frame;
    m_outerPos.reset();
    const QRect client = TWindowPlacement::Client(outer, frame);
    if (client != Widget()->geometry())
        Widget()->setGeometry(client);
}

void TForm::ApplyWindowFlags()
{
    if (m_borderStyle == BorderStyle::Single)
        Widget()->setFixedSize(Widget()->size());
    // Forms after the first are the main window's dialogs: the desktop keeps
    // them above it and gives them no task bar entry of their own.
    const bool dialog = IsDialog();
    if (!dialog && m_systemMenu && m_minimizeBox && m_maximizeBox)
        return; // the desktop's usual frame
    Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximizeBox && m_borderStyle == BorderStyle::Sizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    Widget()->setWindowFlags(flags);
}
