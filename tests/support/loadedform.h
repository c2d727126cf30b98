#ifndef LOADEDFORM_H
#define LOADEDFORM_H

#include "formkit/core/exception.h"
#include "formkit/forms/form.h"
#include "formkit/forms/formloader.h"
#include "formkit/forms/published.h"
#include "formkit/resources/formresource.h"

#include <QString>

#include <memory>

// Builds "form" from the resource text as the application builds a form
// from its compiled-in resource: with the members and handlers that its
// class publishes, where it publishes any. What the loader refuses, it
// raises (an Exception with the resource, the line and the reason).
template <class TFormClass>
void LoadFormText(TFormClass &form, const QString &text)
{
    TPublished<TFormClass> published;
    if constexpr (requires { TFormClass::Publish(published); })
        TFormClass::Publish(published);
    const TFormResource resource = TFormResource::Parse(form.ClassName().toUpper(), text);
    TFormLoader(resource, published).Load(form);
}

// A new form of the class standing alone, built from its compiled-in
// resource, as the application builds it.
template <class TFormClass>
std::unique_ptr<TFormClass> FormFromResource()
{
    auto form = std::make_unique<TFormClass>(nullptr);
    TPublished<TFormClass> published;
    TFormClass::Publish(published);
    TFormLoader::LoadResource(*form, published);
    return form;
}

// A new form of the class standing alone, built from the resource text.
template <class TFormClass>
std::unique_ptr<TFormClass> FormFromText(const QString &text)
{
    auto form = std::make_unique<TFormClass>(nullptr);
    LoadFormText(*form, text);
    return form;
}

// What the loader says as it refuses the resource text for a form of the
// class; "(loaded)" where it builds the form.
template <class TFormClass>
QString RefusalOf(const QString &text)
{
    try {
        FormFromText<TFormClass>(text);
    } catch (const Exception &error) {
        return error.Message;
    }
    return QStringLiteral("(loaded)");
}

#endif
