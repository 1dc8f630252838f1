#pragma once
// Automatic-recording rules: how the conversations a rule applies to are
// recorded (a share of them in percent, audio and/or video, channel layout
// and audio format, transferred calls or not), from when and for how many
// days the rule holds, and how long recordings are kept. Rules live in the
// table newAutoRecordRules; every change written there also goes to the
// supervisor audit trail.
//
// Writes bind their values (names and dates never become SQL text); the
// audit row carries the statement with its values spelled out.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "corevalues/values/qorsharedarray.h"
#include "dbaccess/core/qordbvariant.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/recording/recordingfiletype.h"

class CDatabase;

extern const CString Default_RuleName;  // "_def_Rule_Name"
extern const CString AutoRecordRule_Active;
extern const CString AutoRecordRule_Inactive;

// One statement with its values bound, and the text the audit trail keeps.
struct CRecordingStatement {
    CString sql;
    std::vector<CQorDBVariantPtr> params;
    CString auditText;
};

// Runs the statement on the open connection (after the usual connection
// check); true when it ran. On success one audit row is added for the
// supervisor with the action type (0 insert, 1 update, 2 delete).
bool ExecuteRecordingSQL(CDatabase* db, const CRecordingStatement& statement, const CString& source,
                         const CString& supervisor, int actionType, const CString& table);

class CAutoRecord_Rule : public CQorSharedObjectT<int, -1>
{
public:
    CAutoRecord_Rule();
    CAutoRecord_Rule(int id, const CString& name, int supervisorId, const CQorTime& start, int validDays,
                     int keepDays, int percent, T_AUTORECORD_MODE mode, bool active, bool recordTransferred,
                     const CRecordingFileType& fileType);
    CAutoRecord_Rule(const CAutoRecord_Rule& other);
    CAutoRecord_Rule& operator=(const CAutoRecord_Rule& other);
    ~CAutoRecord_Rule() override;
    void CopyArr(const CAutoRecord_Rule& other) { *this = other; }
    void SetDefaultValues();

    int GetID() const override { return m_id; }
    void SetID(int id) override { m_id = id; }
    CString GetName() const override { return m_name; }
    void SetName(const CString& name) override { m_name = name; }
    int GetSupID() const { return m_supervisorId; }
    void SetSupID(int id) { m_supervisorId = id; }
    const CQorTime& GetStartDate() const { return m_start; }
    void SetStartDate(const CQorTime& start) { m_start = start; }
    int GetNoDaysValability() const { return m_validDays; }
    void SetNoDaysValability(int days) { m_validDays = days; }
    int GetNoDaysSaveRecordsOnDisc() const { return m_keepDays; }
    void SetNoDaysSaveRecordsOnDisc(int days) { m_keepDays = days; }
    int GetRecordProcent() const { return m_percent; }
    void SetRecordProcent(int percent) { m_percent = percent; }
    T_AUTORECORD_MODE GetRecordMode() const { return m_mode; }
    void SetRecordMode(T_AUTORECORD_MODE mode) { m_mode = mode; }
    bool GetActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool GetRecordTransferredCalls() const { return m_recordTransferred; }
    void SetRecordTransferredCalls(bool record) { m_recordTransferred = record; }
    const CRecordingFileType& GetRecordingFileType() const { return m_fileType; }
    void SetRecordingFileType(const CRecordingFileType& type) { m_fileType = type; }
    void SetRecType(RECORDING_TYPE type) { m_fileType = CRecordingFileType(type, m_fileType.GetRecFormat()); }
    void SetRecFormat(RECORDING_FORMAT format) { m_fileType = CRecordingFileType(m_fileType.GetRecType(), format); }

    const CString& GetStrStatus() const;
    // The end of validity: the start plus the days, as calendar days.
    CQorTime GetEndDate() const;
    bool IsExpired() const;
    bool RuleStartsLater() const;
    // Active, not expired and started; logs the first reason against.
    bool IsArrUsefull() const;
    CString getFullDescription() const;

    bool dbInsertAutoRecordRule(CDatabase* db, const CString& supervisor);
    bool dbUpdateAutoRecordRule(CDatabase* db, const CString& supervisor);
    static bool dbDeleteAutoRecordRule(CDatabase* db, int ruleId, const CString& supervisor);
    static bool dbDeleteOldest(CDatabase* db, int supervisorId);

private:
    // Every column but RuleID, in the table's order.
    std::vector<CQorDBVariantPtr> ColumnValues() const;

    int m_id = -1;
    CString m_name;
    int m_supervisorId = -1;
    CQorTime m_start;
    int m_validDays = 3650;
    int m_keepDays = 1825;
    int m_percent = 100;
    T_AUTORECORD_MODE m_mode = AUTORECORD_MODE_AUDIO;
    bool m_active = true;
    bool m_recordTransferred = true;
    CRecordingFileType m_fileType = gRecordingFileTypeVOX;
};

using CAutoRecordRulePtr = boost::intrusive_ptr<CAutoRecord_Rule>;

class CAutoRecordRuleArray
    : public CQorSharedArray<CAutoRecordRulePtr, CArray<CAutoRecordRulePtr, const CAutoRecordRulePtr&>, 1>,
      public virtual CReferenceCount
{
public:
    CAutoRecordRuleArray() = default;
    CAutoRecordRuleArray(const CAutoRecordRuleArray& other) = default;
    CAutoRecordRuleArray& operator=(const CAutoRecordRuleArray& other) = default;
    ~CAutoRecordRuleArray() override = default;

    // 1 loaded (at least one row), 0 otherwise. supervisorId -1 loads all.
    int CacheAutoRecordRules(CDatabase* db, int dbType, int supervisorId, bool keepExpired, bool videoAvailable);
    int UpdateItem(const CAutoRecordRulePtr& rule);
    int RemoveItem(const CAutoRecordRulePtr& rule);
    int IsAtLeastOneRuleExpired() const;
    int AddNewAutoRecordRule(CDatabase* db, const CAutoRecordRulePtr& rule);
    long GetNext_RuleID(CDatabase* db, const CString& name) const;
    bool CopyData(CAutoRecordRuleArray& destination) const;
};
