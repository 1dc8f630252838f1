#pragma once
// The centre's named password policies: one policy with an id and a name,
// and the list of them with its table (PasswordPolicies), its merge of an
// edited copy, and its archive form. The list always holds id 0, "No
// Restriction".
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "corevalues/values/qorsharedarray.h"
#include "sharedcore/entities/passwordinstance.h"

class CDatabase;

class CZunPasswordPolicy : public CQorSharedObjectT<int, -1>
{
public:
    // Id 0, "No Restriction", no rules.
    CZunPasswordPolicy();
    CZunPasswordPolicy(int id, const CString& name, const CPasswordPolicy& policy);
    CZunPasswordPolicy(const CZunPasswordPolicy& other)
        : CReferenceCount(), CQorSharedObjectT(other), m_nID(other.m_nID), m_strName(other.m_strName),
          m_policy(other.m_policy)
    {
    }
    ~CZunPasswordPolicy() override = default;

    int GetID() const override { return m_nID; }
    void SetID(int id) override { m_nID = id; }
    CString GetName() const override { return m_strName; }
    void SetName(const CString& name) override { m_strName = name; }
    const CPasswordPolicy& GetPasswordPolicy() const { return m_policy; }
    void SetPasswordPolicy(const CPasswordPolicy& policy) { m_policy = policy; }

    bool operator==(const CZunPasswordPolicy& o) const
    {
        return m_nID == o.m_nID && m_strName.Compare(o.m_strName.GetString()) == 0 && m_policy == o.m_policy;
    }
    bool operator!=(const CZunPasswordPolicy& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_nID;
    CString m_strName;
    CPasswordPolicy m_policy;
};

using CZunPasswordPolicyPtr = boost::intrusive_ptr<CZunPasswordPolicy>;

class CZunPasswordPolicyArray : public CQorSharedArray<CZunPasswordPolicyPtr>
{
public:
    CZunPasswordPolicyArray() = default;
    // Deep: the target gets copies of the policies.
    CZunPasswordPolicyArray(const CZunPasswordPolicyArray& other);
    CZunPasswordPolicyArray& operator=(const CZunPasswordPolicyArray& other);
    ~CZunPasswordPolicyArray() override = default;

    CQorError LoadFromDatabase(CDatabase& db);
    CQorError SaveToDatabase(const CString& connect) const;
    // Applies the edited list (changed and deleted policies are reported)
    // and writes the changes when a connection string is given.
    CQorError MergeArray(const CZunPasswordPolicyArray& edited, CZunPasswordPolicyArray& changed,
                         CZunPasswordPolicyArray& deleted, const CString& connect);

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError ToSmartBuffer(CSmartBuffer& buffer);
    CQorError FromSmartBuffer(CSmartBuffer& buffer);

    // The base name ("New Policy" for none) with " N", the first N free.
    void EnsureUniqueName(CString& name) const;
    int NextID() const;

    // "{call SavePasswordPolicy(id,N'name','json')}".
    static CString SaveStatement(const CZunPasswordPolicy& policy);

protected:
    CQorError Serialize0(CArchive& ar);
};
