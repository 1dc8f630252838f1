#pragma once
// The parameter sets of the daily and the intraday (daytime) forecasts: named
// sets of history periods, the list of sets, and per service the set chosen
// for each key (a month, or a month and a week day), computed by the
// forecast analyzer and overridden by the user. The two families share one
// design; the daily set adds the forecast algorithm.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/planning/wfmforecastvalues.h"

class CArchive;

// What both kinds of parameter set hold.
class CWfmForecastParamsBase : public CReferenceCount
{
public:
    explicit CWfmForecastParamsBase(int id);
    CWfmForecastParamsBase(const CWfmForecastParamsBase& o) : CReferenceCount() { Assign(o); }
    ~CWfmForecastParamsBase() override;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

    int m_id;
    CString m_name;
    int m_enabled = 1;
    CWfmForecastHistoryParams m_history;

protected:
    void Assign(const CWfmForecastParamsBase& o);
    bool Equals(const CWfmForecastParamsBase& o) const;
    // Enabled, "<Default>", two and one years ago; the id is kept.
    void InitDefaultBase();
    // Enabled, the name, two and one months ago.
    void InitMonthly(const wchar_t* name);
    // The history's own form, id, name and the enabled flag.
    CQorError SerializeBase(CArchive& ar);
};

class CWfmDailyForecastParams : public CWfmForecastParamsBase
{
public:
    explicit CWfmDailyForecastParams(int id = -1) : CWfmForecastParamsBase(id) {}
    CWfmDailyForecastParams(const CWfmDailyForecastParams& o) : CWfmForecastParamsBase(o), m_algorithm(o.m_algorithm) {}
    CWfmDailyForecastParams& operator=(const CWfmDailyForecastParams& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // Also the weekdays-statistics algorithm.
    void InitDefault();
    void InitMonthlyDefault();

    int operator==(const CWfmDailyForecastParams& o) const;
    int operator!=(const CWfmDailyForecastParams& o) const { return !(*this == o); }
    // Version 0: the base fields, then the algorithm.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    QOR_WORKFORCE_DAYCAST_ALGORITHM m_algorithm = -1;
};

class CWfmDaytimeForecastParams : public CWfmForecastParamsBase
{
public:
    explicit CWfmDaytimeForecastParams(int id = -1) : CWfmForecastParamsBase(id) {}
    CWfmDaytimeForecastParams(const CWfmDaytimeForecastParams& o) : CWfmForecastParamsBase(o) {}
    CWfmDaytimeForecastParams& operator=(const CWfmDaytimeForecastParams& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    void InitDefault() { InitDefaultBase(); }
    void InitMonthlyDefault() { InitMonthly(L"Monthly Statistics - 2 Months"); }

    int operator==(const CWfmDaytimeForecastParams& o) const { return this == &o || Equals(o); }
    int operator!=(const CWfmDaytimeForecastParams& o) const { return !(*this == o); }
    // Version 0: the base fields.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
};

// The list of sets, one per id.
template <class P, class Self>
class CWfmForecastParamsListT : public CQorSearchArrayPtr<int, P>, public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // One above the greatest of 100 and every id held.
    int GetNextParamID() const
    {
        int greatest = 100;
        for (int i = 0; i < this->GetCount(); ++i) {
            if (const auto& p = this->GetAt(i); p && p->GetID() > greatest)
                greatest = p->GetID();
        }
        return greatest + 1;
    }
    // The default set and the two-month set, with new ids (no set 0).
    void InitDefault()
    {
        this->RemoveAll();
        boost::intrusive_ptr<P> first(new P(GetNextParamID()));
        first->InitDefault();
        this->Add(first);
        boost::intrusive_ptr<P> second(new P(GetNextParamID()));
        second->InitMonthlyDefault();
        this->Add(second);
    }
    // Deep: new sets, never shared; a later id replaces an earlier one.
    void CopyFrom(const Self& source)
    {
        if (static_cast<const void*>(this) == static_cast<const void*>(&source))
            return;
        this->RemoveAll();
        for (int i = 0; i < source.GetCount(); ++i) {
            if (const auto& p = source.GetAt(i))
                this->Add(boost::intrusive_ptr<P>(new P(*p)));
        }
    }
    boost::intrusive_ptr<Self> Clone() const
    {
        boost::intrusive_ptr<Self> copy(new Self());
        copy->CopyFrom(static_cast<const Self&>(*this));
        return copy;
    }
    // The same sets in any order.
    int operator==(const Self& o) const
    {
        if (static_cast<const void*>(this) == static_cast<const void*>(&o))
            return 1;
        if (this->GetCount() != o.GetCount())
            return 0;
        for (int i = 0; i < this->GetCount(); ++i) {
            bool found = false;
            for (int j = 0; j < o.GetCount() && !found; ++j)
                found = this->GetAt(i) && o.GetAt(j) && *this->GetAt(i) == *o.GetAt(j);
            if (!found)
                return 0;
        }
        return 1;
    }
    int operator!=(const Self& o) const { return !(*this == o); }
    // A set that names this id and may be assigned.
    bool IsUsable(int id) const
    {
        boost::intrusive_ptr<P> p;
        return this->Lookup(id, p) && p && p->m_enabled;
    }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            return version == 0 ? this->SerializeSearchArray(ar) : wfm::UnknownVersion(version);
        });
    }
};

