#include "sharedcore/business/lcroperators.h"

#include <algorithm>
#include <climits>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/lcrstore.h"

namespace {

CString Lit(const CString& text)
{
    return CUtils::encodeForDB_v2(text);
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

// ---- CLcrOperatorBoard

CString CLcrOperatorBoard::GetDisplayName() const
{
    CString text;
    text.Format(L"%s: %s", m_serverName.GetString(), m_boardId.GetString());
    return text;
}

// ---- CLcrOperator

CLcrOperator& CLcrOperator::operator=(const CLcrOperator& o)
{
    if (this == &o)
        return *this;
    m_userName = o.m_userName;
    m_dbName = o.m_dbName;
    m_id = o.m_id;
    m_deleted = o.m_deleted;
    m_used = o.m_used;
    m_prefixDst = o.m_prefixDst;
    m_suffixDst = o.m_suffixDst;
    m_prefixSrc = o.m_prefixSrc;
    m_suffixSrc = o.m_suffixSrc;
    m_hiddenMode = o.m_hiddenMode;
    m_ip = o.m_ip;
    m_boards.Copy(o.m_boards);
    m_srcPatterns = o.m_srcPatterns;
    m_dstRules.Copy(o.m_dstRules);
    m_srcRules.Copy(o.m_srcRules);
    m_generateOutRing = o.m_generateOutRing;
    return *this;
}

int CLcrOperator::GetNbOutLines() const
{
    int lines = 0;
    for (INT_PTR i = 0; i < m_boards.GetSize(); ++i)
        lines += m_boards[i].GetNbUsedLines();
    return lines;
}

void CLcrOperator::GetSrcPatternsStrings(CStringArray& out) const
{
    out.RemoveAll();
    for (const CLCRPattern& p : m_srcPatterns)
        out.Add(p.GetOriginalPattern());
}

void CLcrOperator::SetSrcPatterns(const CStringArray& texts)
{
    m_srcPatterns.clear();
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        m_srcPatterns.emplace_back(texts[i]);
}

int CLcrOperator::FindBoard(WORD serverId, const CString& boardId) const
{
    for (INT_PTR i = 0; i < m_boards.GetSize(); ++i)
        if (m_boards[i].GetServerID() == serverId && m_boards[i].GetBoardID().Compare(boardId.GetString()) == 0)
            return static_cast<int>(i);
    return -1;
}

int CLcrOperator::AddBoardValidate(const CLcrOperatorBoard& board)
{
    const int found = FindBoard(board.GetServerID(), board.GetBoardID());
    if (found >= 0) {
        m_boards[found] = board;
        return 0;
    }
    m_boards.Add(board);
    return 1;
}

int CLcrOperator::AddSrcPatternValidate(const CString& text)
{
    for (const CLCRPattern& p : m_srcPatterns)
        if (p.GetOriginalPattern().Compare(text.GetString()) == 0)
            return 0;
    m_srcPatterns.emplace_back(text);
    return 1;
}

ZUN_LCR_OPERATION_RESULT CLcrOperator::IsValid(CString& message) const
{
    message.Empty();
    ZUN_LCR_OPERATION_RESULT level = ZUN_LCR_OPERATION_OK;
    auto append = [&](const CString& text) {
        if (!message.IsEmpty())
            message += L"\n\t";
        message += text;
    };
    if (m_boards.IsEmpty()) {
        if (m_deleted)
            return ZUN_LCR_OPERATION_OK;
        message = L"No board selected for this operator. You will not be able to make outbound calls using it";
        return ZUN_LCR_OPERATION_WARNING;
    }
    for (INT_PTR i = 0; i < m_boards.GetSize(); ++i) {
        const CLcrOperatorBoard& b = m_boards[i];
        if (b.GetBoardID().IsEmpty()) {
            message = L"No identification name for a board. It cannot be used.";
            return ZUN_LCR_OPERATION_ERROR;
        }
        if (!m_deleted && b.GetNbUsedLines() < 1) {
            level = ZUN_LCR_OPERATION_WARNING;
            CString text;
            text.Format(L"No outboud lines selected for board '%s'. It cannot be used for outbound calls.",
                        b.GetDisplayName().GetString());
            append(text);
        }
    }
    if (m_deleted)
        return ZUN_LCR_OPERATION_OK;
    for (size_t i = 0; i < m_srcPatterns.size(); ++i) {
        const CString& text = m_srcPatterns[i].GetOriginalPattern();
        if (text.IsEmpty())
            continue;
        for (size_t j = i + 1; j < m_srcPatterns.size(); ++j) {
            if (m_srcPatterns[j].GetOriginalPattern().Compare(text.GetString()) == 0) {
                level = std::max(level, ZUN_LCR_OPERATION_WARNING);
                CString t;
                t.Format(L"Duplicate source patterns found '%s'. Only one will be kept.", text.GetString());
                append(t);
            }
        }
    }
    LcrValidateAdjustRules(m_dstRules, level, message);
    LcrValidateAdjustRules(m_srcRules, level, message);
    return level;
}

CString CLcrOperator::BuildIPDestination(const CString& number)
{
    if (m_ip.m_nTargetPosition == 0) {
        m_ip.m_strPhoneList = number;
        m_ip.m_strDestination.Empty();
    } else {
        m_ip.m_strDestination = number;
        m_ip.m_strPhoneList.Empty();
    }
    return m_ip.BuildFullDialString();
}

void CLcrOperator::BuildIPSource(const CString& number, CString& source, CString& assertedIdentity) const
{
    source = m_ip.m_strSrcPrefix + (m_ip.m_bSrcAddNumber ? number : CString()) + m_ip.m_strSrcSuffix;
    assertedIdentity = m_ip.m_strPAIPrefix + (m_ip.m_bPAIAddNumber ? number : CString()) + m_ip.m_strPAISuffix;
}

// ---- CLcrOperatorList

CLcrOperator* CLcrOperatorList::GetOperator(int index)
{
    return index >= 0 && index < m_operators.GetSize() ? &m_operators[index] : nullptr;
}

const CLcrOperator* CLcrOperatorList::GetOperator(int index) const
{
    return index >= 0 && index < m_operators.GetSize() ? &m_operators[index] : nullptr;
}

void CLcrOperatorList::SetOperator(int index, const CLcrOperator& op)
{
    if (index >= 0 && index < m_operators.GetSize())
        m_operators[index] = op;
}

CLcrOperator* CLcrOperatorList::GetOperatorByID(int id)
{
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i)
        if (m_operators[i].GetOperatorID() == id)
            return &m_operators[i];
    return nullptr;
}

const CLcrOperator* CLcrOperatorList::GetOperatorByID(int id) const
{
    return const_cast<CLcrOperatorList*>(this)->GetOperatorByID(id);
}

const CString& CLcrOperatorList::GetOperatorName(int id) const
{
    static const CString empty;
    const CLcrOperator* op = GetOperatorByID(id);
    return op != nullptr ? op->GetUserNameW() : empty;
}

int CLcrOperatorList::GetOperatorID(const CString& name) const
{
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i)
        if (m_operators[i].GetUserNameW().Compare(name.GetString()) == 0)
            return m_operators[i].GetOperatorID();
    return -1;
}

