#ifndef FORMKIT_FORMLOADER_H
#define FORMKIT_FORMLOADER_H

#include "formkit/resources/formresource.h"
#include "formkit/resources/formtext.h"
#include "formkit/resources/propertyreader.h"

#include <QString>
#include <QStringList>

#include <vector>

class TControl;
class TForm;
class TPublishedTable;
struct TControlClass;

// Builds a form from its resource: applies the form's properties, creates its
// controls from the table of control classes, binds each to the member of
// the same name and each event to the handler it names. Every class reads
// its properties through its own table; the loader answers their reads and
// rejects a value with the resource, line and reason. A text that a control
// shows is looked up in the loaded catalogues by the form's class, the
// component and the property (TFormText), and shown as stored where none
// has it.
class TFormLoader final : public TPropertyReader
{
public:
    TFormLoader(const TFormResource &resource, const TPublishedTable &published);

    void Load(TForm &form);

    // Loads the form's compiled-in resource, named after its class in
    // capitals (TMainForm reads TMAINFORM).
    static void LoadResource(TForm &form, const TPublishedTable &published);

    // Every text of the resource that a control would show, in the order
    // it stands, as the tables of the objects' classes mark them; what the
    // catalogues translate. Builds nothing.
    std::vector<TFormText> Texts() const;

    int Integer(const TFormProperty &property) const override;
    QString String(const TFormProperty &property) const override;
    QString Text(const TFormProperty &property) const override;
    QString Identifier(const TFormProperty &property) const override;
    QStringList Set(const TFormProperty &property, const QStringList &allowed) const override;

private:
    const TFormResource &Resource() const override { return m_resource; }
    std::any Handler(const TFormProperty &property, std::type_index event) const override;
    const TControlClass *FindClass(const QString &className) const;
    // The form's and its controls' Loaded, once every property is read.
    static void FinishLoading(TForm &form);
    void CreateControl(const TFormObject &object, TForm &form);
    template <typename TApply>
    void ApplyProperties(const TFormObject &object, const TApply &apply);
    void CheckUnique(const TFormObject &object) const;
    bool IsText(const TFormObject &object, const TFormProperty &property) const;

    const TFormResource &m_resource;
    const TPublishedTable &m_published;
    TForm *m_form = nullptr;
    // Where the properties being applied stand, for their texts' look-up.
    QString m_context;
};

#endif
