#pragma once
// The chat window: individual chat (one agent, one supervisor, the user's
// own supervisor) and broadcast chat (a queue, a domain, everybody, limited
// to agents, supervisors or both). It learns whom the user may write to from
// the server's chat-targets answer, sends every message as one text message
// through the application interface, and shows what the host hands it.
#include <boost/intrusive_ptr.hpp>

#include "platform/ui/imagelist.h"
#include "platform/ui/richedit.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/agentmessages.h"
#include "uiparts/dialogs/qorresizabledialog.h"

class CDlgMessages : public CQorResizableDialog
{
public:
    enum CHAT_DISPLAY_MODE { CHAT_MODE_INDIVIDUAL = 0, CHAT_MODE_BROADCAST = 1 };

    explicit CDlgMessages(CWnd* parent, UINT id = IDD_ZUN_MESSAGES);
    ~CDlgMessages() override;
    static UINT SGetID() { return IDD_ZUN_MESSAGES; }

    void Reset();
    void PrepareDisplay();
    void OnReceivedChatTargets(const CString& body);
    void OnReceivedIndividualMessage(const CString& body);
    // The user's undelivered messages from the centre database, shown as
    // offline messages (keep: they stay in the history once delivered).
    void SendRequestOfflineMessages(int keep);
    // The last day's messages from the centre database, then the whole store redrawn.
    void CacheRecentMessages();
    void OnReceivedRecentMessages(const CString& body);
    // A host's answer to the history window's request.
    void OnReceivedHistoryMessages(const CString& body);
    // The history window: made on the first click of "History...", shown
    // and hidden by the later ones; null while there is none.
    class CDlgMessageHistory* GetHistoryWindow() const;
    void OnHistory();
    // A local message to the user, shown as new.
    void DisplayMessage(const CString& sender, const CString& text);
    void OnReceivedBroadcastMessage(const CAgentMessagePtr& message);
    void DisplayMessage(const CAgentMessagePtr& message, int isNew);
    void DisplayMessages();
    // Open the window ready to write to that target (when the user's rights
    // allow it): its page and target chosen, the list entry with the id
    // selected (none when no entry has it), the input focused.
    void SendMessageToAgent(int agentID);
    void SendMessageToSupervisor(int supervisorID);
    void SendMessageToQueue(int queueID);
    void SendMessageToEverybody();
    // The user's rights changed: the controls follow them.
    void OnChatRightsChanged();
    // Whether a new message raises the window (else it is shown and flashed).
    BOOL IsAutoPopup();
    // The page, targets, send flags and the chosen list entries, kept in the
    // program's ini file between sessions. Saving waits for the first load,
    // so an empty window never overwrites what the last session chose.
    void SaveSelection();
    void LoadSelection();
    void ActivateDisplay(int mode);
    void ActivateMessageTarget(CHAT_MESSAGE_TARGET target);
    void UpdateControls();

    // Whether a broadcast is for this user (audience flags, queue, domain,
    // named target or copy).
    bool MustReceiveBroadcastMessage(const CAgentMessage& message);
    // The header line of a displayed message.
    CString FormatHeader(const CAgentMessage& message);
    // The text message 64's body for a send (names and text escaped, so a
    // separator typed in them cannot shift the fields).
    static CString FormatSendBody(CHAT_MESSAGE_TARGET target, int flags, int targetID, const CString& targetName,
                                  const CString& text);

    int GetSendFlags() const { return m_nSendFlags; }
    CHAT_MESSAGE_TARGET GetIndividualTarget() const { return m_nIndividualTarget; }
    CHAT_MESSAGE_TARGET GetBroadcastTarget() const { return m_nBroadcastTarget; }
    int GetOwnSupervisorID() const { return m_nOwnSupervisorID; }
    CRichEditCtrl& GetDisplay() { return m_display; }

    inline static constexpr UINT_PTR kRefreshTimer = 20;
    inline static constexpr UINT_PTR kSendPauseTimer = 21;

protected:
    virtual void SendRequestChatTargets();
    virtual void SendMessageTo(CHAT_MESSAGE_TARGET target, int flags, int targetID, const CString& targetName,
                               const CString& text);
    virtual int GetAgentID();
    virtual int IsSupervisor();
    virtual BOOL IsLoggedIn();
    virtual CString GetDomain();
    virtual CString GetAgentName();
    // Where the centre's messages are kept.
    virtual CString GetConnectionString();
    virtual BOOL IsRunningUIMode() { return TRUE; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { OnButtonSend(); }
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnButtonSend();
    void OnClearMessages();
    void OnClearInput();
    void OnCopyBox();
    void OnAudienceAgents();
    void OnAudienceSupervisors();
    void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRadio(UINT id);
    void OnListChange(UINT id);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    DECLARE_MESSAGE_MAP()

    void SendDataUpdateRequest();
    void PopulateControls(const CString& users, const CString& domains, const CString& queues);
    bool IsValidTarget(int target);
    bool CanChat(int target);
    void SaveSendFlags();
    void StopTimers();
    void ShowPage(int mode);
    void OpenChatTo(CHAT_MESSAGE_TARGET target, int listID, int entityID);
    CComboBox* Combo(int id) { return static_cast<CComboBox*>(GetDlgItem(id)); }

    CRichEditCtrl m_display;
    CImageList m_messageImages;
    CHAT_MESSAGE_TARGET m_nIndividualTarget = CHAT_TARGET_AGENT;
    CHAT_MESSAGE_TARGET m_nBroadcastTarget = CHAT_TARGET_DOMAIN;
    int m_nSendFlags = 0;
    DWORD m_dwLastRequest;
    UINT_PTR m_nRefreshTimer = 0;
    UINT_PTR m_nSendPauseTimer = 0;
    int m_nOwnSupervisorID = -1;
    CString m_strOwnSupervisor;
    int m_nMode = CHAT_MODE_INDIVIDUAL;
    bool m_bFirstShow = true;
    bool m_bSelectionLoaded = false;
    class CDlgMessageHistory* m_pHistory = nullptr;
    HWND m_hHistory = nullptr;
};