class CWfmDailyForecastParamsList : public CWfmForecastParamsListT<CWfmDailyForecastParams, CWfmDailyForecastParamsList>
{
};
class CWfmDaytimeForecastParamsList
    : public CWfmForecastParamsListT<CWfmDaytimeForecastParams, CWfmDaytimeForecastParamsList>
{
};

// Per service: the computed and the user choice of set under each key.
class CWfmForecastParamsAssocBase : public CReferenceCount
{
public:
    using Choices = CMap<int, int, CKwfmDaycastParamID, const CKwfmDaycastParamID&>;

    CWfmForecastParamsAssocBase() : m_choices(10) { m_choices.InitHashTable(17); }
    CWfmForecastParamsAssocBase(const CWfmForecastParamsAssocBase& o);
    ~CWfmForecastParamsAssocBase() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    const Choices& GetAllParamIDs() const { return m_choices; }
    // The stored choice, or {computed 0, user -1}.
    const CKwfmDaycastParamID& GetChoice(int key) const;
    void SetComputed(int key, int id);
    void SetUser(int key, int id);
    // Clears choices naming a set the list lacks or has disabled, then drops
    // the keys left empty. A null list changes nothing.
    template <class List>
    void ValidateParams(const boost::intrusive_ptr<List>& list)
    {
        if (!list)
            return;
        ValidateWith([&](int id) { return list->IsUsable(id); });
    }

    int operator==(const CWfmForecastParamsAssocBase& o) const;
    int operator!=(const CWfmForecastParamsAssocBase& o) const { return !(*this == o); }
    // Version 0: count, then per key the int32 key and the choice's own form.
    // A choice that fails to read stops the read with its error.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    template <class Usable>
    void ValidateWith(Usable usable);
    Choices m_choices;
};

template <class Usable>
void CWfmForecastParamsAssocBase::ValidateWith(Usable usable)
{
    std::vector<int> empty;
    POSITION pos = m_choices.GetStartPosition();
    while (pos) {
        int key = 0;
        CKwfmDaycastParamID choice;
        m_choices.GetNextAssoc(pos, key, choice);
        if (!usable(choice.m_user))
            choice.m_user = -1;
        if (!usable(choice.m_computed))
            choice.m_computed = -1;
        m_choices.SetAt(key, choice);
        if (choice.IsEmpty())
            empty.push_back(key);
    }
    for (int key : empty)
        m_choices.RemoveKey(key);
}

class CWfmDailyForecastParamsAssoc : public CWfmForecastParamsAssocBase
{
public:
    const CKwfmDaycastParamID& GetDailyForecastParamsID(int key) const { return GetChoice(key); }
    void SetForecastParamsIDComputed(int key, int id) { SetComputed(key, id); }
    void SetForecastParamsIDUser(int key, int id) { SetUser(key, id); }
};

class CWfmDaytimeForecastParamsAssoc : public CWfmForecastParamsAssocBase
{
public:
    // Month 0-11 and week day 0-6 never collide.
    static int GetKey(int month, int day) { return month * 10 + day; }
    const CKwfmDaycastParamID& GetKeyDaytimeForecastParamsID(int key) const { return GetChoice(key); }
    void SetKeyForecastParamsIDComputed(int key, int id) { SetComputed(key, id); }
    void SetKeyForecastParamsIDUser(int key, int id) { SetUser(key, id); }
};

