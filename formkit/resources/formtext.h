#ifndef FORMKIT_FORMTEXT_H
#define FORMKIT_FORMTEXT_H

#include <QString>

// A text that a form resource gives a control to show (a caption, the name
// a screen reader speaks), as the catalogues know it: the form's class and
// the component it stands on ("TWaitForm.Button1", or "TWaitForm" for the
// form's own), the text as stored, and the property that holds it
// ("Caption"), which tells two texts of one component apart.
struct TFormText
{
    QString Context;
    QString Source;
    QString Property;
    int Line = 0;

    static QString ContextOf(const QString &formClass, const QString &component);

    // In the user's language, where a loaded catalogue has it; as stored
    // otherwise.
    QString Translated() const;
};

#endif
