/*
 * Turns a form resource into a filled form, or into the list of its texts. Load applies the root's
 * properties, then creates, binds and fills one control per child, checks that no published
 * component is left out, and last gives the form its closing step. The property tables call back
 * into the typed readers here, which lean on m_form and m_context, so both are set before a
 * property is applied. Texts walks the same objects without a form. The code after a Fail counts
 * on it not returning.
 */
#include "formkit/forms/formloader.h"
#include "formkit/controls/button.h"
#include "formkit/controls/label.h"
#include "formkit/controls/progressbar.h"
#include "formkit/forms/form.h"
#include "formkit/forms/published.h"

#include <map>
#include <set>

namespace {

// The layer's control classes that a form resource may create, by name. A
// form may bring more of its own (TPublished::ControlClass).
const std::map<QString, TControlClass> &controlClasses()
{
    static const std::map<QString, TControlClass> classes = {
        {QStringLiteral("TButton"), TControlClass::Of<TButton>()},
        {QStringLiteral("TLabel"), TControlClass::Of<TLabel>()},
        {QStringLiteral("TProgressBar"), TControlClass::Of<TProgressBar>()},
    };
    return classes;
}

// Words a value's kind for the readers' messages, as in "Width takes a number, not a string". With
// no default in the switch, a compiler can warn of a Kind that has no case.
QString kindOf(TFormValue::Kind kind)
{
    switch (kind) {
    case TFormValue::Kind::Integer:
        return QStringLiteral("a number");
    case TFormValue::Kind::String:
        return QStringLiteral("a string");
    case TFormValue::Kind::Identifier:
        return QStringLiteral("a name");
    case TFormValue::Kind::Set:
        return QStringLiteral("a set");
    }
    return {};
}

} // namespace

TFormLoader::TFormLoader(const TFormResource &resource, const TPublishedTable &published)
    : m_resource(resource),
      m_published(published)
{
}

void TFormLoader::LoadResource(TForm &form, const TPublishedTable &published)
{
    // The loader keeps only a reference to the resource, so this local has to live until Load
    // returns.
    const TFormResource resource = TFormResource::Load(form.ClassName().toUpper());
    TFormLoader(resource, published).Load(form);
}

void TFormLoader::Load(TForm &form)
{
    m_form = &form;
    const TFormObject &root = m_resource.Root();
    // The comparison is exact, case included, although the resource is looked up by the name in
    // capitals.
    if (root.ClassName != form.ClassName())
        m_resource.Fail(root.Line,
                        QStringLiteral("the resource describes a %1, not a %2").arg(root.ClassName, form.ClassName()));
    form.Name = root.Name;
    // The form's own properties come first, so that its controls are built
    // inside a window that already has its font.
    ApplyProperties(root, [&](const TFormProperty &property) { TForm::Properties().Apply(form, property, *this); });
    std::set<QString> bound;
    for (const TFormObject &child : root.Children) {
        // insert reports false for a name already in the set, so the second of two children called
        // "Button1" fails here. The form's own name is never put in the set and is compared apart.
        if (!bound.insert(child.Name).second || child.Name == root.Name)
            m_resource.Fail(child.Line, QStringLiteral("the name '%1' is taken").arg(child.Name));
        CreateControl(child, form);
    }
    // CreateControl refuses a child that has no published component; this refuses a published
    // component that has no child. Together they leave every published member bound once a load
    // succeeds.
    for (const auto &[name, binder] : m_published.Components()) {
        if (!bound.count(name))
            m_resource.Fail(root.Line, QStringLiteral("%1 needs a component '%2'").arg(form.ClassName(), name));
    }
    // The closure holds the form alone and calls a static function, so it needs neither the loader
    // nor the resource, which in LoadResource are gone once that returns.
    form.FinishLoading([&form] { FinishLoading(form); });
}

void TFormLoader::FinishLoading(TForm &form)
{
    // The form first: its controls size themselves in the font it settles on.
    form.EndLoading();
    for (const auto &component : form.Components()) {
        // The form's list holds components of any sort; those that are not controls are passed
        // over.
        if (auto *control = dynamic_cast<TControl *>(component.get()))
            control->EndLoading();
    }
}

void TFormLoader::CreateControl(const TFormObject &object, TForm &form)
{
    // Forms are one level deep: only the root may have children.
    if (!object.Children.empty())
        m_resource.Fail(object.Children.front().Line,
                        QStringLiteral("a %1 cannot hold other objects").arg(object.ClassName));
    const auto binder = m_published.Components().find(object.Name);
    if (binder == m_published.Components().end())
        m_resource.Fail(object.Line, QStringLiteral("%1 has no component '%2'").arg(form.ClassName(), object.Name));
    const TControlClass *controlClass = FindClass(object.ClassName);
    if (!controlClass)
        m_resource.Fail(object.Line, QStringLiteral("there is no class '%1'").arg(object.ClassName));
    TControl *control = controlClass->Create(form);
    // Loading begins before the control gets its name, its place in the form and its properties;
    // the matching EndLoading comes in FinishLoading, after every object has been read.
    control->BeginLoading();
    control->Name = object.Name;
    form.InsertControl(*control);
    // The binder casts to the member's declared class and answers false if the control is not one.
    // It runs before the properties, so the form's member is already set while they are applied.
    if (!binder->second(form, control))
        m_resource.Fail(object.Line, QStringLiteral("%1 declares '%2' as another class than %3")
                                         .arg(form.ClassName(), object.Name, object.ClassName));
    ApplyProperties(object,
                    [&](const TFormProperty &property) { controlClass->ApplyProperty(*control, property, *this); });
}

