#pragma once
// Two catalogues of the workforce configuration: the time-off types and the
// week days with the day type each has by default.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"

class CTimeOffType
{
public:
    explicit CTimeOffType(int id = -1, const CString& name = CString()) : m_name(name), m_id(id) {}
    CTimeOffType(const CTimeOffType&) = default;
    CTimeOffType& operator=(const CTimeOffType&) = default;
    virtual ~CTimeOffType() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 2; }

    BOOL operator==(const CTimeOffType& o) const;
    BOOL operator!=(const CTimeOffType& o) const { return !(*this == o); }

    int GetTimeOffTypeID() const { return m_id; }
    int GetID() const { return m_id; }
    const CString& GetTimeOffTypeName() const { return m_name; }
    void SetTimeOffTypeName(const CString& name) { m_name = name; }
    const CString& GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const CString& name) { m_displayName = name; }
    int IsAccessible() const { return m_accessible; }
    void SetIsAccessible(int v) { m_accessible = v; }
    int IsContractSuspension() const { return m_contractSuspension; }
    void SetIsContractSuspension(int v) { m_contractSuspension = v; }
    int IsSubtractPTO() const { return m_subtractPTO; }
    void SetIsSubtractPTO(int v) { m_subtractPTO = v; }
    int IsPartialTimeOff() const { return m_partial; }
    void SetIsIsPartialTimeOff(int v) { m_partial = v; }
    // The display name, else the name.
    CString GetViewDisplayName() const { return m_displayName.IsEmpty() ? m_name : m_displayName; }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);

private:
    CString m_name;
    int m_id;
    CString m_displayName;
    int m_accessible = 1;
    int m_contractSuspension = 0;
    int m_subtractPTO = 0;
    int m_partial = 0;
};

class CTimeOffTypeArray : public CArray<CTimeOffType>, public CReferenceCount
{
public:
    CTimeOffTypeArray() = default;
    ~CTimeOffTypeArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void SetTimeOffTypeName(CString name, int id);
    void SetDisplayName(CString name, int id);
    CString GetTimeOffName(int id) const;
    CString GetTimeOffDisplayName(int id) const;
    void SetIsAccessible(int id, int v);
    void SetIsContractSuspension(int id, int v);
    void SetIsSubtractPTO(int id, int v);
    void SetIsPartialTimeOff(int id, int v);
    int GetIsAccessible(int id) const;
    int GetIsContractSuspension(int id) const;
    int GetIsSubtractPTO(int id) const;
    int GetIsPartialTimeOff(int id) const;
    // which 0: display names (an empty one is always allowed); else names.
    int IsValidName(const CString& name, int which) const;
    // The largest id plus 1; 0 for an empty array.
    int GetNextValidID() const;
    void FilterAccessibleTimeOffTypes();
    boost::intrusive_ptr<CTimeOffTypeArray> Clone() const;
    BOOL operator==(const CTimeOffTypeArray& o) const;
    BOOL operator!=(const CTimeOffTypeArray& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CTimeOffType* Find(int id);
    const CTimeOffType* Find(int id) const;
};

class CWeekDay
{
public:
    // 1 Sunday to 7 Saturday.
    explicit CWeekDay(int weekDayID = -1, const CString& name = CString()) : m_name(name), m_id(weekDayID) {}
    CWeekDay(const CWeekDay&) = default;
    CWeekDay& operator=(const CWeekDay&) = default;
    virtual ~CWeekDay() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWeekDay& o) const
    {
        return this == &o || (m_name == o.m_name && m_dayType == o.m_dayType && m_id == o.m_id);
    }
    BOOL operator!=(const CWeekDay& o) const { return !(*this == o); }

    int GetWeekDayID() const { return m_id; }
    const CString& GetWeekDayName() const { return m_name; }
    int GetWeekDayTypeId() const { return m_dayType; }
    void SetWeekDayTypeId(int id) { m_dayType = id; }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CString m_name;
    int m_id;
    int m_dayType = -1;
};

class CWeekDayArray : public CArray<CWeekDay>, public CReferenceCount
{
public:
    CWeekDayArray() = default;
    ~CWeekDayArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void SetWeekDayTypeId(int weekDayID, int dayTypeID);
    void SetWeekDayTypeId(CString name, int dayTypeID);
    int GetDateTypeId(int weekDayID) const;
    // The day type of the time's local week day; -1 when none.
    int GetDateTypeId(const CQorTime& t) const;
    boost::intrusive_ptr<CWeekDayArray> Clone() const;
    BOOL operator==(const CWeekDayArray& o) const;
    BOOL operator!=(const CWeekDayArray& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
};
