#ifndef FORMKIT_PROPERTYREADER_H
#define FORMKIT_PROPERTYREADER_H

#include "formkit/resources/formresource.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <typeindex>
#include <utility>

// Reads the values of a form resource's properties, and turns away a value
// of the wrong kind with the resource, the line and the reason. The form
// loader is one; the classes that take properties know only this.
class TPropertyReader
{
public:
    TPropertyReader() = default;
    Q_DISABLE_COPY_MOVE(TPropertyReader)

    virtual int Integer(const TFormProperty &property) const = 0;
    virtual QString String(const TFormProperty &property) const = 0;
    // A string that the control shows: in the user's language where a
    // loaded catalogue has it (TFormText), as stored otherwise.
    virtual QString Text(const TFormProperty &property) const = 0;
    virtual QString Identifier(const TFormProperty &property) const = 0;
    virtual QStringList Set(const TFormProperty &property, const QStringList &allowed) const = 0;
    [[noreturn]] void Fail(const TFormProperty &property, const QString &what) const
    {
        Resource().Fail(property.Line, what);
    }

    bool Boolean(const TFormProperty &property) const
    {
        return Constant<bool>(property, {{"true", true}, {"false", false}});
    }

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

    // The form's published handler that the property names, bound to the
    // form, as an event of type TEvent (a std::function taking the sender
    // and the event's own arguments).
    template <typename TEvent>
    TEvent Event(const TFormProperty &property) const
    {
        return std::any_cast<TEvent>(Handler(property, typeid(TEvent)));
    }

    // A value of the type that the property holds: a number, a string, a
    // truth value or an event.
    template <typename T>
    T Read(const TFormProperty &property) const
    {
        if constexpr (std::is_same_v<T, int>)
            return Integer(property);
        else if constexpr (std::is_same_v<T, QString>)
            return String(property);
        else if constexpr (std::is_same_v<T, bool>)
            return Boolean(property);
        else
            return Event<T>(property);
    }

protected:
    ~TPropertyReader() = default;

    virtual const TFormResource &Resource() const = 0;

    // The handler bound to the form, as an "event" held in std::any; fails
    // when the form publishes none of that name taking those arguments.
    virtual std::any Handler(const TFormProperty &property, std::type_index event) const = 0;
};

#endif
