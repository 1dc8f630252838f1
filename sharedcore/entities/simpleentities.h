#pragma once
// Small catalogues of the dialing side (lead providers, phone types): an id,
// a name and a deleted flag per row. An entry does not write itself: it
// gives the statement of its save or delete for the caller to run (and to
// audit), and a whole table is read through the installed read executor.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/business/supervisoractions.h"

class CDatabase;

template <class ID>
class CDBEntityBase : public CReferenceCount
{
public:
    CDBEntityBase() = default;
    CDBEntityBase(const CDBEntityBase&) = default;
    CDBEntityBase& operator=(const CDBEntityBase& o)
    {
        if (this != &o)
            CopyFrom(&o);
        return *this;
    }
    ~CDBEntityBase() override = default;

    virtual CSupervisorAction DBFormatSave(CDatabase* db) = 0;
    virtual CSupervisorAction DBFormatDelete() = 0;
    virtual void CopyFrom(const CDBEntityBase* from) = 0;
    virtual int IsNew() const = 0;
    virtual int Compare(const CDBEntityBase* other) const = 0;
    virtual ID GetID() const { return m_id; }

protected:
    ID m_id;
};

class CSimpleDBEntity : public CDBEntityBase<int>
{
public:
    CSimpleDBEntity() { m_id = -1; }
    CSimpleDBEntity(int id, const CString& name, int deleted) : m_name(name), m_deleted(deleted) { m_id = id; }
    CSimpleDBEntity(const CSimpleDBEntity& o) : CDBEntityBase<int>()
    {
        m_id = -1;
        CopyFrom(&o);
    }
    CSimpleDBEntity& operator=(const CSimpleDBEntity& o)
    {
        if (this != &o) {
            CopyFrom(&o);
            m_name = o.m_name;
            m_deleted = o.m_deleted;
        }
        return *this;
    }

    void CopyFrom(const CDBEntityBase<int>* from) override;
    int IsNew() const override { return m_id == -1 ? 1 : 0; }
    // 1 when the other is such an entity and differs in id, name (with
    // case) or flag.
    int Compare(const CDBEntityBase<int>* other) const override;
    virtual bool IsDeleted() const { return m_deleted != 0; }

    CString GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    void SetDeleted(int deleted) { m_deleted = deleted; }
    void SetID(int id) { m_id = id; }
    // caseSensitive 0: letter case ignored.
    int CompareName(const CString& name, int caseSensitive) const;

protected:
    // The row of one catalogue: its table, columns and texts.
    struct CCatalogue {
        const wchar_t* table;
        int nextIdKind;
        const wchar_t* query;
        const wchar_t* insert;  // id, name literal, flag
        const wchar_t* update;  // name literal, flag, id
        const wchar_t* remove;  // id
        const wchar_t* nextIdFailure;
        const wchar_t* loadSource;
        const wchar_t* saveSource;
    };
    CSupervisorAction FormatSave(const CCatalogue& c, CDatabase* db);
    CSupervisorAction FormatDelete(const CCatalogue& c) const;
    // Rows read into fresh entities from make(); 0 on a failure.
    template <class T>
    static int LoadAll(const CCatalogue& c, CDatabase* db, CArray<boost::intrusive_ptr<T>, const boost::intrusive_ptr<T>&>& out);

    CString m_name;
    int m_deleted = 0;
};

class CLeadProvider : public CSimpleDBEntity
{
public:
    using CSimpleDBEntity::CSimpleDBEntity;
    CSupervisorAction DBFormatSave(CDatabase* db) override { return FormatSave(Catalogue(), db); }
    CSupervisorAction DBFormatDelete() override { return FormatDelete(Catalogue()); }
    static int DBLoadAll(CDatabase* db, CArray<boost::intrusive_ptr<CLeadProvider>, const boost::intrusive_ptr<CLeadProvider>&>& out);
    static const CCatalogue& Catalogue();
};

class CPhoneType : public CSimpleDBEntity
{
public:
    using CSimpleDBEntity::CSimpleDBEntity;
    CSupervisorAction DBFormatSave(CDatabase* db) override { return FormatSave(Catalogue(), db); }
    CSupervisorAction DBFormatDelete() override { return FormatDelete(Catalogue()); }
    static int DBLoadAll(CDatabase* db, CArray<boost::intrusive_ptr<CPhoneType>, const boost::intrusive_ptr<CPhoneType>&>& out);
    static const CCatalogue& Catalogue();
};