void CLcrOperatorList::RemoveDeleted()
{
    for (INT_PTR i = m_operators.GetSize() - 1; i >= 0; --i)
        if (m_operators[i].IsDeleted())
            m_operators.RemoveAt(i);
}

int CLcrOperatorList::LoadFromDataBase(CDatabase& db, CString& error, int withDetails, WORD serverId)
{
    m_operators.RemoveAll();
    const CString sql(
        L"SELECT o.OperatorID, o.OperatorName, o.DialOutPrefix, o.DialOutSuffix, o.AniPrefix, o.AniSuffix, "
        L"o.IsDeleted, o.IPAddress, o.IPDisplay, o.IPProtocol, o.IPConnectionType, o.IPPayload, o.IPCodecs, "
        L"o.IPDTMFSupport, o.IPTargetPosition, o.IPSrcPrefix, o.IPSrcSuffix, o.IPSrcAddNumber, o.SrcHideMode, "
        L"o.AutoDetectSIP, o.GenerateOutRing, o.IPPAIPrefix, o.IPPAISuffix, o.IPSrcAddNumberToPAI, "
        L"{fn IFNULL(r.SrcPattern, 'ISNULL')} FROM lcr_tblOperators o LEFT OUTER JOIN lcr_tblRouteMap r "
        L"ON o.OperatorID = r.OperatorID ORDER BY o.OperatorID");
    using namespace lcrstore;
    const bool read = ReadRows(db, sql, error, L"CLcrOperatorList::LoadFromDataBase", [&](CQorDBRecordset& rs) {
        const int id = std::max(1, Int(rs, 0));
        if (HasOperator(id))
            return;
        const CString name = Text(rs, 1);
        CLcrOperator op(name);
        op.m_id = id;
        op.m_prefixDst = Text(rs, 2);
        op.m_suffixDst = Text(rs, 3);
        op.m_prefixSrc = Text(rs, 4);
        op.m_suffixSrc = Text(rs, 5);
        op.m_deleted = Int(rs, 6) != 0 ? 1 : 0;
        CLcrOperatorVoIPInfo& ip = op.m_ip;
        ip.m_strIPAddress = Text(rs, 7);
        ip.m_strDisplay = Text(rs, 8);
        ip.m_nProtocol = Int(rs, 9, 1) == 2 ? 2 : 1;
        ip.m_nCallSetupType = Int(rs, 10);
        const int payload = Int(rs, 11, 101);
        ip.m_nPayloadType = payload >= 96 && payload <= 127 ? payload : 101;
        ip.m_codecs.BuildCodecArray(Text(rs, 12));
        ip.m_codecs.BuildDTMFSupportArray(Text(rs, 13));
        ip.m_nTargetPosition = Int(rs, 14) > 0 ? 1 : 0;
        ip.m_strSrcPrefix = Text(rs, 15);
        ip.m_strSrcSuffix = Text(rs, 16);
        ip.m_bSrcAddNumber = Int(rs, 17);
        op.m_hiddenMode = static_cast<ZUN_LCR_HIDDEN_SRC_MODE>(Clamp(Int(rs, 18), 0, 2));
        ip.m_bAutoDetectSIP = Int(rs, 19);
        op.m_generateOutRing = Int(rs, 20);
        ip.m_strPAIPrefix = Text(rs, 21);
        ip.m_strPAISuffix = Text(rs, 22);
        ip.m_bPAIAddNumber = Int(rs, 23);
        op.m_used = Text(rs, 24).Compare(L"ISNULL") != 0 ? 1 : 0;
        m_operators.Add(op);
    });
    if (!read)
        return 0;
    if (!withDetails)
        return 1;
    return LoadBoardsFromDataBase(db, error, serverId) && LoadSrcPatternsFromDataBase(db, error) &&
                   LoadDstRulesFromDataBase(db, error)
               ? 1
               : 0;
}

