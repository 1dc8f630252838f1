#pragma once
// The host's agent filter manager: categories of agent filters keyed by a
// human-resource type (1001 to 1003), each filter an id, a name and agents.
#include <map>
#include <set>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/core/wfmtypes.h"

// An agent's identifier and name, ordered by name without regard to case.
class CWfmAgentInfo
{
public:
    CWfmAgentInfo() = default;
    CWfmAgentInfo(int id, const CString& name) : m_name(name), m_id(id) {}
    CWfmAgentInfo(const CWfmAgentInfo&) = default;
    CWfmAgentInfo& operator=(const CWfmAgentInfo&) = default;
    virtual ~CWfmAgentInfo() = default;

    int GetAgentID() const { return m_id; }
    void SetAgentID(int id) { m_id = id; }
    CString GetAgentName() const { return m_name; }
    void SetAgentName(const CString& name) { m_name = name; }
    int operator==(const CWfmAgentInfo& o) const { return this == &o || (m_id == o.m_id && m_name == o.m_name); }
    int operator>(const CWfmAgentInfo& o) const { return m_name.CompareNoCase(o.m_name) > 0; }

private:
    CString m_name;
    int m_id = -1;
};

// One filter: the agents it selects, known by an id within its category and
// sorted there by name.
class CWfmAgentFilter : public CReferenceCount
{
public:
    CWfmAgentFilter(int id, const CString& name) : m_id(id), m_name(name) {}
    ~CWfmAgentFilter() override = default;

    int GetID() const { return m_id; }
    const CString& GetName() const { return m_name; }
    const std::set<int>& GetAgentsList() const { return m_agents; }
    void AddAgentID(int agent) { m_agents.insert(agent); }
    BOOL IsAgentInList(int agent) const { return m_agents.count(agent) ? TRUE : FALSE; }
    // The same id; name and agents take no part.
    bool operator==(const CWfmAgentFilter& o) const { return m_id == o.m_id; }
    bool operator>(const CWfmAgentFilter& o) const { return m_name.CompareNoCase(o.m_name) > 0; }

private:
    int m_id;
    CString m_name;
    std::set<int> m_agents;
};

// The filters of one kind (a human-resource type 1001 to 1003), with how
// the category shows: colours, icons (kept alive by their owner) and a text.
class CWfmAgentFilterCategory : public CReferenceCount
{
public:
    explicit CWfmAgentFilterCategory(QOR_WORKFORCE_HUMAN_RES type) : m_type(type) {}
    CWfmAgentFilterCategory(const CWfmAgentFilterCategory&) = delete;
    CWfmAgentFilterCategory& operator=(const CWfmAgentFilterCategory&) = delete;
    ~CWfmAgentFilterCategory() override = default;

    QOR_WORKFORCE_HUMAN_RES GetID() const { return m_type; }
    // An empty handle keeps the icon there was.
    void SetIcon(HANDLE icon, int small)
    {
        if (icon)
            (small ? m_smallIcon : m_largeIcon) = icon;
    }
    HANDLE GetIcon(int small) const { return small ? m_smallIcon : m_largeIcon; }
    void SetCategoryColors(DWORD text, DWORD background)
    {
        m_text = text;
        m_background = background;
    }
    BOOL GetCategoryColors(DWORD& text, DWORD& background) const
    {
        text = m_text;
        background = m_background;
        return TRUE;
    }
    void SetCategoryDesc(const CString& text) { m_desc = text; }
    const CString& GetCategoryDesc() const { return m_desc; }
    // In name order; a filter of an id met before the insertion point is
    // not added.
    void AddFilter(const boost::intrusive_ptr<CWfmAgentFilter>& filter) { m_filters.Add(filter); }
    boost::intrusive_ptr<CWfmAgentFilter> GetFilter(int id) const;
    const CSortedPtrArray<CWfmAgentFilter>& GetArrFilters() const { return m_filters; }

private:
    QOR_WORKFORCE_HUMAN_RES m_type;
    DWORD m_text = 0;
    DWORD m_background = 0xFFFFFF;
    HANDLE m_smallIcon = nullptr;
    HANDLE m_largeIcon = nullptr;
    CString m_desc;
    CSortedPtrArray<CWfmAgentFilter> m_filters;
};

class CWfmAgentFilterMng : public CReferenceCount
{
public:
    using CategoryPtr = boost::intrusive_ptr<CWfmAgentFilterCategory>;
    using FilterPtr = boost::intrusive_ptr<CWfmAgentFilter>;

    CWfmAgentFilterMng() = default;
    ~CWfmAgentFilterMng() override;

    // A category of the same type is replaced; the new one comes last.
    void AddCategory(const CategoryPtr& category);
    CategoryPtr GetCategory(QOR_WORKFORCE_HUMAN_RES type) const;
    CategoryPtr GetCategoryIndex(QOR_WORKFORCE_HUMAN_RES type, int& position) const;
    // -1 outside the categories.
    QOR_WORKFORCE_HUMAN_RES GetCategoryTypeByIndex(int position) const;
    FilterPtr GetCategoryFilter(QOR_WORKFORCE_HUMAN_RES type, int filter) const;
    // Adds the filter's agents to the set (nothing for a missing filter).
    void GetCategoryFilterAgents(QOR_WORKFORCE_HUMAN_RES type, int filter, std::set<int>& agents) const;
    BOOL IsAgentInFilterCategory(int agent, QOR_WORKFORCE_HUMAN_RES type, int filter) const;
    BOOL IsValidFilter(QOR_WORKFORCE_HUMAN_RES type, int filter) const
    {
        return GetCategoryFilter(type, filter) ? TRUE : FALSE;
    }

    // A filter with its agents, in the category of the type (made when
    // missing): how a host builds the manager.
    void SetFilter(QOR_WORKFORCE_HUMAN_RES type, int filter, const CString& name, const std::set<int>& agents);

private:
    CQorSearchArrayPtr<QOR_WORKFORCE_HUMAN_RES, CWfmAgentFilterCategory> m_categories;
};
