#pragma once
// The phone names and the lead providers of predictive dialling, edited in
// one generic window through CBasicEntityMngBase: a working list the window
// changes in memory, the rows as last loaded, a refusal to remove an entry
// the dialling tables still use, and one audited statement per change on
// save.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/entities/simpleentities.h"

class CDatabase;

template <class T>
class CDBEntityArray : public CArray<boost::intrusive_ptr<T>, const boost::intrusive_ptr<T>&>
{
public:
    // The first entry of that id, or null.
    boost::intrusive_ptr<T> FindByID(int id) const
    {
        for (INT_PTR i = 0; i < this->GetSize(); ++i)
            if (this->GetAt(i) && this->GetAt(i)->GetID() == id)
                return this->GetAt(i);
        return nullptr;
    }
};

class CBasicEntityMngBase : public CReferenceCount
{
public:
    ~CBasicEntityMngBase() override = default;
    // True when the table holds its default entries.
    virtual bool PrepareTable(CDatabase* db) = 0;
    // True when the dialling tables use the entry (false without a database).
    virtual bool _idIsUsed(CDatabase* db, int dbType, int id) = 0;
    virtual bool CheckUsageOnDelete() = 0;
    // True when the entry may be removed; otherwise false with the reason.
    virtual bool CanDelete(CString& message, CDatabase* db, int dbType, int id) = 0;
    virtual bool Load(CDatabase* db) = 0;
    virtual bool Save(CDatabase* db, const CString& userName) = 0;
    virtual bool AddNew(const CString& name) = 0;
    virtual void Remove(const boost::intrusive_ptr<CSimpleDBEntity>& entry) = 0;
    virtual boost::intrusive_ptr<CSimpleDBEntity> GetAt(int position) = 0;
    virtual int GetCount() = 0;
    virtual boost::intrusive_ptr<CSimpleDBEntity> Find(const boost::intrusive_ptr<CSimpleDBEntity>& entry) = 0;
    virtual CString GetAddFailedText() = 0;
    virtual CString GetNotAvailableText() = 0;
    virtual CString GetLoadFailedText() = 0;
};

// The shared work of both managers over their entity type.
template <class T>
class CSimpleEntityMng : public CBasicEntityMngBase
{
public:
    bool _idIsUsed(CDatabase* db, int dbType, int id) override;
    bool CheckUsageOnDelete() override { return true; }
    bool CanDelete(CString& message, CDatabase* db, int dbType, int id) override;
    bool Load(CDatabase* db) override;
    bool Save(CDatabase* db, const CString& userName) override;
    bool AddNew(const CString& name) override;
    void Remove(const boost::intrusive_ptr<CSimpleDBEntity>& entry) override;
    boost::intrusive_ptr<CSimpleDBEntity> GetAt(int position) override;
    int GetCount() override { return static_cast<int>(m_working.GetSize()); }
    boost::intrusive_ptr<CSimpleDBEntity> Find(const boost::intrusive_ptr<CSimpleDBEntity>& entry) override;

    CDBEntityArray<T> m_working;
    CDBEntityArray<T> m_loaded;

protected:
    // The count statement of the entry's uses, with "?" for the id.
    virtual const wchar_t* UsageSQL() const = 0;
    // The message (with "%s" for the name) for an entry still in use.
    virtual CString InUseText() const = 0;
    virtual const wchar_t* Source(const wchar_t* operation) const = 0;
    virtual const wchar_t* MissingText() const = 0;
};

class CPhoneTypeMng : public CSimpleEntityMng<CPhoneType>
{
public:
    bool PrepareTable(CDatabase* db) override;
    CString GetAddFailedText() override;
    CString GetNotAvailableText() override;
    CString GetLoadFailedText() override;

protected:
    const wchar_t* UsageSQL() const override { return L"SELECT count(*) FROM dial_round_cfg WHERE PHONE_TYPE = ?"; }
    CString InUseText() const override;
    const wchar_t* Source(const wchar_t* operation) const override;
    const wchar_t* MissingText() const override { return L"pPhoneName is null."; }
};

class CLeadProviderMng : public CSimpleEntityMng<CLeadProvider>
{
public:
    bool PrepareTable(CDatabase*) override { return true; }
    CString GetAddFailedText() override;
    CString GetNotAvailableText() override;
    CString GetLoadFailedText() override;

protected:
    const wchar_t* UsageSQL() const override { return L"select count(*) from leads_clients where leads_provider=?"; }
    CString InUseText() const override;
    const wchar_t* Source(const wchar_t* operation) const override;
    const wchar_t* MissingText() const override { return L"pLeadsProvider is null."; }
};
