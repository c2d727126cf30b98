/*
 * Looks names up in a form class's published tables; null means not published, and the entries
 * stay owned by the table.
 */
#include "formkit/forms/published.h"

const TPublishedTable::HandlerBinder *TPublishedTable::FindHandler(const QString &name) const
{
    const auto it = m_handlers.find(name);
    return it == m_handlers.end() ? nullptr : &it->second;
}

const TControlClass *TPublishedTable::FindControlClass(const QString &className) const
{
    const auto it = m_controlClasses.find(className);
    return it == m_controlClasses.end() ? nullptr : &it->second;
}
