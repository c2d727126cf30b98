#ifndef FORMKIT_FORM_H
#define FORMKIT_FORM_H

#include "events.h"
#include "font.h"
#include "wincontrol.h"

#include <QMargins>
#include <QPalette>
#include <QPointer>
#include <QSize>

class TFormWindow;
class TPublishedTable;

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

    // Reads the form's resource into it; the published table names the
    // members that its components and handlers bind to.
    void LoadResource(const TPublishedTable &published);

    void ReadProperty(const TFormProperty &property, const TFormLoader &loader) override;
    void Loaded() override;

protected:
    QRect BoundsRect() const override;
    void SetBoundsRect(const QRect &bounds) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;

private:
    friend class TFormWindow;

    enum class BorderStyle { Sizeable, Single };
    enum class Position { Designed, MainFormCenter };

    void CloseRequested();
    void FrameChanged(const QMargins &frame);

    void FitFontToLayout();
    QMargins FrameMargins() const;
    void ResizeClient(const QSize &size);
    void FitClientToOuterSize();
    void PlaceOverMainForm();
    void ApplyWindowFlags();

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
