#include "sharedcore/business/trunks.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "baselib/buffers/hextext.h"
#include "baselib/sysinfo/separators.h"
#include "sharedcore/business/rowreaders.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

const wchar_t PERSONAL_CALLS_DNIS[] = L"__PERSONAL_CALLS__";
const wchar_t EXTENSION_CALLS_ANI[] = L"__EXTENSION_CALLS__";

// A quoted literal with every apostrophe doubled.
CString Quoted(const CString& text)
{
    CString inner = text;
    inner.Replace(L"'", L"''");
    return L"'" + inner + L"'";
}

int ReadInt(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

CQorDBVariantPtr Value(int value)
{
    return CQorDBVariantPtr(new CQorDBVariant(value));
}

CQorDBVariantPtr Value(const CString& value)
{
    return CQorDBVariantPtr(new CQorDBVariant(value));
}

// The table's highest ID plus one (1 for an empty table); -1 when it
// cannot be read.
int NextTableID(CQorDBConnection& db)
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(CString(L"SELECT MAX(ID) FROM Trunks"), CString(), 0);
    if (!read)
        return -1;
    int next = -1;
    if (read->Execute(nullptr, 0x7fffffff, 0).IsSuccess()) {
        next = 1;
        CString text;
        int null = 0;
        if (!read->IsEndOfData() && read->GetFieldValue(0, text, null).IsSuccess() && !null)
            next = ReadInt(text) + 1;
    }
    read->Close();
    return next;
}

}  // namespace

// ---- CQorTrunkBase

CQorTrunkBase::CQorTrunkBase() : m_DNIS(CString()), m_Pattern(CString(L"*")) {}

CQorTrunkBase::CQorTrunkBase(const CQorTrunkBase& other) : CReferenceCount()
{
    *this = other;
}

CQorTrunkBase& CQorTrunkBase::operator=(const CQorTrunkBase& other)
{
    if (this == &other)
        return *this;
    m_ID = other.m_ID;
    m_QueueID = other.m_QueueID;
    m_DigitalTrunk = other.m_DigitalTrunk;
    m_AllTimeAvailable = other.m_AllTimeAvailable;
    m_EvaluationOrder = other.m_EvaluationOrder;
    std::copy(std::begin(other.m_TimeTable), std::end(other.m_TimeTable), std::begin(m_TimeTable));
    m_Enabled = other.m_Enabled;
    m_MaxSimultaneousCalls = other.m_MaxSimultaneousCalls;
    m_IsLate = other.m_IsLate;
    m_DNIS = other.m_DNIS;
    m_strScriptName = other.m_strScriptName;
    m_Pattern = other.m_Pattern;
    return *this;
}

CQorTrunkBase::~CQorTrunkBase() = default;

int CQorTrunkBase::IsPersonalCallsRule() const
{
    return IsPersonalCallsRuleDNIS(GetDNISString());
}

int CQorTrunkBase::IsExtensionCallRule() const
{
    return IsExtensionCallRuleANI(GetPatternString());
}

void CQorTrunkBase::SetPersonalCallsRule()
{
    SetDNISString(GetPersonalCallsRuleDNIS());
}

void CQorTrunkBase::SetExtensionCallsRule()
{
    SetPatternString(GetExtensionCallsRuleANI());
}

int CQorTrunkBase::IsPersonalCallsRuleDNIS(const CString& text)
{
    return text.Compare(PERSONAL_CALLS_DNIS) == 0 ? 1 : 0;
}

int CQorTrunkBase::IsExtensionCallRuleANI(const CString& text)
{
    return text.Compare(EXTENSION_CALLS_ANI) == 0 ? 1 : 0;
}

CString CQorTrunkBase::GetPersonalCallsRuleDNIS()
{
    return CString(PERSONAL_CALLS_DNIS);
}

CString CQorTrunkBase::GetExtensionCallsRuleANI()
{
    return CString(EXTENSION_CALLS_ANI);
}

CString CQorTrunkBase::GetPersonalCallsRuleDNISDisplay()
{
    return CString(L"Personal Calls");
}

CString CQorTrunkBase::GetExtensionCallsRuleANIDisplay()
{
    return CString(L"Extension Calls");
}

