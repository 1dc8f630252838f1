#pragma once
// T_BindingEntity: a reference to one entity of the centre's configuration
// (a queue, an agent, an agent group, a project or a pause type).
#include <cstdint>

#include "platform/cstring.h"

enum EN_BIND_ENTITY_TYPE : int {
    BIND_ENTITY_NONE = -1,
    BIND_ENTITY_QUEUE = 0,
    BIND_ENTITY_AGENT = 1,
    BIND_ENTITY_GROUP = 2,
    BIND_ENTITY_PROJECT = 3,
    BIND_ENTITY_PAUSE = 4,
};

// "Queue", "Agent", "Group", "Project", "Pause", else "Entity Type Unknown".
CString ToStringW(EN_BIND_ENTITY_TYPE type);

struct T_BindingEntity
{
    EN_BIND_ENTITY_TYPE m_type = BIND_ENTITY_NONE;
    int m_id = -1;

    T_BindingEntity() = default;
    // The id comes first.
    T_BindingEntity(int id, EN_BIND_ENTITY_TYPE type) : m_type(type), m_id(id) {}

    int GetEntityID() const { return m_id; }
    EN_BIND_ENTITY_TYPE GetEntityBindType() const { return m_type; }
    void SetEntityID(int id) { m_id = id; }
    void SetEntityBindType(EN_BIND_ENTITY_TYPE type) { m_type = type; }
    void SetEntityIDType(int id, EN_BIND_ENTITY_TYPE type)
    {
        m_id = id;
        m_type = type;
    }

    // False for no type, for the "no group" group and for id -1 of any other
    // type; so group -1 (all agents) is valid.
    bool IsEntityValid() const;
    std::uint32_t GetUniqueKey() const
    {
        return static_cast<std::uint32_t>(m_type) + static_cast<std::uint32_t>(m_id) * 8u;
    }
    bool EntityHasDefSkill() const { return m_type == BIND_ENTITY_AGENT || m_type == BIND_ENTITY_GROUP; }
    CString GetEntityTypeName() const { return ToStringW(m_type); }

    friend bool operator==(const T_BindingEntity& a, const T_BindingEntity& b)
    {
        return a.m_type == b.m_type && a.m_id == b.m_id;
    }
    friend bool operator!=(const T_BindingEntity& a, const T_BindingEntity& b) { return !(a == b); }
    friend bool operator<(const T_BindingEntity& a, const T_BindingEntity& b)
    {
        return a.m_type != b.m_type ? a.m_type < b.m_type : a.m_id < b.m_id;
    }
};

extern const T_BindingEntity INVALID_ENTITY;