// The list of sets and one association per service.
template <class P, class List, class Assoc, class Self>
class CWfmForecastParametersT : public CReferenceCount
{
public:
    using AssocMap = CMap<int, int, boost::intrusive_ptr<Assoc>, const boost::intrusive_ptr<Assoc>&>;

    CWfmForecastParametersT() : m_list(new List()), m_assoc(10) { m_assoc.InitHashTable(17); }
    CWfmForecastParametersT(const CWfmForecastParametersT&) = delete;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<List> GetForecastParameters() const { return m_list; }
    const AssocMap& GetParamsAssoc() const { return m_assoc; }

    // Deep: the list and every association copied.
    void CopyFrom(const Self& other)
    {
        if (static_cast<const void*>(this) == static_cast<const void*>(&other))
            return;
        if (!m_list)
            m_list = new List();
        if (other.m_list)
            m_list->CopyFrom(*other.m_list);
        m_assoc.RemoveAll();
        POSITION pos = other.m_assoc.GetStartPosition();
        while (pos) {
            int service = 0;
            boost::intrusive_ptr<Assoc> assoc;
            other.m_assoc.GetNextAssoc(pos, service, assoc);
            if (assoc)
                m_assoc.SetAt(service, boost::intrusive_ptr<Assoc>(new Assoc(*assoc)));
        }
    }
    boost::intrusive_ptr<Self> Clone() const
    {
        boost::intrusive_ptr<Self> copy(new Self());
        copy->CopyFrom(static_cast<const Self&>(*this));
        return copy;
    }

    // Adds the default set 0 when missing, then validates every association.
    void ValidateParams()
    {
        EnsureList();
        boost::intrusive_ptr<P> zero;
        if (!m_list->Lookup(0, zero) || !zero) {
            zero = new P(0);
            zero->InitDefault();
            m_list->Add(zero);
        }
        POSITION pos = m_assoc.GetStartPosition();
        while (pos) {
            int service = 0;
            boost::intrusive_ptr<Assoc> assoc;
            m_assoc.GetNextAssoc(pos, service, assoc);
            if (assoc)
                assoc->ValidateParams(m_list);
        }
    }

    int operator==(const Self& o) const
    {
        if (static_cast<const void*>(this) == static_cast<const void*>(&o))
            return 1;
        if ((m_list != o.m_list) && (!m_list || !o.m_list || *m_list != *o.m_list))
            return 0;
        if (m_assoc.GetCount() != o.m_assoc.GetCount())
            return 0;
        POSITION pos = m_assoc.GetStartPosition();
        while (pos) {
            int service = 0;
            boost::intrusive_ptr<Assoc> mine, theirs;
            m_assoc.GetNextAssoc(pos, service, mine);
            if (!o.m_assoc.Lookup(service, theirs))
                return 0;
            if (mine != theirs && (!mine || !theirs || *mine != *theirs))
                return 0;
        }
        return 1;
    }
    int operator!=(const Self& o) const { return !(*this == o); }

    // Version 0: the list's own form, then count and per service the id and
    // the association's own form (an empty one for a missing association).
    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            return version == 0 ? Serialize0(ar) : wfm::UnknownVersion(version);
        });
    }

