#ifndef FORMKIT_FORM_H
#define FORMKIT_FORM_H

#include "events.h"
#include "font.h"
#include "wincontrol.h"

#include <QMargins>
#include <QPalette>
#include <QPointer>
#include <QSize>

#include <functional>

class TFormWindow;

// A top-level window whose layout comes from the form resource named after
// its class in capitals (TMainForm reads TMAINFORM).
//
// Left, Top, Width and Height are the window's outer rectangle, frame
// included; ClientWidth and ClientHeight its inside. Under a window manager
// the frame is known only once the window is on screen, so until then the
// form assumes the frame of a form already shown and corrects itself when
// the real one arrives.
class TForm : public TWinControl
{
public:
    explicit TForm(TComponent *AOwner);

    TProperty<QString> Caption;
    TProperty<int> ClientWidth;
    TProperty<int> ClientHeight;
    TCloseEvent OnClose;

    // Makes the form visible and brings it to the front.
    void Show();

    // Asks OnClose what to do (hide, unless it says otherwise) and does it;
    // closing the application's main form ends the application.
    void Close();

    static const TPropertyTable<TForm> &Properties();
    void Loaded() override;

    // Called by the application that creates the form, before its resource
    // is read: where the form learns which form is the main one (dialogs
    // stay above it and open over it), and what ends the program when the
    // main form closes. A form that is not attached stands alone.
    void AttachToApplication(const TReadProperty<TForm *> &mainForm, std::function<void()> terminate);

protected:
    QRect BoundsRect() const override;
    void SetBoundsRect(const QRect &bounds) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;

private:
    friend class TFormWindow;

    enum class BorderStyle { Sizeable, Single };
    enum class Position { Designed, MainFormCenter };

    // The application's main form; null for a form that stands alone.
    TForm *MainFormOfApplication() const;
    bool IsDialog() const;

    void CloseRequested();
    void FrameChanged(const QMargins &frame);

    void FitFontToLayout();
    QMargins FrameMargins() const;
    void ResizeClient(const QSize &size);
    void FitClientToOuterSize();
    void PlaceOverMainForm();
    void ApplyWindowFlags();

    const TReadProperty<TForm *> *m_applicationMainForm = nullptr;
    std::function<void()> m_terminateApplication;

    TFont m_font;
    QPalette::ColorRole m_color = QPalette::Button;
    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    Position m_position = Position::Designed;
    bool m_systemMenu = true;
    bool m_minimizeBox = true;
    bool m_maximizeBox = true;

    // The outer size asked for, per side, while the frame is not yet known;
    // zero where the client size was asked for instead.
    QSize m_outerSize;
    // The control that had the keyboard focus when the form was disabled.
    QPointer<QWidget> m_activeControl;
    bool m_shownBefore = false;
    bool m_placementPending = false;
};

#endif
