#ifndef FORMKIT_COMPONENT_H
#define FORMKIT_COMPONENT_H

#include "formkit/core/object.h"
#include "formkit/core/property.h"

#include <QString>

#include <memory>
#include <vector>

// A named object with an owner. The owner frees what it owns, last created
// first; a component destroyed on its own leaves its owner's list.
class TComponent : public TObject
{
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;

    TProperty<QString> Name;

    // What this component owns, oldest first.
    const std::vector<std::unique_ptr<TComponent>> &Components() const { return m_components; }

protected:
    // Derived classes whose own members the components rely on free them
    // early, before those members go.
    void DestroyComponents();

    // Gives up what this component owns, without freeing it, to a caller
    // who must leave it in place for someone still using it.
    std::vector<TComponent *> ReleaseComponents();

    // Told when an owned component leaves, before it is gone.
    virtual void ComponentRemoved(TComponent *) {}

private:
    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);

    TComponent *m_owner = nullptr;
    QString m_name;
    std::vector<std::unique_ptr<TComponent>> m_components;
};

#endif
