#ifndef FORMKIT_PUBLISHED_H
#define FORMKIT_PUBLISHED_H

#include "formkit/forms/controlclass.h"

#include <QAnyStringView>
#include <QString>

#include <any>
#include <functional>
#include <map>
#include <typeindex>
#include <utility>

class TComponent;
class TForm;
class TObject;

// The members of a form class that its resource may name: the components it
// fills in and the event handlers it binds. C++ has no reflection, so each
// form class lists them once, in its static Publish function. A form may
// also bring control classes of its own, beyond the layer's. The names come
// as the caller spells them, mostly literals, and become strings only here.
class TPublishedTable
{
public:
    // Stores the component in its member; false when it is of another class.
    using ComponentBinder = std::function<bool(TForm &, TComponent *)>;

    // A handler of the form: the event type it makes, and how to make one
    // bound to a given form, held in std::any.
    struct HandlerBinder
    {
        std::type_index Event;
        std::function<std::any(TForm &)> Bind;
    };

    const std::map<QString, ComponentBinder> &Components() const { return m_components; }
    const HandlerBinder *FindHandler(const QString &name) const;
    const TControlClass *FindControlClass(const QString &className) const;

protected:
    std::map<QString, ComponentBinder> m_components;
    std::map<QString, HandlerBinder> m_handlers;
    std::map<QString, TControlClass> m_controlClasses;
};

template <class TFormClass>
class TPublished : public TPublishedTable
{
public:
    template <class TComponentClass>
    void Component(QAnyStringView name, TComponentClass *TFormClass::*member)
    {
        m_components[name.toString()] = [member](TForm &form, TComponent *component) {
            auto *typed = dynamic_cast<TComponentClass *>(component);
            if (!typed)
                return false;
            static_cast<TFormClass &>(form).*member = typed;
            return true;
        };
    }

    // Any handler taking the sender and the event's own arguments; it binds
    // to an event of the same arguments.
    template <class... TArguments>
    void Handler(QAnyStringView name, void (TFormClass::*method)(TObject *, TArguments...))
    {
        using TEvent = std::function<void(TObject *, TArguments...)>;
        auto bind = [method](TForm &form) -> std::any {
            auto &target = static_cast<TFormClass &>(form);
            return TEvent([&target, method](TObject *Sender, TArguments... arguments) {
                (target.*method)(Sender, std::forward<TArguments>(arguments)...);
            });
        };
        m_handlers.insert_or_assign(name.toString(), HandlerBinder{typeid(TEvent), std::move(bind)});
    }

    // A control class that this form's resource may create by the name.
    template <class TControlType>
    void ControlClass(QAnyStringView className)
    {
        m_controlClasses.insert_or_assign(className.toString(), TControlClass::Of<TControlType>());
    }
};

#endif
