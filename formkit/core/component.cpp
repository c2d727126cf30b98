#include "formkit/core/component.h"

#include <algorithm>

TComponent::TComponent(TComponent *AOwner)
    : Name([this] { return m_name; }, [this](const QString &name) { m_name = name; })
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (m_owner)
        m_owner->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    while (!m_components.empty()) {
        // Released before it is deleted, so that its destructor's call to
        // RemoveComponent finds it gone from the list.
        TComponent *last = m_components.back().release();
        m_components.pop_back();
        ComponentRemoved(last);
        last->m_owner = nullptr;
        delete last;
    }
}

std::vector<TComponent *> TComponent::ReleaseComponents()
{
    std::vector<TComponent *> released;
    for (auto &owned : m_components) {
        owned->m_owner = nullptr;
        released.push_back(owned.release());
    }
    m_components.clear();
    return released;
}

void TComponent::InsertComponent(TComponent *component)
{
    component->m_owner = this;
    m_components.emplace_back(component);
}

void TComponent::RemoveComponent(TComponent *component)
{
    const auto it = std::find_if(m_components.begin(), m_components.end(),
                                 [component](const auto &owned) { return owned.get() == component; });
    if (it == m_components.end())
        return;
    ComponentRemoved(component);
    // The caller holds the pointer and owns the component from here.
    static_cast<void>(it->release());
    m_components.erase(it);
    component->m_owner = nullptr;
}