int CQorTrunkBase::CheckTimeAvailability(const CQorTime& time) const
{
    if (m_AllTimeAvailable)
        return 1;
    std::tm parts;
    if (!time.GetLocalTm(parts))
        return 0;
    const int slot = (parts.tm_hour * 60 + parts.tm_min) / 30;
    if (slot < 0 || slot >= TRUNK_TIMETABLE_SIZE || parts.tm_wday < 0 || parts.tm_wday > 6)
        return 0;
    return (m_TimeTable[slot] >> parts.tm_wday) & 1 ? 1 : 0;
}

CString CQorTrunkBase::GetTimeTableText() const
{
    CString text;
    Bin2String(m_TimeTable, TRUNK_TIMETABLE_SIZE, text);
    return text;
}

void CQorTrunkBase::SetTimeTableText(const CString& text)
{
    std::fill(std::begin(m_TimeTable), std::end(m_TimeTable), BYTE(0));
    BYTE* data = nullptr;
    int size = 0;
    if (!String2BinCRT(text, data, size))
        return;
    std::copy(data, data + std::min(size, TRUNK_TIMETABLE_SIZE), m_TimeTable);
    std::free(data);
}

CString CQorTrunkBase::GetInsertSQL() const
{
    CString sql;
    sql.Format(L"INSERT INTO Trunks (ID, DNIS, QueueID, DigitalTrunk, ScriptName, Pattern, AllTimeAvailable, "
               L"TimeTable, EvaluationOrder, Enabled, MaxSimultaneousCalls, IsLate) "
               L"VALUES (%d, %s, %d, %d, %s, %s, %d, %s, %d, %d, %d, %d)",
               m_ID, Quoted(GetDNISString()).GetString(), m_QueueID, m_DigitalTrunk,
               CUtils::encodeForDB_v2(GetScriptName()).GetString(), Quoted(GetPatternString()).GetString(),
               m_AllTimeAvailable, Quoted(GetTimeTableText()).GetString(), static_cast<int>(m_EvaluationOrder),
               m_Enabled, m_MaxSimultaneousCalls, m_IsLate);
    return sql;
}

CString CQorTrunkBase::GetUpdateSQL() const
{
    CString sql;
    sql.Format(L"UPDATE Trunks SET DNIS = %s, QueueID = %d, DigitalTrunk = %d, ScriptName = %s, Pattern = %s, "
               L"AllTimeAvailable = %d, TimeTable = %s, EvaluationOrder = %d, Enabled = %d, "
               L"MaxSimultaneousCalls = %d, IsLate = %d WHERE ID = %d",
               Quoted(GetDNISString()).GetString(), m_QueueID, m_DigitalTrunk,
               CUtils::encodeForDB_v2(GetScriptName()).GetString(), Quoted(GetPatternString()).GetString(),
               m_AllTimeAvailable, Quoted(GetTimeTableText()).GetString(), static_cast<int>(m_EvaluationOrder),
               m_Enabled, m_MaxSimultaneousCalls, m_IsLate, m_ID);
    return sql;
}

CString CQorTrunkBase::GetDeleteSQL() const
{
    CString sql;
    sql.Format(L"DELETE FROM Trunks WHERE ID = %d", m_ID);
    return sql;
}

int CQorTrunkBase::InsertWithFreeID(CQorDBConnection* db, int attempts)
{
    if (db == nullptr)
        return 0;
    const CString sql(L"INSERT INTO Trunks (ID, DNIS, QueueID, DigitalTrunk, ScriptName, Pattern, AllTimeAvailable, "
                      L"TimeTable, EvaluationOrder, Enabled, MaxSimultaneousCalls, IsLate) "
                      L"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int next = NextTableID(*db);
        if (next < 0)
            return 0;
        const int id = std::max(next, m_ID);
        CSQLWriteData data(sql, {Value(id), Value(GetDNISString()), Value(m_QueueID), Value(m_DigitalTrunk),
                                 Value(GetScriptName()), Value(GetPatternString()), Value(m_AllTimeAvailable),
                                 Value(GetTimeTableText()), Value(static_cast<int>(m_EvaluationOrder)),
                                 Value(m_Enabled), Value(m_MaxSimultaneousCalls), Value(m_IsLate)});
        boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(data, CString(), 0);
        if (!write)
            return 0;
        const CQorError e = write->Execute(nullptr, 0x7fffffff, 0);
        write->Close();
        if (e.IsSuccess()) {
            m_ID = id;
            return 1;
        }
        // Most likely another writer took the ID: ask for the maximum again.
        m_ID = 0;
    }
    return 0;
}

