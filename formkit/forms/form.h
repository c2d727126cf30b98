#ifndef FORMKIT_FORM_H
#define FORMKIT_FORM_H

#include "formkit/controls/font.h"
#include "formkit/controls/wincontrol.h"
#include "formkit/core/events.h"
#include "formkit/forms/placementstate.h"
#include "formkit/forms/windowgeometry.h"

#include <QMargins>
#include <QPalette>
#include <QPointer>
#include <QSize>

#include <functional>
#include <optional>

class TFrameSource;

// A top-level window whose layout comes from the form resource named after
// its class in capitals (TMainForm reads TMAINFORM).
//
// Left, Top, Width and Height are the window's outer rectangle, frame
// included; ClientWidth and ClientHeight its inside. The frame is the
// desktop's: the form learns it from the platform's frame source, and until
// it knows, assumes the frame of the main form and corrects itself once
// when the real one arrives.
class TForm : public TWinControl
{
public:
    explicit TForm(TComponent *AOwner);

    TProperty<QString> Caption;
    TProperty<int> ClientWidth;
    TProperty<int> ClientHeight;
    TCloseEvent OnClose;

    // Makes the form visible to the user, restored if it was minimised, and
    // brings it to the front; shown again in the same handler, it asks the
    // window manager once.
    void Show();

    // Asks OnClose what to do (hide, unless it says otherwise) and does it;
    // closing the application's main form ends the application.
    void Close();

    static const TPropertyTable<TForm> &Properties();

    // Called by the loader with the step that ends its reading of the form:
    // the form's and its controls' Loaded, which measure text in the form's
    // font and ask the desktop for the window's frame. A dialog read before
    // the main form's first show holds it until the main form has drawn its
    // first content, or until the dialog itself is shown, whichever comes
    // first: a window that the user cannot see yet does not delay the one
    // that comes up. Every other form takes it at once.
    void FinishLoading(std::function<void()> finish);

    // Called by the application that creates the form, before anything asks
    // for the form's window: where the form learns which form is the main
    // one, and what ends the program when the main form closes. A form
    // attached while its application has a main form already is a dialog of
    // it, in a dialog window, that stays above the main form and opens over
    // it. A form that is not attached stands alone, in a window made at its
    // first need.
    void AttachToApplication(const TReadProperty<TForm *> &mainForm, std::function<void()> terminate);

    // Called by the application as it creates the main form: the size and
    // place that the user gave on the command line, in place of the
    // designed ones, as if the program had set ClientWidth, ClientHeight,
    // Left and Top once the form's resource is read. The form then opens as
    // it would at those, inside the screen's free area.
    void TakeWindowGeometry(const TWindowGeometry &geometry);

protected:
    void Loaded() override;
    QRect BoundsRect() const override;
    void SetBoundsRect(QRect bounds) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;

private:
    enum class BorderStyle { Sizeable, Single };
    enum class Position { Designed, MainFormCenter };

    // The application's main form; null for a form that stands alone.
    TForm *MainFormOfApplication() const;
    // The main form that this form is a dialog of; null for the main form
    // and a form that stands alone.
    TForm *MainFormOfDialog() const;
    // Decides whether the form is a dialog, and makes its window of the
    // class that says so.
    QWidget *MakeWindow();

    void CloseRequested();
    void FrameChanged(QMargins frame);
    // Takes a minimised form out of the minimised state.
    void Restore();

    void FinishHeldLoading();
    // The frame the window manager has given or announced, if any.
    std::optional<QMargins> KnownFrame() const;
    // The known frame, or the best guess at it.
    QMargins FrameMargins() const;
    QMargins GuessedFrame() const;
    // The outer rectangle as asked for, or as it is, with this frame.
    QRect OuterBounds(QMargins frame) const;
    // Places the form by what is known now: at the bounds asked for, or as
    // it opens for the first time, or again.
    void Place(TPlacementState::Placing placing);
    void ResizeClient(QSize size);
    void ApplyWindowGeometry(const TWindowGeometry &geometry);
    void ApplyWindowFlags();

    const TReadProperty<TForm *> *m_applicationMainForm = nullptr;
    // A dialog of the main form, as MakeWindow decided.
    bool m_dialog = false;
    std::function<void()> m_terminateApplication;
    TFrameSource &m_frames;

    TFont m_font;
    QPalette::ColorRole m_color = QPalette::Window;
    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    Position m_position = Position::Designed;
    bool m_systemMenu = true;
    bool m_minimizeBox = true;
    bool m_maximizeBox = true;

    TPlacementState m_placement;
    // Its resource read and its window made (Loaded).
    bool m_loaded = false;
    // The user's geometry, taken before the form was loaded.
    std::optional<TWindowGeometry> m_windowGeometry;
    // The end of the loading that a dialog holds, see FinishLoading.
    std::function<void()> m_heldLoading;
    // The control that had the keyboard focus when the form was disabled.
    QPointer<QWidget> m_activeControl;
    // Brought to the front in the handler that runs now.
    bool m_broughtToFront = false;
};

#endif
