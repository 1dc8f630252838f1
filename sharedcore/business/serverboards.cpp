#include "sharedcore/business/serverboards.h"

#include "baselib/sysinfo/utils.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/lcrstore.h"

CString LCRGetBoardDisplayName(const CString& server, const CString& board)
{
    CString text;
    text.Format(L"%s: %s", server.GetString(), board.GetString());
    return text;
}

const CDialogicBoard& CServerBoards::GetBoard(int index) const
{
    if (index < 0 || index >= m_boards.GetSize())
        AfxThrowInvalidArgException();
    return m_boards[index];
}

CString CServerBoards::GetDisplayName(int index) const
{
    if (index < 0 || index >= m_boards.GetSize())
        return CString();
    return LCRGetBoardDisplayName(m_serverName, m_boards[index].m_strBoardIdentifier);
}

int CServerBoards::AddBoard(const CDialogicBoard& board)
{
    for (INT_PTR i = 0; i < m_boards.GetSize(); ++i)
        if (m_boards[i].m_strBoardIdentifier.Compare(board.m_strBoardIdentifier.GetString()) == 0)
            return 0;
    m_boards.Add(board);
    return 1;
}

void CServerBoards::BuildSaveStatements(CStringArray& statements) const
{
    CString sql;
    sql.Format(L"DELETE FROM lcr_tblServerBoards2 WHERE ServerId = %u", static_cast<unsigned>(m_serverId));
    statements.Add(sql);
    for (INT_PTR i = 0; i < m_boards.GetSize(); ++i) {
        const CDialogicBoard& b = m_boards[i];
        sql.Format(L"INSERT INTO lcr_tblServerBoards2 (ServerId, BoardType, BoardIdentifier, BoardFriendlyName, "
                   L"NumberChannels) VALUES (%u, %d, %s, %s, %d)",
                   static_cast<unsigned>(m_serverId), b.m_nBoardType,
                   CUtils::encodeForDB_v2(b.m_strBoardIdentifier).GetString(),
                   CUtils::encodeForDB_v2(b.m_strFriendlyName).GetString(), b.m_nNumberChannels);
        statements.Add(sql);
    }
}

int CServerBoards::SaveInDataBase(CString& error, const CString& supervisorName) const
{
    CStringArray statements;
    BuildSaveStatements(statements);
    return ExecuteLcrSQL(statements, error, supervisorName, CString(L"lcr_tblServerBoards2"));
}

int LoadLCRServerBoards(CDatabase& db, CServerBoardsArray& servers, CString& error)
{
    servers.RemoveAll();
    using namespace lcrstore;
    return ReadRows(
               db,
               CString(L"SELECT b.ServerId, b.BoardType, b.BoardIdentifier, b.BoardFriendlyName, b.NumberChannels, "
                       L"s.Name FROM lcr_tblServerBoards2 b INNER JOIN tbl_FailoverServers s ON b.ServerId = "
                       L"s.ServerId ORDER BY b.ServerId"),
               error, L"LoadLCRServerBoards",
               [&](CQorDBRecordset& rs) {
                   int server = 0;
                   if (!TryInt(rs, 0, server))
                       return;
                   CDialogicBoard board;
                   board.m_nBoardType = Int(rs, 1);
                   board.m_strBoardIdentifier = Text(rs, 2);
                   board.m_strFriendlyName = Text(rs, 3);
                   board.m_nNumberChannels = Int(rs, 4);
                   for (INT_PTR i = 0; i < servers.GetSize(); ++i) {
                       if (servers[i].GetServerID() == static_cast<WORD>(server)) {
                           servers[i].AddBoard(board);
                           return;
                       }
                   }
                   const INT_PTR at = servers.Add(CServerBoards(static_cast<WORD>(server), Text(rs, 5)));
                   servers[at].AddBoard(board);
               },
               true)
               ? 1
               : 0;
}
