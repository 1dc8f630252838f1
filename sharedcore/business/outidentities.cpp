#include "sharedcore/business/outidentities.h"

#include <algorithm>
#include <random>

#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/timeutil.h"
#include "sharedcore/business/lcroperators.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/framework/qordbstructure.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/framework/zunutils.h"

std::set<CString> CQueueIdentity::m_setAllowedIdentities;

namespace {

CString Quoted(const CString& text)
{
    CString inner = text;
    inner.Replace(L"'", L"''");
    return L"'" + inner + L"'";
}

bool Contains(const CallerIDList& list, const CallerIDToSend& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Every "?" replaced by each digit, left to right.
void Expand(const CString& pattern, std::set<CString>& out)
{
    const int at = pattern.Find(L'?');
    if (at < 0) {
        out.insert(pattern);
        return;
    }
    CString next = pattern;
    for (wchar_t d = L'0'; d <= L'9'; ++d) {
        next.SetAt(at, d);
        Expand(next, out);
    }
}

}  // namespace

// ---- CallerIDToSend

CallerIDToSend::CallerIDToSend(const CString& text) : m_callerId(text)
{
    m_callerId.Trim();
    TakeHiddenMarker();
}

CallerIDToSend::CallerIDToSend(int hidden, const CString& text) : m_callerId(text), m_hidden(hidden)
{
    TakeHiddenMarker();
}

void CallerIDToSend::TakeHiddenMarker()
{
    if (m_callerId.Left(2).Compare(HIDDEN_CALLERID_STRING.GetString()) == 0) {
        m_callerId = m_callerId.Mid(2);
        m_hidden = 1;
    }
}

CString CallerIDToSend::GetCallerIDForDB() const
{
    return m_hidden ? HIDDEN_CALLERID_STRING + m_callerId : m_callerId;
}

void CallerIDToSend::BuildIPSource(const CLcrOperator& op)
{
    const CString number = m_callerId;
    op.BuildIPSource(number, m_callerId, m_pai);
}

void ParseIdentities(const CString& text, CallerIDList& out)
{
    out.clear();
    CStringArray parts;
    CUtils::SplitString(text, CString(L";"), parts, TRUE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        if (!parts[i].IsEmpty())
            out.emplace_back(parts[i]);
}

// ---- CQueueIdentity

CQueueIdentity::CQueueIdentity(int queueId, int agentId, const CString& identities)
    : m_agentId(agentId), m_queueId(queueId)
{
    ParseIdentities(identities, m_identities);
}

CQueueIdentity::CQueueIdentity(int queueId, int agentId, const CallerIDList& identities)
    : m_agentId(agentId), m_queueId(queueId), m_identities(identities)
{
}

CString CQueueIdentity::ComposeIdentitiesString() const
{
    CString text;
    for (const CallerIDToSend& id : m_identities)
        text += id.GetCallerIDForDB() + L";";
    return text;
}

void CQueueIdentity::RemoveCallerID(int index)
{
    if (index >= 0 && index < static_cast<int>(m_identities.size()))
        m_identities.erase(m_identities.begin() + index);
}

bool CQueueIdentity::HasSameIdentitiesWith(const CQueueIdentity& other) const
{
    return this == &other || m_identities == other.m_identities;
}

bool CQueueIdentity::IsTheSame(const CQueueIdentity& other) const
{
    return this == &other ||
           (m_agentId == other.m_agentId && m_queueId == other.m_queueId && HasSameIdentitiesWith(other));
}

void CQueueIdentity::BuildDeleteSQL(CStringArray& out) const
{
    CString sql;
    sql.Format(L"DELETE FROM OutIdentities WHERE QueueID = %d AND AgentID = %d", m_queueId, m_agentId);
    out.Add(sql);
}

int CQueueIdentity::LoadAllowedIdentities(CDatabase& db)
{
    m_setAllowedIdentities.clear();
    const CString source(L"CQueueIdentity::LoadAllowedIdentities");
    auto walk = [&](const CString& sql, auto&& take) {
        CQorDBRecordset rs(&db);
        if (CShareFunctions::ExecuteSQLRead(rs, sql) != 1)
            return false;
        while (!rs.IsEOF()) {
            CString text;
            int null = 0;
            CRecordsetGetFieldValue(rs, 0, text, null);
            text.Trim();
            if (!null && !text.IsEmpty())
                take(text);
            const CQorError moved = CRecordsetMoveNext(rs);
            if (moved.IsFailed()) {
                CheckDBResult(source, moved, sql);
                CRecordsetClose(rs);
                return false;
            }
        }
        CRecordsetClose(rs);
        return true;
    };
    if (!walk(CString(L"select DNIS from lcr_ExtraDNIS"), [](const CString& dnis) {
            m_setAllowedIdentities.insert(dnis);
        }))
        return 0;
    const CString patterns(L"SELECT DISTINCT p.SrcPattern FROM lcr_tblopsrcpatterns p INNER JOIN lcr_tbloperators o "
                           L"ON p.OperatorID = o.OperatorID WHERE o.isdeleted = 0");
    return walk(patterns,
                [](const CString& pattern) {
                    if (pattern.Find(L'*') >= 0)
                        return;
                    int marks = 0;
                    for (int i = 0; i < pattern.GetLength(); ++i)
                        marks += pattern[i] == L'?' ? 1 : 0;
                    if (marks <= 4)
                        Expand(pattern, m_setAllowedIdentities);
                })
               ? 1
               : 0;
}

// ---- CModifiedQueueIdentity

CModifiedQueueIdentity::CModifiedQueueIdentity(const CQueueIdentity& stored, const CQueueIdentity& edited)
    : CQueueIdentity(stored.GetQueueID(), stored.GetAgentID(), CallerIDList())
{
    for (const CallerIDToSend& id : edited.GetOutIdentities())
        if (!Contains(stored.GetOutIdentities(), id))
            m_identities.push_back(id);
    for (const CallerIDToSend& id : stored.GetOutIdentities())
        if (!Contains(edited.GetOutIdentities(), id))
            m_removed.push_back(id);
}

void CModifiedQueueIdentity::BuildSaveSQLs(CStringArray& out) const
{
    CString sql;
    for (const CallerIDToSend& id : m_identities) {
        sql.Format(L"INSERT INTO OutIdentities (QueueID, AgentID, OutIdentity) VALUES (%d, %d, %s)", m_queueId,
                   m_agentId, Quoted(id.GetCallerIDForDB()).GetString());
        out.Add(sql);
    }
    for (const CallerIDToSend& id : m_removed) {
        sql.Format(L"DELETE FROM OutIdentities WHERE QueueID = %d AND AgentID = %d AND OutIdentity = %s", m_queueId,
                   m_agentId, Quoted(id.GetCallerIDForDB()).GetString());
        out.Add(sql);
    }
}

// ---- CQueueIdentitiesArray

CQueueIdentityPtr CQueueIdentitiesArray::GetQueueIdentity(int queueId, int agentId) const
{
    auto found = m_map.find(Key(queueId, agentId));
    return found != m_map.end() ? found->second : nullptr;
}

CQueueIdentityPtr CQueueIdentitiesArray::GetQueueIdentity(const CString& queueName, const CString& agentName) const
{
    CZunAppInterface* app = CZunUtils::GetAppInterface();
    auto resolve = [&](const CString& name, const CString& all, bool agent) {
        if (name.Compare(all.GetString()) == 0)
            return -1;
        if (app == nullptr)
            return -2;
        const int id = agent ? app->GetAgentIDFromName(name) : app->GetQueueIDFromName(name);
        return id == -1 ? -2 : id;
    };
    return GetQueueIdentity(resolve(queueName, STRING_ALL_QUEUES, false), resolve(agentName, STRING_ALL_AGENTS, true));
}

CString CQueueIdentitiesArray::GetIdentities(int queueId, int agentId) const
{
    CQueueIdentityPtr found = GetQueueIdentity(queueId, agentId);
    return found ? found->ComposeIdentitiesString() : CString();
}

void CQueueIdentitiesArray::GetQueueIdentities(int queueId, int agentId, CallerIDList& out) const
{
    CQueueIdentityPtr found = GetQueueIdentity(queueId, agentId);
    out = found ? found->GetOutIdentities() : CallerIDList();
}

void CQueueIdentitiesArray::GetDialIdentities(int queueId, int agentId, CallerIDList& out) const
{
    GetQueueIdentities(queueId, agentId, out);
    if (out.empty() && queueId != -1)
        GetQueueIdentities(-1, agentId, out);
    if (out.empty() && agentId != -1)
        GetQueueIdentities(queueId, -1, out);
    if (out.empty())
        GetQueueIdentities(-1, -1, out);
}

void CQueueIdentitiesArray::insert_or_assign(const CQueueIdentityPtr& identity)
{
    if (identity)
        m_map.insert_or_assign(Key(identity->GetQueueID(), identity->GetAgentID()), identity);
}

void CQueueIdentitiesArray::CopyFrom(const CQueueIdentitiesArray& other)
{
    if (this != &other)
        m_map = other.m_map;
}

int CQueueIdentitiesArray::LoadFromDB(CDatabase& db)
{
    clear();
    const CString sql(L"SELECT QueueID,AgentID,OutIdentity FROM OutIdentities ORDER BY QueueID,AgentID");
    CQorDBRecordset rs(&db);
    const DWORD start = ::GetTickCount();
    if (CShareFunctions::ExecuteSQLRead(rs, sql) != 1)
        return 0;
    CString text;
    text.Format(L"open select in %dms", static_cast<int>(::GetTickCount() - start));
    GetSharedCoreLog().LogDirect(CString(L"CQueueIdentitiesArray::LoadFromDB"), 1, text);
    int queue = 0, agent = 0;
    bool have = false;
    CallerIDList list;
    auto store = [&] {
        if (have && !list.empty())
            insert_or_assign(new CQueueIdentity(queue, agent, list));
        list.clear();
    };
    while (!rs.IsEOF()) {
        LONG q = 0, a = 0;
        int nq = 0, na = 0, ni = 0;
        CString identity;
        CRecordsetGetFieldValue(rs, 0, q, nq);
        CRecordsetGetFieldValue(rs, 1, a, na);
        CRecordsetGetFieldValue(rs, 2, identity, ni);
        if (!nq && !na && !ni && !identity.IsEmpty() && q >= -1 && a >= -1) {
            if (!have || q != queue || a != agent) {
                store();
                queue = q;
                agent = a;
                have = true;
            }
            list.emplace_back(identity);
        }
        if (CRecordsetMoveNext(rs).IsFailed())
            break;
    }
    store();
    CRecordsetClose(rs);
    return 1;
}

// ---- CCallerIDArray

void CCallerIDArray::SetPrefIDs(const CallerIDList& ids)
{
    m_ids.insert(m_ids.end(), m_prefIds.begin(), m_prefIds.end());
    m_prefIds = ids;
    m_ids.erase(std::remove_if(m_ids.begin(), m_ids.end(), [&](const CallerIDToSend& id) { return Contains(m_prefIds, id); }),
                m_ids.end());
}

void CCallerIDArray::Shuffle(const CallerIDList& source, CallerIDList& destination)
{
    const size_t base = destination.size();
    std::mt19937& generator = qor::Get_mt19937_Generator();
    for (const CallerIDToSend& id : source) {
        std::uniform_int_distribution<size_t> position(base, destination.size());
        destination.insert(destination.begin() + static_cast<std::ptrdiff_t>(position(generator)), id);
    }
}

void CCallerIDArray::Shuffle(CallerIDList& destination) const
{
    Shuffle(m_prefIds, destination);
    Shuffle(m_ids, destination);
}

CString CCallerIDDialOut::GetHiddenStatus() const
{
    if (m_nHidden == 0)
        return CString(L"Not Hidden");
    CString text;
    text.Format(L"Hidden, flag 0x%x", m_dwFlags);
    return text;
}
