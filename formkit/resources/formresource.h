#ifndef FORMKIT_FORMRESOURCE_H
#define FORMKIT_FORMRESOURCE_H

#include <QString>
#include <QStringList>

#include <vector>

// A form resource is the layout of one form class as text, a tree of
// objects that a person can read and edit:
//
//     // comment
//     TWaitForm WaitForm {
//         Caption: "WaitForm"
//         BorderIcons: [biSystemMenu]
//         Font.Height: -12
//         TButton Button1 {
//             OnClick: Button1Click
//         }
//     }
//
// Each object is its class, its name and a block of properties and child
// objects. A value is a whole number, a string in double quotes (in which a
// backslash escapes a quote or a backslash), a name (a constant or a
// handler), or a set of names in brackets.

struct TFormValue
{
    enum class Kind { Integer, String, Identifier, Set };

    Kind Type = Kind::Integer;
    int Integer = 0;
    QString Text; // String and Identifier
    QStringList Names; // Set
};

struct TFormProperty
{
    QString Name; // dotted for a part of a property: "Font.Height"
    TFormValue Value;
    int Line = 0;
};

struct TFormObject
{
    QString ClassName;
    QString Name;
    int Line = 0;
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
};

class TFormResource
{
public:
    // Reads the compiled-in resource ":/forms/<name>.form".
    static TFormResource Load(const QString &name);

    // Every fault raises an Exception that names the resource, the line and
    // what is wrong there.
    static TFormResource Parse(const QString &name, const QString &text);

    const QString &Name() const { return m_name; }
    const TFormObject &Root() const { return m_root; }

    [[noreturn]] void Fail(int line, const QString &what) const;

private:
    explicit TFormResource(const QString &name) : m_name(name) {}

    QString m_name;
    TFormObject m_root;
};

#endif
