#ifndef FORMKIT_PROPERTYTABLE_H
#define FORMKIT_PROPERTYTABLE_H

#include "formkit/core/property.h"
#include "formkit/resources/propertyreader.h"

#include <QAnyStringView>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>

// The properties that one class takes from a form resource: each name with
// how its value is read and applied. A class's table starts from its base
// class's and adds its own, one line each:
//
//     static const auto table = TPropertyTable<TButton>(TWinControl::Properties())
//         .Add("Caption", &TButton::Caption)
//         .Add("OnClick", &TButton::OnClick);
//
// A text that the control shows (a caption) is added with AddText: it is
// read in the user's language, and the catalogues' extraction takes it from
// the form resources.
//
// "Part" groups take the dotted properties of a member object, such as a
// form's "Font.Height", through that object's own table.
template <class TTarget>
class TPropertyTable
{
public:
    using Applier = std::function<void(TTarget &, const TFormProperty &, const TPropertyReader &)>;

    // What a "no such property" error calls the target: its class name,
    // unless given here.
    explicit TPropertyTable(QString noun = {}) : m_noun(std::move(noun)) {}

    template <class TBase>
        requires std::is_base_of_v<TBase, TTarget>
    explicit TPropertyTable(const TPropertyTable<TBase> &base)
    {
        for (const auto &[name, apply] : base.Entries())
            m_entries.emplace(name, Widen(apply));
        m_texts = base.Texts();
        for (const auto &[prefix, apply] : base.PartGroups())
            m_parts.push_back({prefix, Widen(apply)});
    }

    // A property applied by a function of its own. Names come as the
    // caller spells them, mostly literals, and are made strings only here.
    TPropertyTable &Add(QAnyStringView name, Applier apply)
    {
        m_entries[name.toString()] = std::move(apply);
        return *this;
    }

    // A property that is assigned to a member property of the same name.
    template <class TOwner, class TMember>
        requires std::is_base_of_v<TOwner, TTarget>
                 && std::is_base_of_v<TProperty<typename TMember::ValueType>, TMember>
    TPropertyTable &Add(QAnyStringView name, TMember TOwner::*member)
    {
        return Add(name, [member](TTarget &target, const TFormProperty &property, const TPropertyReader &reader) {
            target.*member = reader.template Read<typename TMember::ValueType>(property);
        });
    }

    // A text that the control shows, applied by a function of its own,
    // which reads it with the reader's Text.
    TPropertyTable &AddText(QAnyStringView name, Applier apply)
    {
        m_texts.insert(name.toString());
        return Add(name, std::move(apply));
    }

    // A text that the control shows, assigned to a member property of the
    // same name in the user's language.
    template <class TOwner>
        requires std::is_base_of_v<TOwner, TTarget>
    TPropertyTable &AddText(QAnyStringView name, TProperty<QString> TOwner::*member)
    {
        return AddText(name, [member](TTarget &target, const TFormProperty &property, const TPropertyReader &reader) {
            target.*member = reader.Text(property);
        });
    }

    // An event bound to the form's handler that the property names.
    template <class TOwner, typename... TArguments>
        requires std::is_base_of_v<TOwner, TTarget>
    TPropertyTable &Add(QAnyStringView name, std::function<void(TArguments...)> TOwner::*member)
    {
        using TEvent = std::function<void(TArguments...)>;
        return Add(name, [member](TTarget &target, const TFormProperty &property, const TPropertyReader &reader) {
            target.*member = reader.template Event<TEvent>(property);
        });
    }

    // The properties "<prefix>.<part>" of the member object that "part"
    // returns, through that object's table.
    template <class TPart>
    TPropertyTable &AddParts(QAnyStringView prefix, TPart &(*part)(TTarget &), const TPropertyTable<TPart> &table)
    {
        m_parts.push_back(
            {prefix.toString() + u'.',
             [part, &table](TTarget &target, const TFormProperty &property, const TPropertyReader &reader) {
                 table.Apply(part(target), property, reader, property.Name.mid(property.Name.indexOf(u'.') + 1));
             }});
        return *this;
    }

    // Applies the property, or turns it away: the target has none of that
    // name. "name" is the property's name within the target.
    void Apply(TTarget &target, const TFormProperty &property, const TPropertyReader &reader, const QString &name) const
    {
        if (const auto entry = m_entries.find(name); entry != m_entries.end())
            return entry->second(target, property, reader);
        for (const auto &[prefix, apply] : m_parts) {
            if (name.startsWith(prefix))
                return apply(target, property, reader);
        }
        reader.Fail(property, QStringLiteral("a %1 has no property '%2'").arg(NounOf(target), name));
    }

    void Apply(TTarget &target, const TFormProperty &property, const TPropertyReader &reader) const
    {
        Apply(target, property, reader, property.Name);
    }

    struct Parts
    {
        QString Prefix;
        Applier ApplyPart;
    };

    const std::map<QString, Applier> &Entries() const { return m_entries; }
    // The names of the properties added as texts.
    const std::set<QString> &Texts() const { return m_texts; }
    bool IsText(const QString &name) const { return m_texts.count(name) != 0; }
    const std::vector<Parts> &PartGroups() const { return m_parts; }

private:
    template <class TBaseApply>
    static Applier Widen(const TBaseApply &apply)
    {
        return [apply](TTarget &target, const TFormProperty &property, const TPropertyReader &reader) {
            apply(target, property, reader);
        };
    }

    QString NounOf(const TTarget &target) const
    {
        if constexpr (requires { target.ClassName(); }) {
            if (m_noun.isEmpty())
                return target.ClassName();
        }
        return m_noun;
    }

    QString m_noun;
    std::map<QString, Applier> m_entries;
    std::vector<Parts> m_parts;
    std::set<QString> m_texts;
};

#endif
