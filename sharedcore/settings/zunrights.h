#pragma once
// Rights classes: a named, numbered set of rights (id -> value). Every user
// is assigned one class; "may the user do X" is a look-up of one right.
//  - CRightProperty: one right (id, value, visible flag);
//  - RIGHTS: the class's rights in the order they were added, indexed by id;
//  - CZunRights: the class (agent, supervisor and workforce classes derive);
//  - TRightsDesc / CRightsUI: how the rights are shown to a person.
// No class here locks: a class shared between threads is guarded by its
// container.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorsharedarray.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CRightProperty : public CQorSharedObjectT<int, -1>
{
public:
    explicit CRightProperty(int id = -1, int value = 0, bool visible = true)
        : m_nID(id), m_nValue(value), m_bVisible(visible)
    {
    }
    CRightProperty(const CRightProperty& other)
        : CReferenceCount(), CQorSharedObjectT(other), m_nID(other.m_nID), m_nValue(other.m_nValue),
          m_bVisible(other.m_bVisible)
    {
    }
    CRightProperty& operator=(const CRightProperty& other)
    {
        m_nID = other.m_nID;
        m_nValue = other.m_nValue;
        m_bVisible = other.m_bVisible;
        return *this;
    }
    ~CRightProperty() override = default;

    int GetID() const override { return m_nID; }
    void SetID(int id) override { m_nID = id; }

    int GetValue() const { return m_nValue; }
    void SetValue(int value) { m_nValue = value; }
    bool IsVisible() const { return m_bVisible; }
    void SetIsVisible(bool visible) { m_bVisible = visible; }

    bool operator==(const CRightProperty& other) const
    {
        return this == &other || (m_nID == other.m_nID && m_nValue == other.m_nValue && m_bVisible == other.m_bVisible);
    }
    bool operator!=(const CRightProperty& other) const { return !(*this == other); }

private:
    int m_nID;
    int m_nValue;
    bool m_bVisible;
};

using CRightPropertyPtr = boost::intrusive_ptr<CRightProperty>;
using RIGHTS = CQorSharedArray<CRightPropertyPtr>;

class CZunRights : public CQorSharedObjectT<int, -1>
{
public:
    explicit CZunRights(int id = -1, const CString& name = CString());
    // Deep: the copy owns new rights.
    CZunRights(const CZunRights& other);
    CZunRights& operator=(const CZunRights& other);
    // The rights move over (the same objects); the source keeps its id and
    // name but no rights.
    CZunRights(CZunRights&& other) noexcept;
    CZunRights& operator=(CZunRights&& other) noexcept;
    ~CZunRights() override;

    int GetID() const override { return m_nID; }
    void SetID(int id) override { m_nID = id; }
    CString GetName() const override { return m_strName; }
    void SetName(const CString& name) override { m_strName = name; }

    // 0 for a right the class lacks.
    virtual int GetValue(int id) const;
    // The plain class ignores applyDependencies and calls the two-argument
    // form (through the virtual table).
    virtual void SetValue(int id, int value, bool applyDependencies);
    // Nothing happens for a right the class lacks.
    virtual void SetValue(int id, int value);
    // The display order of the groups; here just "General".
    virtual void GetGroupOrder(CStringArray& groups) const;

    CRightPropertyPtr GetItemByPos(int pos) const { return m_rights.GetItemByPos(pos); }
    int GetCount() const { return m_rights.GetCount(); }
    const RIGHTS& GetRightsArr() const { return m_rights; }
    // Shares the given items (a later item of an id already added is dropped).
    void SetRightsArr(const RIGHTS& rights);

    // Same object, or same id, name (case-sensitive) and, position by
    // position, equal rights.
    bool operator==(const CZunRights& other) const;
    bool operator!=(const CZunRights& other) const { return !(*this == other); }

protected:
    // Appends a new right (used by the constructors of derived classes).
    void AddRight(int id, int value, bool visible);

    int m_nID;
    CString m_strName;
    RIGHTS m_rights;
};

// How one right is presented.
struct TRightsDesc {
    int m_nID = -1;
    CString m_strName;
    CString m_strGroup;
    bool m_bVisible = false;
    // "text[:value];text[:value]..." (a text without a value stands for its
    // position); never empty once stored.
    CString m_strOptions;
};

// One choice of an options text.
struct TRightOption {
    CString m_strText;
    int m_nValue = 0;
};
using CRightOptionArray = CArray<TRightOption, const TRightOption&>;
// The choices of an options text, in order; returns their count.
int ParseRightOptions(const CString& options, CRightOptionArray& out);

class CRightsUI
{
public:
    CRightsUI() = default;
    CRightsUI(const CRightsUI&) = default;
    CRightsUI& operator=(const CRightsUI&) = default;
    virtual ~CRightsUI() = default;

    // Replaces a description of the same id; empty options become "No;Yes".
    void AddDescriptions(TRightsDesc desc);
    bool IsValidRight(int id) const { return m_descs.count(id) != 0; }
    // A shared empty description (id -1) when there is none.
    const TRightsDesc& GetRightsDesc(int id) const;
    const std::map<int, TRightsDesc>& GetDescriptions() const { return m_descs; }

protected:
    std::map<int, TRightsDesc> m_descs;
};

// The text shown when a right is missing.
CString CZunRightsError();
