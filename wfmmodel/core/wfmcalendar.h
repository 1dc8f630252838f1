#pragma once
// The calendar of the workforce configuration: day types (named classes of
// days with their colours) and legal holidays (fixed or yearly date ranges
// that can be switched off).
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmserialize.h"

class CWfmTimeInterval;

class CDayType : public CReferenceCount
{
public:
    explicit CDayType(int id = -1) : m_id(id) {}
    CDayType(const CDayType& o) : CReferenceCount(), m_name(o.m_name), m_id(o.m_id), m_txt(o.m_txt), m_bkg(o.m_bkg) {}
    CDayType& operator=(const CDayType& o);
    ~CDayType() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CDayType& o) const
    {
        return m_name == o.m_name && m_id == o.m_id && m_txt == o.m_txt && m_bkg == o.m_bkg;
    }
    BOOL operator!=(const CDayType& o) const { return !(*this == o); }

    const CString& GetDayTypeName() const { return m_name; }
    void SetDayTypeName(const CString& name) { m_name = name; }
    int GetDayTypeID() const { return m_id; }
    int GetID() const { return m_id; }
    DWORD GetTxtColour() const { return m_txt; }
    void SetTxtColour(DWORD c) { m_txt = c; }
    DWORD GetBkgColour() const { return m_bkg; }
    void SetBkgColour(DWORD c) { m_bkg = c; }
    void GetDayTypeColors(DWORD& txt, DWORD& bkg) const
    {
        txt = m_txt;
        bkg = m_bkg;
    }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CString m_name;
    int m_id;
    DWORD m_txt = RGB(30, 30, 140);
    DWORD m_bkg = RGB(240, 255, 220);
};

class CDayTypeArray : public CReferenceCount
{
public:
    CDayTypeArray() = default;
    ~CDayTypeArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetCount() const { return m_types.GetCount(); }
    void Add(boost::intrusive_ptr<CDayType> type) { m_types.Add(std::move(type)); }
    boost::intrusive_ptr<CDayType> GetAt(int index) const;
    BOOL RemoveAt(int index) { return m_types.RemoveAt(index); }
    CString GetDayTypeName(int id) const;
    void SetDayTypeName(const CString& name, int id);
    BOOL GetDayTypeColors(int id, DWORD& txt, DWORD& bkg) const;
    // The id of the first day type with exactly that name, -1 when none.
    int GetDayTypeByName(const CString& name) const;
    void SetTxtColor(int id, DWORD c);
    void SetBkgColor(int id, DWORD c);
    BOOL GetTxtColor(int id, DWORD& c) const;
    BOOL GetBkgColor(int id, DWORD& c) const;
    boost::intrusive_ptr<CDayTypeArray> Clone() const;
    BOOL operator==(const CDayTypeArray& o) const;
    BOOL operator!=(const CDayTypeArray& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    boost::intrusive_ptr<CDayType> First(int id) const;
    CQorSearchArrayPtr<int, CDayType> m_types;
};

class CLegalHolidayPeriod : public CReferenceCount
{
public:
    CLegalHolidayPeriod();
    explicit CLegalHolidayPeriod(const CWfmTimeInterval& interval);
    CLegalHolidayPeriod(const CLegalHolidayPeriod& o) : CReferenceCount(), m_start(o.m_start), m_end(o.m_end) {}
    CLegalHolidayPeriod& operator=(const CLegalHolidayPeriod& o)
    {
        m_start = o.m_start;
        m_end = o.m_end;
        return *this;
    }
    ~CLegalHolidayPeriod() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CLegalHolidayPeriod& o) const { return m_start == o.m_start && m_end == o.m_end; }
    BOOL operator!=(const CLegalHolidayPeriod& o) const { return !(*this == o); }
    const CQorTime& GetLHStartDate() const { return m_start; }
    const CQorTime& GetLHEndDate() const { return m_end; }
    // Local midnight of the day (the end: 23:59:59); a time not above 0
    // stores the invalid time.
    void SetStartDate(const CQorTime& t);
    void SetEndDate(const CQorTime& t);

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CQorTime m_start;
    CQorTime m_end;
};

