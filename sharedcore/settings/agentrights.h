#pragma once
// Agent rights: the 33-right catalogue, the rights object, the logged-in
// user's rights as the server reports them (two packed words), the rights
// class an administrator edits (with its custom tools), the descriptions
// for editors, and the chat-target check.
#include <boost/intrusive_ptr.hpp>

#include "platform/collections.h"
#include "platform/sync.h"
#include "sharedcore/settings/zunrights.h"

// One custom tool of an agent rights class.
struct CAgentCustomToolDesc {
    CString m_strName;
    CString m_strData;
    int m_nType = 0;  // ENUM_CUSTOM_TOOL_TYPE

    bool operator==(const CAgentCustomToolDesc& o) const
    {
        return m_strName.Compare(o.m_strName.GetString()) == 0 && m_strData.Compare(o.m_strData.GetString()) == 0 &&
               m_nType == o.m_nType;
    }
    bool operator!=(const CAgentCustomToolDesc& o) const { return !(*this == o); }
};

class CAgentCustomToolDescArray : public CArray<CAgentCustomToolDesc, const CAgentCustomToolDesc&>
{
public:
    CAgentCustomToolDescArray() = default;
    CAgentCustomToolDescArray(const CAgentCustomToolDescArray& other) : CArray() { Copy(other); }
    CAgentCustomToolDescArray& operator=(const CAgentCustomToolDescArray& other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }
    // Same count, and every tool of this list has an equal tool in the other
    // (order does not matter).
    bool operator==(const CAgentCustomToolDescArray& other) const;
    bool operator!=(const CAgentCustomToolDescArray& other) const { return !(*this == other); }
};

// One row of the agent-right catalogue.
struct TAgentRightDefinition {
    int m_nID;
    const wchar_t* m_szStoredName;
    UINT m_nGroupStringID;
    bool m_bVisible;
    UINT m_nTextID;
    const wchar_t* m_szOptions;
    int m_nDefault;
};
const TAgentRightDefinition* GetAgentRightDefs(int& count);

class CZunAgentRights : public CZunRights
{
public:
    explicit CZunAgentRights(int id = -1, const CString& name = CString());
    CZunAgentRights(const CZunAgentRights& other) = default;
    CZunAgentRights(CZunAgentRights&& other) noexcept = default;
    CZunAgentRights& operator=(const CZunAgentRights& other) = default;
    CZunAgentRights& operator=(CZunAgentRights&& other) noexcept = default;
    ~CZunAgentRights() override;

    using CZunRights::GetValue;
    using CZunRights::SetValue;
    // General, Allow Individual Chat with, Allow Broadcast Chat with, View.
    void GetGroupOrder(CStringArray& groups) const override;

    // The rights word: yes/no rights outside the view group; some bits mean
    // "denied" (inverse of the value).
    DWORD GetRights() const;
    void SetRights(DWORD word);
    // The view-rights word: a set bit denies the view.
    DWORD GetViewRights() const;
    void SetViewRights(DWORD word);

    bool CanRecord() const { return GetValue(12) != 0; }
    bool CanDisableAutoAnswer() const { return GetValue(24) != 0; }
    bool CanDeleteNightMessages() const { return GetValue(25) != 0; }
    bool CanEditLocalSettings() const { return GetValue(26) != 0; }
    bool CanHideDialNumber() const { return GetValue(27) != 0; }
    bool CanEditPhonebook() const { return GetValue(28) != 0; }
    bool CanManageAutoCalls() const { return GetValue(30) != 0; }
    int GetPasswordPolicyID() const { return GetValue(33); }
};

// The logged-in user's agent rights, one per process.
class CZunAgentRightsEx : public CZunAgentRights
{
public:
    static CZunAgentRightsEx& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

private:
    CZunAgentRightsEx() : CZunAgentRights(-1, CString()) {}
    static CZunAgentRightsEx* m_pInstance;
    static CCriticalSection m_csInstance;
};

class CAgentRights : public CZunAgentRights
{
public:
    explicit CAgentRights(int id = -1);
    CAgentRights(const CAgentRights& other) = default;
    CAgentRights(CAgentRights&& other) noexcept = default;
    CAgentRights& operator=(const CAgentRights& other) = default;
    CAgentRights& operator=(CAgentRights&& other) noexcept = default;
    ~CAgentRights() override;

    bool operator==(const CAgentRights& other) const;
    bool operator!=(const CAgentRights& other) const { return !(*this == other); }

    void SetCustomTools(const CAgentCustomToolDescArray& tools);
    void AddCustomTool(const CAgentCustomToolDesc& tool) { m_customTools.Add(tool); }
    void GetCustomTools(CAgentCustomToolDescArray& tools) const { tools = m_customTools; }
    INT_PTR GetCustomToolCount() const { return m_customTools.GetSize(); }

    // Id 0, "Default": every right 1 except 12, 25, 27 and 28.
    static CAgentRights ConstructDefAgentRights();

private:
    CAgentCustomToolDescArray m_customTools;
};

class CAgentRightsUI : public CRightsUI
{
public:
    static const CRightsUI& GetInstance();
    void Init();
    // Asks the application again for every right's options.
    static void Update();

    static CAgentRightsUI g_instance;
    static int m_bInit;
};

// TRUE when the rights allow a chat message to the target
// (CHAT_MESSAGE_TARGET); FALSE for an unknown target or no rights.
int CanChatWithTarget(int target, const boost::intrusive_ptr<CZunRights>& rights);