protected:
    void EnsureList()
    {
        if (!m_list)
            m_list = new List();
    }
    boost::intrusive_ptr<P> FindSet(int id) const
    {
        boost::intrusive_ptr<P> p;
        if (m_list)
            m_list->Lookup(id, p);
        return p;
    }
    const CKwfmDaycastParamID& Choice(int service, int key) const
    {
        boost::intrusive_ptr<Assoc> assoc;
        if (!m_assoc.Lookup(service, assoc) || !assoc)
            return GetKWFM_STAFF_DAYCAST_PARAM_ID_DEF();
        return assoc->GetChoice(key);
    }
    Assoc& AssocOf(int service)
    {
        boost::intrusive_ptr<Assoc> assoc;
        if (!m_assoc.Lookup(service, assoc) || !assoc) {
            assoc = new Assoc();
            m_assoc.SetAt(service, assoc);
        }
        return *assoc;
    }
    // The user's set, else the computed one; the defaults when the choice
    // names none or a set that is gone (`out` keeps its id then).
    void ServiceParams(int service, int key, P& out) const
    {
        const int id = Choice(service, key).GetParamID();
        boost::intrusive_ptr<P> found = id == -1 ? nullptr : FindSet(id);
        if (found)
            out = *found;
        else
            out.InitDefault();
    }

    CQorError Serialize0(CArchive& ar)
    {
        EnsureList();
        CQorError err = m_list->SerializeQor(ar);
        if (err.IsFailed())
            return err;
        int count = static_cast<int>(m_assoc.GetCount());
        if ((err = wfm::ArchiveCount(ar, count, 5)).IsFailed())
            return err;
        if (ar.IsStoring()) {
            for (int service : wfm::SortedKeys(m_assoc)) {
                boost::intrusive_ptr<Assoc> assoc;
                m_assoc.Lookup(service, assoc);
                Assoc empty;
                ar << service;
                if ((err = (assoc ? *assoc : empty).SerializeQor(ar)).IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        m_assoc.RemoveAll();
        for (int i = 0; i < count; ++i) {
            int service = 0;
            ar >> service;
            boost::intrusive_ptr<Assoc> assoc(new Assoc());
            if ((err = assoc->SerializeQor(ar)).IsFailed())
                return err;
            m_assoc.SetAt(service, assoc);
        }
        return CQorErrorOKClass();
    }

    boost::intrusive_ptr<List> m_list;
    AssocMap m_assoc;
};

class CWfmDailyForecastParameters
    : public CWfmForecastParametersT<CWfmDailyForecastParams, CWfmDailyForecastParamsList,
                                     CWfmDailyForecastParamsAssoc, CWfmDailyForecastParameters>
{
public:
    // A set with the same id is replaced.
    void AddDailyForecastParams(boost::intrusive_ptr<CWfmDailyForecastParams> params)
    {
        EnsureList();
        m_list->Add(params);
    }
    boost::intrusive_ptr<CWfmDailyForecastParams> GetDailyForecastParams(int id) const { return FindSet(id); }
    const CKwfmDaycastParamID& GetDailyForecastParamsID(int service, int key) const { return Choice(service, key); }
    void GetServiceForecastParams(int service, int key, CWfmDailyForecastParams& out) const
    {
        ServiceParams(service, key, out);
    }
    void SetForecastParamsIDComputed(int service, int key, int id) { AssocOf(service).SetComputed(key, id); }
    void SetForecastParamsIDUser(int service, int key, int id) { AssocOf(service).SetUser(key, id); }
    void SetKeyForecastParamsIDComputed(int service, int key, int id) { SetForecastParamsIDComputed(service, key, id); }
    void SetKeyForecastParamsIDUser(int service, int key, int id) { SetForecastParamsIDUser(service, key, id); }
};

class CWfmDaytimeForecastParameters
    : public CWfmForecastParametersT<CWfmDaytimeForecastParams, CWfmDaytimeForecastParamsList,
                                     CWfmDaytimeForecastParamsAssoc, CWfmDaytimeForecastParameters>
{
public:
    void AddDaytimeForecastParams(boost::intrusive_ptr<CWfmDaytimeForecastParams> params)
    {
        EnsureList();
        m_list->Add(params);
    }
    boost::intrusive_ptr<CWfmDaytimeForecastParams> GetDaytimeForecastParams(int id) const { return FindSet(id); }
    const CKwfmDaycastParamID& GetDaytimeForecastParamsID(int service, int month, int day) const
    {
        return Choice(service, CWfmDaytimeForecastParamsAssoc::GetKey(month, day));
    }
    void GetServiceForecastParams(int service, int month, int day, CWfmDaytimeForecastParams& out) const
    {
        ServiceParams(service, CWfmDaytimeForecastParamsAssoc::GetKey(month, day), out);
    }
    void SetForecastParamsIDComputed(int service, int month, int day, int id)
    {
        SetKeyForecastParamsIDComputed(service, CWfmDaytimeForecastParamsAssoc::GetKey(month, day), id);
    }
    void SetForecastParamsIDUser(int service, int month, int day, int id)
    {
        SetKeyForecastParamsIDUser(service, CWfmDaytimeForecastParamsAssoc::GetKey(month, day), id);
    }
    void SetKeyForecastParamsIDComputed(int service, int key, int id) { AssocOf(service).SetComputed(key, id); }
    void SetKeyForecastParamsIDUser(int service, int key, int id) { AssocOf(service).SetUser(key, id); }
};