class CLegalHolidayPeriodArray : public CArray<CLegalHolidayPeriod>, public CReferenceCount
{
public:
    CLegalHolidayPeriodArray() = default;
    CLegalHolidayPeriodArray(const CLegalHolidayPeriodArray& o) : CArray<CLegalHolidayPeriod>(o), CReferenceCount() {}
    CLegalHolidayPeriodArray& operator=(const CLegalHolidayPeriodArray& o)
    {
        CArray<CLegalHolidayPeriod>::operator=(o);
        return *this;
    }
    ~CLegalHolidayPeriodArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);
};

inline constexpr int KWFM_HOLIDAY_FIXED = 0;
inline constexpr int KWFM_HOLIDAY_YEARLY = 1;

class CLegalHoliday : public CReferenceCount
{
public:
    explicit CLegalHoliday(int id = -1) : m_id(id) {}
    CLegalHoliday(const CLegalHoliday& o);
    CLegalHoliday& operator=(const CLegalHoliday& o);
    ~CLegalHoliday() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CLegalHoliday& o) const;
    BOOL operator!=(const CLegalHoliday& o) const { return !(*this == o); }

    const CString& GetHolidayName() const { return m_name; }
    void SetLegalHolidayName(const CString& name) { m_name = name; }
    int GetID() const { return m_id; }
    int GetLHIsEnabled() const { return m_enabled; }
    void SetIsEnabled(int enabled) { m_enabled = enabled; }
    int GetLHType() const { return m_type; }
    void SetLHType(int type) { m_type = type; }
    void AddPeriod(const CLegalHolidayPeriod& period) { m_periods.Add(period); }
    const CLegalHolidayPeriodArray& GetPeriods() const { return m_periods; }
    // By the periods alone; the enabled flag is not looked at.
    BOOL IsHolidayTime(const CQorTime& t) const;

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CString m_name;
    int m_id;
    int m_enabled = FALSE;
    int m_type = KWFM_HOLIDAY_YEARLY;
    CLegalHolidayPeriodArray m_periods;
};

class CLegalHolidaysArray : public CQorSearchArrayPtr<int, CLegalHoliday>, public CReferenceCount
{
public:
    CLegalHolidaysArray() : CQorSearchArrayPtr<int, CLegalHoliday>(17, 0.75f, 0.25f, 2.25f, 10) {}
    ~CLegalHolidaysArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    boost::intrusive_ptr<CLegalHoliday> GetLegalHoliday(int id) const;
    boost::intrusive_ptr<CLegalHoliday> GetLHByName(const CString& name) const;
    CString GetLHName(int id) const;
    BOOL GetLHIsEnabled(int id) const;
    void SetLHName(int id, const CString& name);
    void SetLHEnabled(int id, int enabled);
    void SetLHType(int id, int type);
    // Copies every member into the holiday with the argument's id; adds nothing.
    void SetHolidayData(const CLegalHoliday& holiday);
    BOOL DeleteLH(int id) { return RemoveKey(id); }
    // The first enabled holiday on that time, -1 when none.
    int GetLHIdByTime(const CQorTime& t) const;
    // id -1: any enabled holiday.
    BOOL IsHolidayTime(int id, const CQorTime& t) const;
    boost::intrusive_ptr<CLegalHolidaysArray> Clone() const;
    BOOL operator==(const CLegalHolidaysArray& o) const;
    BOOL operator!=(const CLegalHolidaysArray& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
    // Reads everything into a separate list first: a failure leaves this one
    // unchanged.
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar) { return SerializeSearchArray(ar); }

private:
    boost::intrusive_ptr<CLegalHoliday> First(int id) const;
};
