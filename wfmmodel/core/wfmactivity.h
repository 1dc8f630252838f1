#pragma once
// The workforce activity (phone work, breaks, back office, meetings, ...) and
// the catalogue that holds them by id.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

class CActivity : public CReferenceCount
{
public:
    CActivity() = default;
    CActivity(int id, const CString& name, QOR_WORKFORCE_ACTIVITY_TYPE type) : m_id(id), m_name(name), m_type(type) {}
    CActivity(const CActivity& o);
    CActivity& operator=(const CActivity& o);
    ~CActivity() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const CString& GetActivityName() const { return m_name; }
    void SetActivityName(const CString& name) { m_name = name; }
    QOR_WORKFORCE_ACTIVITY_TYPE GetActivityType() const { return m_type; }
    void SetActivityType(QOR_WORKFORCE_ACTIVITY_TYPE type) { m_type = type; }
    DWORD GetBkgColour() const { return m_bkColour; }
    void SetBkgColour(DWORD c) { m_bkColour = c; }
    DWORD GetTxtColour() const { return m_txtColour; }
    void SetTxtColour(DWORD c) { m_txtColour = c; }
    BOOL IsBreak() const { return m_break != 0; }
    void SetBreak(BOOL b) { m_break = b ? 1 : 0; }
    BOOL IsOvertimeActivity() const { return m_overtime != 0; }
    void SetOvertimeActivity(BOOL b) { m_overtime = b ? 1 : 0; }
    BOOL IsWorkingActivity() const { return m_working != 0; }
    void SetWorkingActivity(BOOL b) { m_working = b ? 1 : 0; }
    BOOL IsExternalActivity() const { return m_type == KWFM_ACTIVITY_EXTERNAL; }

    // Whether an actual activity id counts as this scheduled activity:
    // external and meeting activities take any, overtime any but -2, the
    // others only their own id.
    BOOL IsActivityOk(int activityID) const;
    BOOL IsActivityMatch(int activityID) const { return IsActivityOk(activityID); }

    BOOL operator==(const CActivity& o) const;
    BOOL operator!=(const CActivity& o) const { return !(*this == o); }

    // Version 0: id, name, type, background colour, text colour, break,
    // overtime and working flags (int32 each but the name).
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    int m_id = -1;
    CString m_name;
    QOR_WORKFORCE_ACTIVITY_TYPE m_type = KWFM_ACTIVITY_PHONE;
    DWORD m_bkColour = 0xFFFFFF;
    DWORD m_txtColour = 0;
    int m_break = 0;
    int m_overtime = 0;
    int m_working = 1;
};

class CActivitiesArray : public CQorSearchArrayPtr<int, CActivity>, public CReferenceCount
{
public:
    CActivitiesArray() = default;
    CActivitiesArray(const CActivitiesArray& o) : CQorSearchArrayPtr<int, CActivity>(o), CReferenceCount() {}
    ~CActivitiesArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // The activity with that id, or an empty pointer.
    boost::intrusive_ptr<CActivity> GetActivity(int id) const;
    BOOL IsBreak(int id) const;
    // Equal counts and every activity equal to the other's with its id.
    BOOL operator==(const CActivitiesArray& o) const;
    BOOL operator!=(const CActivitiesArray& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
};

// TRUE for a null activity, else CActivity::IsActivityOk.
int KwfmIsActivityOk(int activityID, const boost::intrusive_ptr<CActivity>& activity);
