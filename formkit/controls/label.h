#ifndef FORMKIT_LABEL_H
#define FORMKIT_LABEL_H

#include "formkit/controls/control.h"

class QLabel;

// A line of text that sizes itself to fit what it shows.
class TLabel : public TControl
{
public:
    explicit TLabel(TComponent *AOwner);

    TProperty<QString> Caption;

    static const TPropertyTable<TLabel> &Properties();

    // The width the stored layout gives the label: that of its text in the
    // font the layout was drawn with, since the label sizes itself to fit.
    // 0 when the layout gives none.
    int DesignWidth() const { return m_designWidth; }

protected:
    void Loaded() override;

private:
    QLabel *Label() const;
    void FitFontToDesign();
    void AdjustSize();
    void TellDescriptionChanged();

    int m_designWidth = 0;
    // The caption as the stored layout gives it, before any translation:
    // the text that the design width was measured on.
    QString m_designCaption;
};

#endif
