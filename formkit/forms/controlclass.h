#ifndef FORMKIT_CONTROLCLASS_H
#define FORMKIT_CONTROLCLASS_H

#include "formkit/resources/propertyreader.h"

#include <functional>

class TControl;
class TForm;

// What a form resource needs to make a control of one class: how to create
// it inside its form, which owns it, the class's table of properties, and
// which of them are texts that the control shows.
struct TControlClass
{
    std::function<TControl *(TForm &)> Create;
    std::function<void(TControl &, const TFormProperty &, const TPropertyReader &)> ApplyProperty;
    std::function<bool(const QString &)> IsText;

    // For a control class with a constructor taking its owner and a static
    // Properties() table.
    template <class TControlType>
    static TControlClass Of()
    {
        return {[](TForm &form) -> TControl * { return new TControlType(&form); }, // owned by the form
                [](TControl &control, const TFormProperty &property, const TPropertyReader &reader) {
                    TControlType::Properties().Apply(static_cast<TControlType &>(control), property, reader);
                },
                [](const QString &name) { return TControlType::Properties().IsText(name); }};
    }
};

#endif