namespace {

// The operator of a detail row: the previous row's when the id repeats.
class COperatorCursor
{
public:
    explicit COperatorCursor(CLcrOperatorList& list) : m_list(list) {}
    CLcrOperator* At(int id)
    {
        if (id != m_id) {
            m_id = id;
            m_op = m_list.GetOperatorByID(id);
        }
        return m_op;
    }

private:
    CLcrOperatorList& m_list;
    int m_id = INT_MIN;
    CLcrOperator* m_op = nullptr;
};

}  // namespace

int CLcrOperatorList::LoadBoardsFromDataBase(CDatabase& db, CString& error, WORD serverId)
{
    CString sql(L"SELECT b.OperatorID, b.ServerId, b.BoardIdentifier, b.MaxOutLines, b.OutLinesDirection, s.Name "
                L"FROM lcr_tblOpBoards2 b INNER JOIN tbl_FailoverServers s ON b.ServerId = s.ServerId");
    if (serverId != 0) {
        CString where;
        where.Format(L" WHERE b.ServerId = %u", static_cast<unsigned>(serverId));
        sql += where;
    }
    sql += L" ORDER BY b.OperatorID";
    COperatorCursor cursor(*this);
    using namespace lcrstore;
    return ReadRows(db, sql, error, L"CLcrOperatorList::LoadBoardsFromDataBase",
                    [&](CQorDBRecordset& rs) {
                        CLcrOperator* op = cursor.At(Int(rs, 0));
                        int server = 0;
                        if (op == nullptr || !TryInt(rs, 1, server))
                            return;
                        CLcrOperatorBoard board(static_cast<WORD>(server), Text(rs, 5), Text(rs, 2));
                        board.SetNbUsedLines(Int(rs, 3));
                        board.SetStrategy(static_cast<ZUN_LCR_BOARD_CALL_STRATEGY>(Clamp(Int(rs, 4), 0, 2)));
                        op->AddBoardValidate(board);
                    })
               ? 1
               : 0;
}