CString CQorTrunkBase::FormatModifyMessage(TRUNK_MODIFY_OPERATION operation) const
{
    const CString& s = GetSeparator1W();
    CString body;
    if (operation == TRUNK_MODIFY_DELETED) {
        body.Format(L"%d%s%d", static_cast<int>(operation), s.GetString(), m_ID);
        return body;
    }
    body.Format(L"%d%s%d%s%d%s%d%s%s%s%d%s%d%s%s%s%d%s%s%s%d%s%d%s%s", static_cast<int>(operation), s.GetString(),
                m_ID, s.GetString(), m_Enabled, s.GetString(), m_DigitalTrunk, s.GetString(),
                CUtils::ShellEncodeNETMSG(GetDNISString()).GetString(), s.GetString(),
                static_cast<int>(m_EvaluationOrder), s.GetString(), m_AllTimeAvailable, s.GetString(),
                CUtils::ShellEncodeNETMSG(GetPatternString()).GetString(), s.GetString(), m_QueueID, s.GetString(),
                CUtils::ShellEncodeNETMSG(GetScriptName()).GetString(), s.GetString(), m_MaxSimultaneousCalls,
                s.GetString(), m_IsLate, s.GetString(), GetTimeTableText().GetString());
    return body;
}

// ---- TTrunks

TTrunks::TTrunks(CDatabase* db) : CQorDBRecordset(db) {}

CString TTrunks::GetDefaultSQL() const
{
    return L"SELECT QueueID, DNIS, DigitalTrunk, ScriptName, Pattern, ID, AllTimeAvailable, TimeTable, "
           L"EvaluationOrder, Enabled, MaxSimultaneousCalls, IsLate FROM Trunks";
}

void TTrunks::SetDefaults()
{
    m_QueueID = 0;
    m_DNIS.Empty();
    m_DigitalTrunk = 1;
    m_ScriptName.Empty();
    m_Pattern = L"*";
    m_ID = 0;
    // Left over from the previous row, a NULL table would hand that rule's
    // hours to this one.
    m_TimeTable.Empty();
    m_AllTimeAvailable = 1;
    m_EvaluationOrder = 50;
    m_Enabled = 1;
    m_MaxSimultaneousCalls = -1;
    m_IsLate = 0;
}

CQorError TTrunks::ReadRow()
{
    CQorError e;
    auto number = [&](short column, LONG& member) { ReadRowNumber(*this, column, member, e); };
    auto byte = [&](short column, BYTE& member) {
        LONG v = member;
        number(column, v);
        member = static_cast<BYTE>(v);
    };
    auto text = [&](short column, CString& member) { ReadRowText(*this, column, member, e); };
    number(0, m_QueueID);
    text(1, m_DNIS);
    number(2, m_DigitalTrunk);
    text(3, m_ScriptName);
    text(4, m_Pattern);
    number(5, m_ID);
    byte(6, m_AllTimeAvailable);
    text(7, m_TimeTable);
    byte(8, m_EvaluationOrder);
    byte(9, m_Enabled);
    number(10, m_MaxSimultaneousCalls);
    number(11, m_IsLate);
    return e;
}

// ---- CQorTrunkBaseArray

CQorTrunkBaseArray::CQorTrunkBaseArray(CQorTrunkBaseArray& other) : CSyncArray()
{
    Copy(other);
}

CQorTrunkBaseArray::~CQorTrunkBaseArray()
{
    CSingleLock lock(&m_cs, TRUE);
    m_array.RemoveAll();
}

CQorTrunkBasePtr CQorTrunkBaseArray::GetRunningTrunk(const CString&, const CString&, const CQorTime&,
                                                     ENUM_DNIS_STATUS&, int&, int&, int&, int)
{
    return nullptr;
}

CQorTrunkBasePtr CQorTrunkBaseArray::GetTrunkByNdx(INT_PTR index)
{
    CSingleLock lock(&m_cs, TRUE);
    if (index < 0 || index >= m_array.GetSize()) {
        CString text;
        text.Format(L"PANIC : CQorTrunkBaseArray tied to get %d lead from array of %d size", static_cast<int>(index),
                    static_cast<int>(m_array.GetSize()));
        GetSharedCoreLog().LogDirect(CString(L"CQorTrunkBaseArray::GetTrunkByNdx"), 1, text);
        return nullptr;
    }
    return m_array[index];
}

