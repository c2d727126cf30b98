#ifndef FORMKIT_LABEL_H
#define FORMKIT_LABEL_H

#include "control.h"

class QLabel;

// A line of text that sizes itself to fit what it shows.
class TLabel : public TControl
{
public:
    explicit TLabel(TComponent *AOwner);

    TProperty<QString> Caption;

    void ReadProperty(const TFormProperty &property, const TFormLoader &loader) override;
    void Loaded() override;

private:
    QLabel *Label() const;
    void AdjustSize();
};

#endif