int CLcrOperatorList::LoadSrcPatternsFromDataBase(CDatabase& db, CString& error)
{
    COperatorCursor cursor(*this);
    using namespace lcrstore;
    return ReadRows(db,
                    CString(L"SELECT OperatorID, SrcPattern FROM lcr_tblOpSrcPatterns ORDER BY OperatorID, "
                            L"PatternOrder"),
                    error, L"CLcrOperatorList::LoadSrcPatternsFromDataBase",
                    [&](CQorDBRecordset& rs) {
                        if (CLcrOperator* op = cursor.At(Int(rs, 0)))
                            op->AddSrcPatternValidate(Text(rs, 1));
                    })
               ? 1
               : 0;
}

int CLcrOperatorList::LoadDstRulesFromDataBase(CDatabase& db, CString& error)
{
    COperatorCursor cursor(*this);
    using namespace lcrstore;
    return ReadRows(db,
                    CString(L"SELECT OperatorID, MatchRule, ReplaceWith, PhoneType FROM lcr_tblOpPhoneAdjust "
                            L"ORDER BY OperatorID, TemplateOrder"),
                    error, L"CLcrOperatorList::LoadDstRulesFromDataBase",
                    [&](CQorDBRecordset& rs) {
                        CLcrOperator* op = cursor.At(Int(rs, 0));
                        const int type = Int(rs, 3, 0);
                        if (op == nullptr || (type != 0 && type != 1))
                            return;
                        CLcrOperatorPhoneAdjust rule(Text(rs, 1), Text(rs, 2));
                        rule.Build();
                        LcrAddAdjustRuleUnique(type == 0 ? op->m_dstRules : op->m_srcRules, rule);
                    })
               ? 1
               : 0;
}

ZUN_LCR_OPERATION_RESULT CLcrOperatorList::IsValid(int& index, CString& message) const
{
    index = -1;
    message.Empty();
    ZUN_LCR_OPERATION_RESULT result = ZUN_LCR_OPERATION_OK;
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i) {
        const CLcrOperator& op = m_operators[i];
        if (op.IsDeleted())
            continue;
        const CString name = op.GetDBName();
        if (name.IsEmpty()) {
            index = static_cast<int>(i);
            message = L"Empty operator name found!\r\nPlease specify a unique, not empty name for each operator.";
            return ZUN_LCR_OPERATION_ERROR;
        }
        bool older = false;
        for (INT_PTR j = 0; j < m_operators.GetSize(); ++j) {
            if (j == i || m_operators[j].GetDBName().Compare(name.GetString()) != 0)
                continue;
            if (!m_operators[j].IsDeleted()) {
                index = static_cast<int>(i);
                message.Format(L"Duplicate operator name found: '%s'!\r\nPlease specify a unique, not empty name for "
                               L"each operator.",
                               name.GetString());
                return ZUN_LCR_OPERATION_ERROR;
            }
            if (m_operators[j].GetOperatorID() >= 1)
                older = true;
        }
        CString own;
        const ZUN_LCR_OPERATION_RESULT r = op.IsValid(own);
        if (r == ZUN_LCR_OPERATION_ERROR) {
            message = own;
            index = static_cast<int>(i);
            return ZUN_LCR_OPERATION_ERROR;
        }
        if (older || r == ZUN_LCR_OPERATION_WARNING) {
            CString text;
            text.Format(L"\r\n'%s':", name.GetString());
            if (older)
                text += L"\r\n\tAn older operator with the same name was found in the database. It will be "
                        L"overwritten with new settings";
            if (!own.IsEmpty())
                text += L"\r\n\t" + own;
            if (result == ZUN_LCR_OPERATION_OK) {
                message = text;
                result = ZUN_LCR_OPERATION_WARNING;
                index = static_cast<int>(i);
            } else {
                message += text;
            }
        }
    }
    return result;
}