const TControlClass *TFormLoader::FindClass(const QString &className) const
{
    // The form's own classes are asked first, so a form that publishes its own "TButton" gets that
    // one in place of the layer's.
    if (const TControlClass *own = m_published.FindControlClass(className))
        return own;
    const auto standard = controlClasses().find(className);
    return standard == controlClasses().end() ? nullptr : &standard->second;
}

template <typename TApply>
void TFormLoader::ApplyProperties(const TFormObject &object, const TApply &apply)
{
    // Checked over the whole object first, so a property set twice fails before any of them is
    // applied.
    CheckUnique(object);
    // The root is told by its address, not its name, and gets an empty component. Text reads
    // m_context, which holds for this object only until the next call.
    m_context = TFormText::ContextOf(m_resource.Root().ClassName,
                                     &object == &m_resource.Root() ? QString() : object.Name);
    for (const TFormProperty &property : object.Properties)
        apply(property);
}

void TFormLoader::CheckUnique(const TFormObject &object) const
{
    std::set<QString> seen;
    for (const TFormProperty &property : object.Properties) {
        if (!seen.insert(property.Name).second)
            Fail(property, QStringLiteral("'%1' is set twice").arg(property.Name));
    }
}

std::vector<TFormText> TFormLoader::Texts() const
{
    const TFormObject &root = m_resource.Root();
    std::vector<TFormText> texts;
    const auto add = [&](const TFormObject &object, const QString &component) {
        CheckUnique(object);
        for (const TFormProperty &property : object.Properties) {
            // String, not Text: the list carries the texts as stored, untranslated. A child's
            // class is looked up only here, so an unknown class goes unnoticed if the child has no
            // properties.
            if (IsText(object, property))
                texts.push_back(
                    {TFormText::ContextOf(root.ClassName, component), String(property), property.Name, property.Line});
        }
    };
    add(root, {});
    for (const TFormObject &child : root.Children)
        add(child, child.Name);
    return texts;
}

bool TFormLoader::IsText(const TFormObject &object, const TFormProperty &property) const
{
    if (&object == &m_resource.Root())
        return TForm::Properties().IsText(property.Name);
    const TControlClass *controlClass = FindClass(object.ClassName);
    if (!controlClass)
        m_resource.Fail(object.Line, QStringLiteral("there is no class '%1'").arg(object.ClassName));
    return controlClass->IsText(property.Name);
}

int TFormLoader::Integer(const TFormProperty &property) const
{
    if (property.Value.Type != TFormValue::Kind::Integer)
        Fail(property, QStringLiteral("%1 takes a number, not %2").arg(property.Name, kindOf(property.Value.Type)));
    return property.Value.Integer;
}

QString TFormLoader::String(const TFormProperty &property) const
{
    if (property.Value.Type != TFormValue::Kind::String)
        Fail(property, QStringLiteral("%1 takes a string, not %2").arg(property.Name, kindOf(property.Value.Type)));
    return property.Value.Text;
}

QString TFormLoader::Text(const TFormProperty &property) const
{
    return TFormText{m_context, String(property), property.Name, property.Line}.Translated();
}

QString TFormLoader::Identifier(const TFormProperty &property) const
{
    if (property.Value.Type != TFormValue::Kind::Identifier)
        Fail(property, QStringLiteral("%1 takes a name, not %2").arg(property.Name, kindOf(property.Value.Type)));
    return property.Value.Text;
}

QStringList TFormLoader::Set(const TFormProperty &property, const QStringList &allowed) const
{
    if (property.Value.Type != TFormValue::Kind::Set)
        Fail(property, QStringLiteral("%1 takes a set, not %2").arg(property.Name, kindOf(property.Value.Type)));
    // An empty set passes, and the names come back in the order written, repeats included.
    for (const QString &name : property.Value.Names) {
        if (!allowed.contains(name))
            Fail(property, QStringLiteral("'%1' is not a member of %2").arg(name, property.Name));
    }
    return property.Value.Names;
}

std::any TFormLoader::Handler(const TFormProperty &property, std::type_index event) const
{
    const QString name = Identifier(property);
    const TPublishedTable::HandlerBinder *handler = m_published.FindHandler(name);
    if (!handler)
        Fail(property, QStringLiteral("%1 has no handler '%2'").arg(m_form->ClassName(), name));
    // The types must match exactly: a handler taking (TObject *, int) has another std::function
    // type than an event of (TObject *) alone, and is refused here with its line.
    if (handler->Event != event)
        Fail(property, QStringLiteral("%1 does not take the arguments of %2").arg(name, property.Name));
    // The bound handler refers to the form without owning it, so it must not be called after the
    // form is gone. m_form is set by Load alone.
    return handler->Bind(*m_form);
}
