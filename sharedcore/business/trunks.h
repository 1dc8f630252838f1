#pragma once
// Inbound routing rules ("trunks"): calls whose dialled number matches the
// DNIS patterns and whose caller number matches the ANI patterns, at a time
// the week table allows, go to the rule's queue or script. Rules are tried
// in ascending evaluation order. The list is shared between threads and
// kept current by the trunk-change message every supervisor receives.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/business/lcrpatterns.h"
#include "sharedcore/serverlink/syncarray.h"

class CDatabase;
class CQorDBConnection;

inline constexpr int TRUNK_TIMETABLE_SIZE = 48;

// What the trunk-change message says happened to the rule.
enum TRUNK_MODIFY_OPERATION : int {
    TRUNK_MODIFY_ADDED = 1,
    TRUNK_MODIFY_DELETED = 2,
    TRUNK_MODIFY_UPDATED = 3,
};

// The outcome of choosing a rule for a live call (the server's work; a
// derived list decides).
enum ENUM_DNIS_STATUS : int {
    DNIS_STATUS_NOT_FOUND = 0,
    DNIS_STATUS_FOUND = 1,
    DNIS_STATUS_CLOSED = 2,
    DNIS_STATUS_BUSY = 3,
};

class CQorTrunkBase : public virtual CReferenceCount
{
public:
    CQorTrunkBase();
    CQorTrunkBase(const CQorTrunkBase& other);
    CQorTrunkBase& operator=(const CQorTrunkBase& other);
    ~CQorTrunkBase() override;

    // Database hooks of a derived rule: non-zero when the change was made.
    virtual int InsertTrunkInDB() { return 0; }
    virtual int DeleteTrunkFromDB() { return 0; }
    virtual int UpdateTrunkInDB() { return 0; }

    virtual CString GetDNISString() const { return m_DNIS.GetOriginalPattern(); }
    virtual void SetDNISString(const CString& text) { m_DNIS = CLCRPatternArray(text); }
    virtual CString GetScriptName() const { return m_strScriptName; }
    virtual void SetScriptName(const CString& text) { m_strScriptName = text; }
    virtual CString GetPatternString() const { return m_Pattern.GetOriginalPattern(); }
    virtual void SetPatternString(const CString& text) { m_Pattern = CLCRPatternArray(text); }
    virtual int IsPersonalCallsRule() const;
    virtual int IsExtensionCallRule() const;
    virtual void SetPersonalCallsRule();
    virtual void SetExtensionCallsRule();
    virtual bool SatisfyDNISPattern(const wchar_t* dnis) const { return m_DNIS.VerifyPattern(dnis); }
    virtual bool SatisfyANIPattern(const wchar_t* ani) const { return m_Pattern.VerifyPattern(ani); }

    // 1 when the rule is open at that local time (always with
    // AllTimeAvailable); 0 for a time that has no local form.
    int CheckTimeAvailability(const CQorTime& time) const;

    static int IsPersonalCallsRuleDNIS(const CString& text);
    static int IsExtensionCallRuleANI(const CString& text);
    static CString GetPersonalCallsRuleDNIS();
    static CString GetExtensionCallsRuleANI();
    static CString GetPersonalCallsRuleDNISDisplay();
    static CString GetExtensionCallsRuleANIDisplay();

    // Statement texts in the centre's literal rule (apostrophes doubled).
    CString GetInsertSQL() const;
    CString GetUpdateSQL() const;
    CString GetDeleteSQL() const;

    // Inserts the rule with bound values under a free ID: the proposed one
    // or the table's maximum plus one, whichever is higher, tried again with
    // a fresh maximum when another writer took it first. The ID written is
    // left in m_ID. Non-zero on success. For derived rules' InsertTrunkInDB.
    int InsertWithFreeID(CQorDBConnection* db, int attempts = 10);

    // The text of a trunk-change message for this rule. Pattern and script
    // texts are escaped so that a separator inside them stays one field.
    CString FormatModifyMessage(TRUNK_MODIFY_OPERATION operation) const;

    // The week table as 96 lower-case hexadecimal digits, and back: a text
    // that does not decode leaves the table empty; at most 48 bytes are used.
    CString GetTimeTableText() const;
    void SetTimeTableText(const CString& text);

    int m_ID = 0;
    int m_QueueID = 0;
    int m_DigitalTrunk = 0;
    int m_AllTimeAvailable = 1;
    BYTE m_EvaluationOrder = 50;
    BYTE m_TimeTable[TRUNK_TIMETABLE_SIZE] = {};
    int m_Enabled = 1;
    int m_MaxSimultaneousCalls = -1;
    int m_IsLate = 0;

protected:
    CLCRPatternArray m_DNIS;
    CString m_strScriptName;
    CLCRPatternArray m_Pattern;
};

using CQorTrunkBasePtr = boost::intrusive_ptr<CQorTrunkBase>;

// The recordset over the table Trunks: twelve columns read into members,
// a NULL column leaving the member's default.
class TTrunks : public CQorDBRecordset
{
public:
    explicit TTrunks(CDatabase* db = nullptr);

    CString GetDefaultConnect() const { return L"ODBC;DSN="; }
    CString GetDefaultSQL() const;
    // The NULL readings of every member (the time table reads empty).
    void SetDefaults();
    // Reads the current row into the members.
    CQorError ReadRow();

    LONG m_QueueID = 0;
    CString m_DNIS;
    LONG m_DigitalTrunk = 1;
    CString m_ScriptName;
    CString m_Pattern;
    LONG m_ID = 0;
    BYTE m_AllTimeAvailable = 1;
    CString m_TimeTable;
    BYTE m_EvaluationOrder = 50;
    BYTE m_Enabled = 1;
    LONG m_MaxSimultaneousCalls = -1;
    LONG m_IsLate = 0;
};

class CQorTrunkBaseArray : public CSyncArray<CQorTrunkBasePtr, const CQorTrunkBasePtr&>
{
public:
    CQorTrunkBaseArray() = default;
    // Both lists share the same rule objects.
    CQorTrunkBaseArray(CQorTrunkBaseArray& other);
    ~CQorTrunkBaseArray() override;

    virtual CQorTrunkBasePtr GetRunningTrunk(const CString& dnis, const CString& ani, const CQorTime& time,
                                             ENUM_DNIS_STATUS& status, int& queueId, int& trunkId, int& isLate,
                                             int flags);
    virtual int CheckTrunksIntegrity() { return 1; }
    virtual CQorTrunkBase* AllocTrunk() { return new CQorTrunkBase(); }
    virtual void OnTrunkAdded(const CQorTrunkBasePtr&) {}
    virtual void OnTrunkUpdated(const CQorTrunkBasePtr&) {}

    CQorTrunkBasePtr GetTrunkByNdx(INT_PTR index);
    CQorTrunkBasePtr GetTrunkByID(int id);
    int AddTrunk(const CQorTrunkBasePtr& trunk, int save, int& newId);
    int UpdateTrunk(const CQorTrunkBasePtr& trunk, int save);
    int DeleteTrunk(int id, int save);
    void Clear();
    void SortByEvaluationOrder();
    // Applies a trunk-change message; never writes the database.
    void Modify(const CString& body);
    int CacheFromDB(CDatabase& db);

protected:
    int GetValidTrunkID();
};
