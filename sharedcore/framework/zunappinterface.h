#pragma once
// CZunAppInterface: what the shared code asks of the running application.
// The application class derives from it; shared code finds it by a run-time
// cast of the application object (CZunUtils). Every operation has a default
// for applications that do not supply it.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/bool3.h"
#include "baselib/runtime/logger.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/framework/zunenums.h"

// Defined by the server link (the message-name table).
enum ENUM_NETWORK_MESSAGES : int;
// The real-time subscription message.
inline constexpr int ZUN_NETMSG_REALTIME_REQUEST = 309;

class CCallBacks;
class CSmartBuffer;
class CWnd;
struct CAgentLoginData;
struct DIAL_DATA;
struct T_ZunServerNIC;
struct FAILOVER_STATUS;

class CZunAppInterface
{
public:
    CZunAppInterface();
    virtual ~CZunAppInterface();
    CZunAppInterface(const CZunAppInterface&) = delete;
    CZunAppInterface& operator=(const CZunAppInterface&) = delete;

    // The link: 0 when nothing was sent.
    virtual int SendString(ENUM_NETWORK_MESSAGES message, const CString& text);
    int SendServerString(int message, const CString& text)
    {
        return SendString(static_cast<ENUM_NETWORK_MESSAGES>(message), text);
    }
    virtual int SendBuffer(ENUM_NETWORK_MESSAGES message, const boost::intrusive_ptr<CSmartBuffer>& buffer);
    virtual CString GetDomain();
    virtual BOOL IsLoggedIn();
    virtual ENUM_AGENT_STATUS GetCurrentAgentStatus();
    virtual int GetAgentIDFromName(const CString& name) = 0;
    virtual int GetQueueIDFromName(const CString& name) = 0;
    virtual CString GetAgentDisplayName(int agentId);
    virtual CString GetAgentNameFromID(int agentId);
    virtual CString GetQueueNameFromID(int queueId);
    virtual void FailOver_OnConnect(const T_ZunServerNIC& found);
    virtual void FailOver_OnCancel(int reason);
    virtual int FailOverGetInitMSG();
    virtual void SetFailOverStatus(const FAILOVER_STATUS& status);
    // The log settings: asynchronous writing, automatic flush, days to keep
    // (the base: 1, 0, 7).
    virtual BOOL LoadLogSettings(int& asynchronous, int& autoFlush, int& keepDays);

    // Every application supplies its logged-in agent.
    virtual int GetAgentID() = 0;
    virtual CString GetAgentName();
    virtual int IsSupervisorApp();
    virtual int GetShowValidCB();
    virtual int IsQueueBinded(int queueId);
    virtual int IsAllowedQueue(int queueId);
    virtual int SendAddCallBack(const boost::intrusive_ptr<CCallBacks>& callBack);
    virtual int SendUpdateCallBack(const boost::intrusive_ptr<CCallBacks>& callBack);
    virtual void SendUnblockCallback(int callBackId);
    virtual void SendCallBackRequest(int callBackId, int onQueue);
    virtual void SendDeleteCallBack(int callBackId);
    virtual void AutoDialNumber(const DIAL_DATA& data);
    virtual void SendMessage2Agent(int agentId);
    virtual int IsDialPadCommandAllowed();
    virtual CString GetAgentStateStringEx(ENUM_AGENT_STATUS status);
    virtual CString GetEventName(int eventId);
    virtual BOOL GetAgentStatusColorsEx(int status, DWORD& text, DWORD& back);
    virtual int GetCurrentCallQueue();
    virtual void OnReceivedPauseList();
    virtual bool SendPauseListRequest(CString user);
    virtual void OnLoginDialogOK(const CAgentLoginData& data);
    // The application's text log sink (may be empty).
    virtual boost::intrusive_ptr<CLOGGER> GetTextLogFile();

    // Real-time interests: the broadcast types the server is asked for.
    virtual void SendRealTimeInterests();
    // 0 when already present; otherwise adds it, sends the list, 1.
    virtual int AddRealTimeInterests(BRODCAST_MSG_TYPE type);
    // Removes the first occurrence and sends the list; nothing when absent.
    virtual void RemoveRealTimeInterests(BRODCAST_MSG_TYPE type);
    std::vector<int> GetRealTimeInterests() const { return m_interests; }

    // 2 = unknown; a known value changes only through unknown.
    virtual BOOL3 GetBroadcastStatus() { return m_broadcastStatus; }
    virtual void SetBroadcastStatus(BOOL3 status);

    virtual void LoadUILanguage();
    virtual LANGID GetUILanguage() { return m_uiLanguage; }
    virtual void SaveUILanguage(LANGID language) { m_uiLanguage = language; }
    // The primary languages of the program's string tables, computed once.
    virtual void GetUILanguages(CResourceLangUtils::LangUIArray& out);

    virtual ZUN_AGENT_DISPLAY_TYPE GetAgentDisplayType() { return m_displayType; }
    virtual void SetAgentDisplayType(ZUN_AGENT_DISPLAY_TYPE type) { m_displayType = type; }
    // The window that parents the fail-over UI; none here.
    virtual CWnd* FailOverWithUI();

protected:
    // The interests as the message text: decimal numbers joined by the
    // second separator.
    CString FormatRealTimeInterests() const;

    std::vector<int> m_interests;
    BOOL3 m_broadcastStatus = bool3_undefined;
    LANGID m_uiLanguage = 1033;
    ZUN_AGENT_DISPLAY_TYPE m_displayType = ZUN_AGENT_DISPLAY_AD_NAME;
    bool m_languagesKnown = false;
    CResourceLangUtils::LangUIArray m_languages;
};
