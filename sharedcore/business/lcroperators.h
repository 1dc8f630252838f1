#pragma once
// Least-cost-routing operators (carriers): the boards they dial out
// through, their VoIP gateway settings, the caller IDs they accept and the
// rules that adapt numbers to them; and the list of all operators with its
// storage in the lcr_tblOp* tables.
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/business/ipcallblock.h"
#include "sharedcore/business/lcrpatterns.h"
#include "sharedcore/business/lcrphoneadjust.h"

class CDatabase;

enum ZUN_LCR_BOARD_CALL_STRATEGY : int {
    ZUN_LCR_BOARD_FIRST_LINE = 0,
    ZUN_LCR_BOARD_LAST_LINE = 1,
    ZUN_LCR_BOARD_CIRCULAR = 2,
};

enum ZUN_LCR_HIDDEN_SRC_MODE : int {
    ZUN_LCR_HIDDEN_SRC_RESTRICTED = 0,
    ZUN_LCR_HIDDEN_SRC_NOT_AVAILABLE = 1,
    ZUN_LCR_HIDDEN_SRC_EMPTY = 2,
};

class CLcrOperatorBoard
{
public:
    CLcrOperatorBoard() = default;
    CLcrOperatorBoard(WORD serverId, const CString& serverName, const CString& boardId)
        : m_serverId(serverId), m_serverName(serverName), m_boardId(boardId)
    {
    }

    WORD GetServerID() const { return m_serverId; }
    CString GetServerName() const { return m_serverName; }
    void SetServerName(const CString& name) { m_serverName = name; }
    CString GetBoardID() const { return m_boardId; }
    int GetNbUsedLines() const { return m_lines; }
    void SetNbUsedLines(int lines) { m_lines = lines; }
    ZUN_LCR_BOARD_CALL_STRATEGY GetStrategy() const { return m_strategy; }
    void SetStrategy(ZUN_LCR_BOARD_CALL_STRATEGY strategy) { m_strategy = strategy; }
    CString GetDisplayName() const;

private:
    WORD m_serverId = 0;
    CString m_serverName;
    CString m_boardId;
    int m_lines = 0;
    ZUN_LCR_BOARD_CALL_STRATEGY m_strategy = ZUN_LCR_BOARD_FIRST_LINE;
};

using CLcrOperatorBoardArray = CArray<CLcrOperatorBoard, const CLcrOperatorBoard&>;

class CLcrOperatorVoIPInfo : public CIPMakeCallBlk
{
public:
    CLcrOperatorVoIPInfo() = default;
    CLcrOperatorVoIPInfo(const CLcrOperatorVoIPInfo&) = default;
    CLcrOperatorVoIPInfo& operator=(const CLcrOperatorVoIPInfo&) = default;
    ~CLcrOperatorVoIPInfo() override = default;

    int m_nTargetPosition = 0;  // 0 the phone-list entry, 1 the destination entry
    CString m_strSrcPrefix;
    CString m_strSrcSuffix;
    int m_bSrcAddNumber = 1;
    CString m_strPAIPrefix;
    CString m_strPAISuffix;
    int m_bPAIAddNumber = 0;
    int m_bAutoDetectSIP = 0;
};

class CLcrOperator
{
public:
    CLcrOperator() : CLcrOperator(CString(L"New Operator")) { m_dbName.Empty(); }
    explicit CLcrOperator(const CString& name) : m_userName(name), m_dbName(name) {}

    const CString& GetUserNameW() const { return m_userName; }
    void SetUserName(const CString& name) { m_userName = name; }
    // The name it is stored under: the one read from the database once the
    // operator is deleted, else the edited one.
    CString GetDBName() const { return m_deleted ? m_dbName : m_userName; }
    int GetOperatorID() const { return m_id; }
    int IsDeleted() const { return m_deleted; }
    void SetDeleted(int deleted) { m_deleted = deleted; }
    int IsUsed() const { return m_used; }

