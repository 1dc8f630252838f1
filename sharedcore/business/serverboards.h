#pragma once
// The telephony boards of each contact-centre server that least-cost
// routing may dial out through (lcr_tblServerBoards2).
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDatabase;

class CDialogicBoard
{
public:
    CString m_strBoardIdentifier;
    CString m_strFriendlyName;
    int m_nNumberChannels = 0;
    int m_nBoardType = 31;
};

// "server: board".
CString LCRGetBoardDisplayName(const CString& server, const CString& board);

class CServerBoards
{
public:
    CServerBoards() = default;
    CServerBoards(WORD serverId, const CString& serverName) : m_serverId(serverId), m_serverName(serverName) {}
    CServerBoards(const CServerBoards& o) { *this = o; }
    CServerBoards& operator=(const CServerBoards& o)
    {
        if (this != &o) {
            m_serverId = o.m_serverId;
            m_serverName = o.m_serverName;
            m_boards.Copy(o.m_boards);
        }
        return *this;
    }

    WORD GetServerID() const { return m_serverId; }
    const CString& GetServerName() const { return m_serverName; }
    int GetCount() const { return static_cast<int>(m_boards.GetSize()); }
    // Raises the invalid-argument exception outside the list.
    const CDialogicBoard& GetBoard(int index) const;
    CString GetDisplayName(int index) const;
    // 0 when a board with exactly that identifier is there already.
    int AddBoard(const CDialogicBoard& board);
    // Replaces this server's rows in one audited batch.
    int SaveInDataBase(CString& error, const CString& supervisorName) const;
    void BuildSaveStatements(CStringArray& statements) const;

private:
    WORD m_serverId = 0;
    CString m_serverName;
    CArray<CDialogicBoard, const CDialogicBoard&> m_boards;
};

using CServerBoardsArray = CArray<CServerBoards, const CServerBoards&>;

int LoadLCRServerBoards(CDatabase& db, CServerBoardsArray& servers, CString& error);