CQorTrunkBasePtr CQorTrunkBaseArray::GetTrunkByID(int id)
{
    CSingleLock lock(&m_cs, TRUE);
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i)
        if (m_array[i] && m_array[i]->m_ID == id)
            return m_array[i];
    return nullptr;
}

int CQorTrunkBaseArray::GetValidTrunkID()
{
    CSingleLock lock(&m_cs, TRUE);
    int highest = 0;
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i)
        if (m_array[i])
            highest = std::max(highest, m_array[i]->m_ID);
    return highest + 1;
}

namespace {

// The fields every add and update carries over (the ID is the caller's).
void CopyRuleFields(CQorTrunkBase& to, const CQorTrunkBase& from)
{
    to.SetDNISString(from.GetDNISString());
    to.SetScriptName(from.GetScriptName());
    to.SetPatternString(from.GetPatternString());
    std::copy(std::begin(from.m_TimeTable), std::end(from.m_TimeTable), std::begin(to.m_TimeTable));
    to.m_EvaluationOrder = from.m_EvaluationOrder;
    to.m_QueueID = from.m_QueueID;
    to.m_AllTimeAvailable = from.m_AllTimeAvailable;
    to.m_DigitalTrunk = from.m_DigitalTrunk;
    to.m_Enabled = from.m_Enabled;
    to.m_MaxSimultaneousCalls = from.m_MaxSimultaneousCalls;
    to.m_IsLate = from.m_IsLate;
}

}  // namespace

int CQorTrunkBaseArray::AddTrunk(const CQorTrunkBasePtr& trunk, int save, int& newId)
{
    if (!trunk)
        return 0;
    CSingleLock lock(&m_cs, TRUE);
    CQorTrunkBasePtr added(AllocTrunk());
    added->m_ID = save ? GetValidTrunkID() : trunk->m_ID;
    CopyRuleFields(*added, *trunk);
    if (save) {
        if (!added->InsertTrunkInDB())
            return 0;
        OnTrunkAdded(added);
    }
    m_array.Add(added);
    SortByEvaluationOrder();
    newId = added->m_ID;
    return 1;
}

int CQorTrunkBaseArray::UpdateTrunk(const CQorTrunkBasePtr& trunk, int save)
{
    if (!trunk)
        return 0;
    CSingleLock lock(&m_cs, TRUE);
    if (save && !trunk->UpdateTrunkInDB())
        return 0;
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        const CQorTrunkBasePtr& held = m_array[i];
        if (!held || held->m_ID != trunk->m_ID)
            continue;
        CopyRuleFields(*held, *trunk);
        held->m_ID = trunk->m_ID;
        OnTrunkUpdated(held);
        SortByEvaluationOrder();
        return 1;
    }
    SortByEvaluationOrder();
    return 0;
}

int CQorTrunkBaseArray::DeleteTrunk(int id, int save)
{
    CSingleLock lock(&m_cs, TRUE);
    for (INT_PTR i = m_array.GetSize() - 1; i >= 0; --i) {
        if (!m_array[i] || m_array[i]->m_ID != id)
            continue;
        if (save && !m_array[i]->DeleteTrunkFromDB())
            return 0;
        m_array.RemoveAt(i);
        return 1;
    }
    return 0;
}

void CQorTrunkBaseArray::Clear()
{
    RemoveAll();
}

void CQorTrunkBaseArray::SortByEvaluationOrder()
{
    CSingleLock lock(&m_cs, TRUE);
    std::vector<CQorTrunkBasePtr> items(m_array.GetData(), m_array.GetData() + m_array.GetSize());
    std::stable_sort(items.begin(), items.end(), [](const CQorTrunkBasePtr& a, const CQorTrunkBasePtr& b) {
        const int left = a ? a->m_EvaluationOrder : 0;
        const int right = b ? b->m_EvaluationOrder : 0;
        return left < right;
    });
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i)
        m_array[i] = items[static_cast<size_t>(i)];
}