    CString GetPrefixDst() const { return m_prefixDst; }
    void SetPrefixDst(const CString& t) { m_prefixDst = t; }
    CString GetSuffixDst() const { return m_suffixDst; }
    void SetSuffixDst(const CString& t) { m_suffixDst = t; }
    CString GetPrefixSrc() const { return m_prefixSrc; }
    void SetPrefixSrc(const CString& t) { m_prefixSrc = t; }
    CString GetSuffixSrc() const { return m_suffixSrc; }
    void SetSuffixSrc(const CString& t) { m_suffixSrc = t; }
    ZUN_LCR_HIDDEN_SRC_MODE GetHiddenSrcMode() const { return m_hiddenMode; }
    void SetHiddenSrcMode(ZUN_LCR_HIDDEN_SRC_MODE mode) { m_hiddenMode = mode; }
    const CLcrOperatorVoIPInfo& GetIPSettings() const { return m_ip; }
    void SetIPSettings(const CLcrOperatorVoIPInfo& ip) { m_ip = ip; }
    const CLcrOperatorBoardArray& GetBoards() const { return m_boards; }
    void SetBoards(const CLcrOperatorBoardArray& boards) { m_boards.Copy(boards); }
    int GetNbOutLines() const;
    const std::vector<CLCRPattern>& GetSrcPatterns() const { return m_srcPatterns; }
    void GetSrcPatternsStrings(CStringArray& out) const;
    void SetSrcPatterns(const CStringArray& texts);
    const CLcrOperatorPhoneAdjustArray& GetDstRules() const { return m_dstRules; }
    void SetDstRules(const CLcrOperatorPhoneAdjustArray& rules) { m_dstRules.Copy(rules); }
    const CLcrOperatorPhoneAdjustArray& GetSrcRules() const { return m_srcRules; }
    void SetSrcRules(const CLcrOperatorPhoneAdjustArray& rules) { m_srcRules.Copy(rules); }
    int GetGenerateOutRing() const { return m_generateOutRing; }
    void SetGenerateOutRing(int v) { m_generateOutRing = v; }

    ZUN_LCR_OPERATION_RESULT IsValid(CString& message) const;
    // The IP dial text for the number; the VoIP settings keep the number.
    CString BuildIPDestination(const CString& number);
    void BuildIPSource(const CString& number, CString& source, CString& assertedIdentity) const;

protected:
    friend class CLcrOperatorList;
    int FindBoard(WORD serverId, const CString& boardId) const;
    int AddBoardValidate(const CLcrOperatorBoard& board);
    int AddSrcPatternValidate(const CString& text);

    CString m_userName;
    CString m_dbName;
    int m_id = -1;
    int m_deleted = 0;
    int m_used = 0;
    CString m_prefixDst;
    CString m_suffixDst;
    CString m_prefixSrc;
    CString m_suffixSrc;
    ZUN_LCR_HIDDEN_SRC_MODE m_hiddenMode = ZUN_LCR_HIDDEN_SRC_RESTRICTED;
    CLcrOperatorVoIPInfo m_ip;
    CLcrOperatorBoardArray m_boards;
    std::vector<CLCRPattern> m_srcPatterns;
    CLcrOperatorPhoneAdjustArray m_dstRules;
    CLcrOperatorPhoneAdjustArray m_srcRules;
    int m_generateOutRing = 0;

public:
    CLcrOperator(const CLcrOperator& o) { *this = o; }
    CLcrOperator& operator=(const CLcrOperator& o);
    // For building and tests: the stored id.
    void SetOperatorID(int id) { m_id = id; }
};

class CLcrOperatorList
{
public:
    CLcrOperatorList() = default;
    CLcrOperatorList(const CLcrOperatorList& other) { m_operators.Copy(other.m_operators); }
    CLcrOperatorList& operator=(const CLcrOperatorList& other)
    {
        if (this != &other)
            m_operators.Copy(other.m_operators);
        return *this;
    }
    virtual ~CLcrOperatorList() = default;

    int GetOperatorsCount() const { return static_cast<int>(m_operators.GetSize()); }
    CLcrOperator* GetOperator(int index);
    const CLcrOperator* GetOperator(int index) const;
    void SetOperator(int index, const CLcrOperator& op);
    int AddOperator(const CLcrOperator& op) { return static_cast<int>(m_operators.Add(op)); }
    CLcrOperator* GetOperatorByID(int id);
    const CLcrOperator* GetOperatorByID(int id) const;
    int HasOperator(int id) const { return GetOperatorByID(id) != nullptr ? 1 : 0; }
    const CString& GetOperatorName(int id) const;
    int GetOperatorID(const CString& name) const;
    void RemoveAllOperators() { m_operators.RemoveAll(); }
    void RemoveDeleted();
    void AppendOperators(const CLcrOperatorList& other) { m_operators.Append(other.m_operators); }

    int LoadFromDataBase(CDatabase& db, CString& error, int withDetails, WORD serverId);
    ZUN_LCR_OPERATION_RESULT IsValid(int& index, CString& message) const;
    int SaveInDataBase(CString& error, CString supervisorName);
    // The statements SaveInDataBase runs, after settling the deleted
    // operators (the list is changed as the save would change it).
    void BuildSaveStatements(CStringArray& statements);

protected:
    int LoadBoardsFromDataBase(CDatabase& db, CString& error, WORD serverId);
    int LoadSrcPatternsFromDataBase(CDatabase& db, CString& error);
    int LoadDstRulesFromDataBase(CDatabase& db, CString& error);
    void GetBoardsInDataBase(const CString& where, CStringArray& statements);
    void GetSrcPatternsInDataBase(const CString& where, CStringArray& statements);
    void GetPhoneRulesInDataBase(const CString& where, CStringArray& statements);

    CArray<CLcrOperator, const CLcrOperator&> m_operators;
};
