#ifndef FORMKIT_PUBLISHED_H
#define FORMKIT_PUBLISHED_H

#include "events.h"

#include <QString>

#include <functional>
#include <map>
#include <variant>

class TComponent;
class TForm;

// The members of a form class that its resource may name: the components it
// fills in and the event handlers it binds. C++ has no reflection, so each
// form class lists them once, in its static Publish function.
class TPublishedTable
{
public:
    // Stores the component in its member; false when it is of another class.
    using ComponentBinder = std::function<bool(TForm &, TComponent *)>;
    using NotifyBinder = std::function<TNotifyEvent(TForm &)>;
    using CloseBinder = std::function<TCloseEvent(TForm &)>;
    using HandlerBinder = std::variant<NotifyBinder, CloseBinder>;

    const std::map<QString, ComponentBinder> &Components() const { return m_components; }
    const HandlerBinder *FindHandler(const QString &name) const;

protected:
    std::map<QString, ComponentBinder> m_components;
    std::map<QString, HandlerBinder> m_handlers;
};

template <class TFormClass>
class TPublished : public TPublishedTable
{
public:
    template <class TComponentClass>
    void Component(const QString &name, TComponentClass *TFormClass::*member)
    {
        m_components[name] = [member](TForm &form, TComponent *component) {
            auto *typed = dynamic_cast<TComponentClass *>(component);
            if (!typed)
                return false;
            static_cast<TFormClass &>(form).*member = typed;
            return true;
        };
    }

    void Handler(const QString &name, void (TFormClass::*method)(TObject *))
    {
        m_handlers[name] = NotifyBinder([method](TForm &form) -> TNotifyEvent {
            auto &target = static_cast<TFormClass &>(form);
            return [&target, method](TObject *Sender) { (target.*method)(Sender); };
        });
    }

    void Handler(const QString &name, void (TFormClass::*method)(TObject *, TCloseAction &))
    {
        m_handlers[name] = CloseBinder([method](TForm &form) -> TCloseEvent {
            auto &target = static_cast<TFormClass &>(form);
            return [&target, method](TObject *Sender, TCloseAction &Action) { (target.*method)(Sender, Action); };
        });
    }
};

#endif
