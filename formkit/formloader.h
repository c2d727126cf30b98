#ifndef FORMKIT_FORMLOADER_H
#define FORMKIT_FORMLOADER_H

#include "events.h"
#include "formresource.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class TControl;
class TForm;
class TObject;
class TPublishedTable;

// Builds a form from its resource: applies the form's properties, creates its
// controls, binds each to the member of the same name and each event to the
// handler it names. Controls read their own properties through the typed
// accessors below, which reject a value with the resource, line and reason.
class TFormLoader
{
public:
    TFormLoader(const TFormResource &resource, const TPublishedTable &published);

    void Load(TForm &form);

    int Integer(const TFormProperty &property) const;
    QString String(const TFormProperty &property) const;
    bool Boolean(const TFormProperty &property) const;
    QStringList Set(const TFormProperty &property, const QStringList &allowed) const;
    TNotifyEvent NotifyEvent(const TFormProperty &property) const;
    TCloseEvent CloseEvent(const TFormProperty &property) const;

    template <typename T>
    T Constant(const TFormProperty &property, std::initializer_list<std::pair<const char *, T>> constants) const
    {
        const QString name = Identifier(property);
        for (const auto &[text, value] : constants) {
            if (name == QLatin1String(text))
                return value;
        }
        Fail(property, QStringLiteral("'%1' is not a value of %2").arg(name, property.Name));
    }

    [[noreturn]] void UnknownProperty(const TFormProperty &property, const TObject &object) const;
    [[noreturn]] void Fail(const TFormProperty &property, const QString &what) const;

private:
    QString Identifier(const TFormProperty &property) const;
    template <typename Binder>
    Binder FindHandler(const TFormProperty &property) const;
    void ApplyProperties(const TFormObject &object, TControl &control) const;
    void CreateControl(const TFormObject &object, TForm &form);

    const TFormResource &m_resource;
    const TPublishedTable &m_published;
    TForm *m_form = nullptr;
};

#endif