void CLcrOperatorList::BuildSaveStatements(CStringArray& statements)
{
    // Settle the deleted operators.
    int next = 1;
    CArray<int> marked;
    for (INT_PTR i = 0; i < m_operators.GetSize();) {
        CLcrOperator& op = m_operators[i];
        if (!op.IsDeleted()) {
            if (op.m_id >= 1)
                next = std::max(next, op.m_id + 1);
            ++i;
            continue;
        }
        if (op.m_id >= 1) {
            const CString name = op.GetDBName();
            bool taken = false;
            for (INT_PTR j = i + 1; j < m_operators.GetSize();) {
                CLcrOperator& later = m_operators[j];
                if (later.GetDBName().Compare(name.GetString()) != 0) {
                    ++j;
                    continue;
                }
                if (later.IsDeleted()) {
                    m_operators.RemoveAt(j);
                    continue;
                }
                later.m_id = op.m_id;
                taken = true;
                break;
            }
            if (!taken) {
                next = std::max(next, op.m_id + 1);
                marked.Add(op.m_id);
            }
        }
        m_operators.RemoveAt(i);
    }

    CString inMarked;
    for (INT_PTR i = 0; i < marked.GetSize(); ++i) {
        CString id;
        id.Format(L"%d", marked[i]);
        inMarked += (i ? L", " : L"") + id;
    }
    const CString where = marked.IsEmpty() ? CString() : L" WHERE OperatorID NOT IN (" + inMarked + L")";
    if (!marked.IsEmpty())
        statements.Add(L"UPDATE lcr_tblOperators SET IsDeleted = 1 WHERE OperatorID IN (" + inMarked + L")");
    statements.Add(L"DELETE FROM lcr_tblOperators" + where);
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i) {
        CLcrOperator& op = m_operators[i];
        if (op.m_id < 1)
            op.m_id = next++;
        const CLcrOperatorVoIPInfo& ip = op.m_ip;
        CString sql;
        sql.Format(L"INSERT INTO lcr_tblOperators (OperatorID, OperatorName, DialOutPrefix, DialOutSuffix, AniPrefix, "
                   L"AniSuffix, IsDeleted, IPAddress, IPDisplay, IPProtocol, IPConnectionType, IPPayload, IPCodecs, "
                   L"IPDTMFSupport, IPTargetPosition, IPSrcPrefix, IPSrcSuffix, IPSrcAddNumber, SrcHideMode, "
                   L"AutoDetectSIP, GenerateOutRing, IPPAIPrefix, IPPAISuffix, IPSrcAddNumberToPAI) VALUES (%d, %s, "
                   L"%s, %s, %s, %s, %d, %s, %s, %d, %d, %d, %s, %s, %d, %s, %s, %d, %d, %d, %d, %s, %s, %d)",
                   op.m_id, Lit(op.GetDBName()).GetString(), Lit(op.m_prefixDst).GetString(),
                   Lit(op.m_suffixDst).GetString(), Lit(op.m_prefixSrc).GetString(), Lit(op.m_suffixSrc).GetString(),
                   op.m_deleted ? 1 : 0, Lit(ip.m_strIPAddress).GetString(), Lit(ip.m_strDisplay).GetString(),
                   ip.m_nProtocol, ip.m_nCallSetupType, ip.m_nPayloadType, Lit(ip.BuildCodecsString()).GetString(),
                   Lit(ip.BuildDTMFSupportString()).GetString(), ip.m_nTargetPosition,
                   Lit(ip.m_strSrcPrefix).GetString(), Lit(ip.m_strSrcSuffix).GetString(), ip.m_bSrcAddNumber,
                   static_cast<int>(op.m_hiddenMode), ip.m_bAutoDetectSIP, op.m_generateOutRing,
                   Lit(ip.m_strPAIPrefix).GetString(), Lit(ip.m_strPAISuffix).GetString(), ip.m_bPAIAddNumber);
        statements.Add(sql);
    }
    GetBoardsInDataBase(where, statements);
    GetSrcPatternsInDataBase(where, statements);
    GetPhoneRulesInDataBase(where, statements);
}