void CQorTrunkBaseArray::Modify(const CString& body)
{
    CStringArray f;
    CUtils::SplitString(body, GetSeparator1W(), f, TRUE);
    if (f.GetSize() < 2)
        return;
    CSingleLock lock(&m_cs, TRUE);
    const int operation = ReadInt(f[0]);
    const int id = ReadInt(f[1]);
    if (operation == TRUNK_MODIFY_DELETED) {
        DeleteTrunk(id, 0);
        return;
    }
    if (f.GetSize() < 12)
        return;
    for (int numeric : {3, 5, 6, 8, 10, 11})
        if (f[numeric].IsEmpty())
            return;
    CQorTrunkBasePtr trunk(AllocTrunk());
    trunk->m_ID = id;
    trunk->m_Enabled = ReadInt(f[2]);
    trunk->m_DigitalTrunk = ReadInt(f[3]);
    trunk->SetDNISString(CUtils::ShellDecodeNETMSG(f[4]));
    trunk->m_EvaluationOrder = static_cast<BYTE>(ReadInt(f[5]));
    trunk->m_AllTimeAvailable = ReadInt(f[6]);
    trunk->SetPatternString(CUtils::ShellDecodeNETMSG(f[7]));
    trunk->m_QueueID = ReadInt(f[8]);
    trunk->SetScriptName(CUtils::ShellDecodeNETMSG(f[9]));
    trunk->m_MaxSimultaneousCalls = ReadInt(f[10]);
    trunk->m_IsLate = ReadInt(f[11]);
    if (trunk->m_IsLate < 0 || trunk->m_IsLate > 3)
        trunk->m_IsLate = 0;
    if (!trunk->m_AllTimeAvailable && f.GetSize() > 12)
        trunk->SetTimeTableText(f[12]);
    if (operation == TRUNK_MODIFY_ADDED) {
        int unused = 0;
        AddTrunk(trunk, 0, unused);
    } else {
        UpdateTrunk(trunk, 0);
    }
}

int CQorTrunkBaseArray::CacheFromDB(CDatabase& db)
{
    CSingleLock lock(&m_cs, TRUE);
    m_array.RemoveAll();
    TTrunks rs(&db);
    const CString sql = rs.GetDefaultSQL() + L" ORDER BY DNIS";
    const CQorError opened = CRecordsetOpenForwardOnly(rs, sql.GetString());
    if (opened.IsFailed()) {
        CString text;
        text.Format(L"SQL:'%s', error: '%s'", rs.GetDefaultSQL().GetString(), opened.GetDisplayName().GetString());
        GetSharedCoreLog().LogDirect(CString(L"CQorTrunkBaseArray::CacheFromDB"), 1, text);
        return 0;
    }
    rs.SetDefaults();
    while (!rs.IsEOF()) {
        if (rs.ReadRow().IsFailed()) {
            CRecordsetClose(rs);
            return 0;
        }
        CQorTrunkBasePtr trunk(AllocTrunk());
        CString dnis = rs.m_DNIS;
        dnis.TrimLeft();
        trunk->SetDNISString(dnis);
        trunk->m_QueueID = rs.m_QueueID;
        trunk->SetScriptName(rs.m_ScriptName);
        CString ani = rs.m_Pattern;
        ani.Trim();
        trunk->SetPatternString(ani);
        trunk->m_ID = rs.m_ID;
        trunk->m_AllTimeAvailable = rs.m_AllTimeAvailable;
        trunk->m_Enabled = rs.m_Enabled;
        if (!trunk->m_AllTimeAvailable)
            trunk->SetTimeTableText(rs.m_TimeTable);
        trunk->m_EvaluationOrder = rs.m_EvaluationOrder;
        trunk->m_DigitalTrunk = rs.m_DigitalTrunk != 0 ? 1 : 0;
        trunk->m_MaxSimultaneousCalls = rs.m_MaxSimultaneousCalls;
        if (trunk->m_MaxSimultaneousCalls < 0) {
            CString text;
            text.Format(L"Trunk DNIS '%s', ANI '%s' has no limit of simultaneous calls; %d is used",
                        trunk->GetDNISString().GetString(), trunk->GetPatternString().GetString(), INT_MAX);
            GetSharedCoreLog().LogDirect(CString(L"CQorTrunkBaseArray::CacheFromDB"), 1, text);
            trunk->m_MaxSimultaneousCalls = INT_MAX;
        }
        trunk->m_IsLate = rs.m_IsLate >= 0 && rs.m_IsLate <= 3 ? rs.m_IsLate : 0;
        m_array.Add(trunk);
        rs.SetDefaults();
        if (CRecordsetMoveNext(rs).IsFailed()) {
            CRecordsetClose(rs);
            return 0;
        }
    }
    CRecordsetClose(rs);
    SortByEvaluationOrder();
    return 1;
}
