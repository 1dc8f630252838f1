#include "sharedcore/framework/bindingentity.h"

#include "sharedcore/framework/zunconstants.h"

const T_BindingEntity INVALID_ENTITY;

CString ToStringW(EN_BIND_ENTITY_TYPE type)
{
    switch (type) {
    case BIND_ENTITY_QUEUE:
        return L"Queue";
    case BIND_ENTITY_AGENT:
        return L"Agent";
    case BIND_ENTITY_GROUP:
        return L"Group";
    case BIND_ENTITY_PROJECT:
        return L"Project";
    case BIND_ENTITY_PAUSE:
        return L"Pause";
    default:
        return L"Entity Type Unknown";
    }
}

bool T_BindingEntity::IsEntityValid() const
{
    if (m_type == BIND_ENTITY_NONE)
        return false;
    if (m_type == BIND_ENTITY_GROUP)
        return m_id != AGENT_GROUP_NONE;
    return m_id != -1;
}