void CLcrOperatorList::GetBoardsInDataBase(const CString& where, CStringArray& statements)
{
    statements.Add(L"DELETE FROM lcr_tblOpBoards2" + where);
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i) {
        const CLcrOperator& op = m_operators[i];
        for (INT_PTR b = 0; b < op.m_boards.GetSize(); ++b) {
            const CLcrOperatorBoard& board = op.m_boards[b];
            CString sql;
            sql.Format(L"INSERT INTO lcr_tblOpBoards2 (OperatorID, ServerId, BoardIdentifier, MaxOutLines, "
                       L"OutLinesDirection) VALUES (%d, %u, %s, %d, %d)",
                       op.m_id, static_cast<unsigned>(board.GetServerID()), Lit(board.GetBoardID()).GetString(),
                       board.GetNbUsedLines(), static_cast<int>(board.GetStrategy()));
            statements.Add(sql);
        }
    }
}

void CLcrOperatorList::GetSrcPatternsInDataBase(const CString& where, CStringArray& statements)
{
    statements.Add(L"DELETE FROM lcr_tblOpSrcPatterns" + where);
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i) {
        CLcrOperator& op = m_operators[i];
        std::vector<CLCRPattern> kept;
        for (const CLCRPattern& p : op.m_srcPatterns) {
            const bool seen = std::any_of(kept.begin(), kept.end(), [&](const CLCRPattern& k) {
                return k.GetOriginalPattern().Compare(p.GetOriginalPattern().GetString()) == 0;
            });
            if (seen)
                continue;
            CString sql;
            sql.Format(L"INSERT INTO lcr_tblOpSrcPatterns (OperatorID, SrcPattern, PatternOrder) VALUES (%d, %s, %d)",
                       op.m_id, Lit(p.GetOriginalPattern()).GetString(), static_cast<int>(kept.size()));
            statements.Add(sql);
            kept.push_back(p);
        }
        op.m_srcPatterns = std::move(kept);
    }
}

void CLcrOperatorList::GetPhoneRulesInDataBase(const CString&, CStringArray& statements)
{
    statements.Add(L"DELETE FROM lcr_tblOpPhoneAdjust");
    for (INT_PTR i = 0; i < m_operators.GetSize(); ++i) {
        CLcrOperator& op = m_operators[i];
        for (int type = 0; type < 2; ++type) {
            CLcrOperatorPhoneAdjustArray& rules = type == 0 ? op.m_dstRules : op.m_srcRules;
            CLcrOperatorPhoneAdjustArray kept;
            for (INT_PTR r = 0; r < rules.GetSize(); ++r) {
                if (!LcrAddAdjustRuleUnique(kept, rules[r]))
                    continue;
                CString sql;
                sql.Format(L"INSERT INTO lcr_tblOpPhoneAdjust (OperatorID, MatchRule, ReplaceWith, TemplateOrder, "
                           L"PhoneType) VALUES (%d, %s, %s, %d, %d)",
                           op.m_id, Lit(rules[r].GetMatchRule()).GetString(),
                           Lit(rules[r].GetReplaceWith()).GetString(), static_cast<int>(kept.GetSize() - 1), type);
                statements.Add(sql);
            }
            rules.Copy(kept);
        }
    }
}

int CLcrOperatorList::SaveInDataBase(CString& error, CString supervisorName)
{
    int index = -1;
    if (IsValid(index, error) == ZUN_LCR_OPERATION_ERROR)
        return 0;
    CStringArray statements;
    BuildSaveStatements(statements);
    return ExecuteLcrSQL(statements, error, supervisorName, CString(L"lcr_tblOperators"));
}
