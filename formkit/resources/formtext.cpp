#include "formkit/resources/formtext.h"
#include "formkit/core/translation.h"

QString TFormText::ContextOf(const QString &formClass, const QString &component)
{
    return component.isEmpty() ? formClass : formClass + u'.' + component;
}

QString TFormText::Translated() const
{
    return TranslateText(Context.toUtf8().constData(), Source.toUtf8().constData(), Property.toUtf8().constData());
}
