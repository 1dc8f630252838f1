#include "sharedcore/framework/zunenums.h"

#include <iterator>

#include "corevalues/values/qorsharedstate.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunconstants.h"

namespace {

struct StateDefault
{
    const wchar_t* text;
    DWORD textColor;
    DWORD backColor;
};

// One fixed palette of our own (0x00BBGGRR).
const StateDefault kStateDefaults[AGENT_STATUS_COUNT] = {
    {L"Unknown", 0x000000, 0xC0C0C0},
    {L"Initializing", 0x000000, 0xE0E0E0},
    {L"Not Logged", 0x000000, 0x808080},
    {L"Available", 0x000000, 0x00FF00},
    {L"Ring from Client", 0x000000, 0x00FFFF},
    {L"In a call", 0xFFFFFF, 0x0000FF},
    {L"Talk Out", 0xFFFFFF, 0x000080},
    {L"Dialing Out", 0x000000, 0x0080FF},
    {L"Ringing Agent", 0x000000, 0x80FFFF},
    {L"On Hold", 0x000000, 0xFF80FF},
    {L"Consultation", 0xFFFFFF, 0x800080},
    {L"Clerical", 0x000000, 0xFFFF00},
    {L"On a Break", 0xFFFFFF, 0xFF0000},
    {L"Transferring", 0x000000, 0x40A0FF},
    {L"Conference", 0xFFFFFF, 0x400080},
    {L"Predictive Call", 0xFFFFFF, 0x2020C0},
    {L"Callback Call", 0xFFFFFF, 0x004080},
    {L"Preview", 0x000000, 0xA0FFA0},
    {L"Wrap Up", 0x000000, 0xFFC080},
    {L"Recording", 0xFFFFFF, 0x000040},
    {L"Agent Talk", 0x000000, 0xC0C0FF},
    {L"Helper Call", 0xFFFFFF, 0x6060A0},
    {L"Script Call", 0xFFFFFF, 0x8000FF},
    {L"Monitored", 0x000000, 0xC0FFFF},
    {L"Coached", 0x000000, 0xFFC0FF},
    {L"Reserved", 0x000000, 0xC0FFC0},
    {L"Busy", 0xFFFFFF, 0x404040},
    {L"No Answer", 0x000000, 0x80C0FF},
    {L"Rejected", 0xFFFFFF, 0x0040C0},
    {L"Forced Pause", 0xFFFFFF, 0xC00000},
    {L"Chat", 0x000000, 0xFFE0C0},
    {L"E-mail", 0x000000, 0xE0C0FF},
    {L"Virtual Extension", 0x000000, 0xD0D0A0},
    {L"Disconnected", 0xFFFFFF, 0x202020},
    {L"Logging Out", 0x000000, 0xA0A0A0},
    {L"Blocked", 0xFFFFFF, 0x000060},
};

// The string resources of the states follow one another from this id, in a
// range of the library's own: the 18000s belong to the texts the windows and
// the rights catalogue share.
constexpr UINT kFirstStateStringId = 19600;

const CString& EmptyText()
{
    static const CString empty;
    return empty;
}

}  // namespace

CString GetAgentStateStringDef(int status)
{
    if (status < 0 || status >= AGENT_STATUS_COUNT)
        return CString();
    return CString(kStateDefaults[status].text);
}

CString GetAgentStateString(int status)
{
    if (status < 0 || status >= AGENT_STATUS_COUNT)
        return CString();
    return LoadSharedCoreString(kFirstStateStringId + static_cast<UINT>(status), GetAgentStateStringDef(status));
}

BOOL GetAgentStateColorsDef(int status, DWORD& text, DWORD& back)
{
    if (status < 0 || status >= AGENT_STATUS_COUNT)
        return FALSE;
    text = kStateDefaults[status].textColor;
    back = kStateDefaults[status].backColor;
    return TRUE;
}

BOOL AgentStatusHandleCall(int status)
{
    switch (status) {
    case AGENT_STATUS_RING_FROM_CLIENT:
    case AGENT_STATUS_IN_A_CALL:
    case AGENT_STATUS_TALK_OUT:
    case AGENT_STATUS_DIALING_OUT:
    case AGENT_STATUS_RINGING_AGENT:
    case AGENT_STATUS_ON_HOLD:
    case AGENT_STATUS_CONSULTATION:
    case AGENT_STATUS_TRANSFERRING:
    case AGENT_STATUS_CONFERENCE:
    case AGENT_STATUS_PREDICTIVE_CALL:
    case AGENT_STATUS_CALLBACK_CALL:
    case AGENT_STATUS_AGENT_TALK:
    case AGENT_STATUS_HELPER_CALL:
    case AGENT_STATUS_SCRIPT_CALL:
    case AGENT_STATUS_MONITORED:
    case AGENT_STATUS_COACHED:
        return TRUE;
    default:
        return FALSE;
    }
}

void FillSharedStateArray(CQorSharedStateArray* states)
{
    if (states == nullptr)
        return;
    for (int s = 0; s < AGENT_STATUS_COUNT; ++s) {
        const CString text = GetAgentStateString(s);
        if (text.IsEmpty())
            continue;
        states->AddItemSorted(
            CQorSharedStatePtr(new CQorSharedState(s, kStateDefaults[s].textColor, kStateDefaults[s].backColor, text)));
    }
}

CString GetAgentDisplayNameText(int type)
{
    switch (type) {
    case ZUN_AGENT_DISPLAY_LOGIN_NAME:
        return L"Login Name";
    case ZUN_AGENT_DISPLAY_FULL_NAME:
        return L"Full Name";
    case ZUN_AGENT_DISPLAY_AD_NAME:
        return L"Active Directory Name";
    case ZUN_AGENT_DISPLAY_USER_AND_FULL_NAME:
        return L"User Name [Full Name]";
    default:
        return L"UNKNOWN";
    }
}

const CString& GetSpecialPauseNameRef(int id)
{
    static const CString login(L"Login");
    static const CString noAnswer(L"ForcePause - no answer");
    static const CString reject(L"ForcePause - reject call");
    static const CString prepare(L"Prepare DialOut");
    static const CString predictiveOff(L"Predictive off");
    switch (id) {
    case CLOCKIN_EVENT_LOGIN:
        return login;
    case CLOCKIN_EVENT_FORCEPAUSE_NO_ANSWER:
        return noAnswer;
    case CLOCKIN_EVENT_FORCEPAUSE_REJECT_CALL:
        return reject;
    case CLOCKIN_EVENT_PREPARE_DIALOUT:
        return prepare;
    case CLOCKIN_EVENT_PREDICTIVE_OFF:
        return predictiveOff;
    default:
        return EmptyText();
    }
}

CString GetSpecialPauseName(int id)
{
    return GetSpecialPauseNameRef(id);
}

CString GetCallTypeDescription(int type)
{
    switch (type) {
    case CALL_TYPE_AGENT_TO_AGENT:
        return L"Agent to Agent";
    case CALL_TYPE_INCOMING:
        return L"Incoming";
    case CALL_TYPE_NIGHT_MESSAGE:
        return L"Night Message";
    case CALL_TYPE_PREDICTIVE_OUT:
        return L"Predictive Outgoing";
    case CALL_TYPE_MANUAL_OUT:
        return L"Manual Outgoing";
    case CALL_TYPE_CALLBACK_OUT:
        return L"Callback Outgoing";
    case CALL_TYPE_HELPER_OUT:
        return L"Helper Outgoing";
    case CALL_TYPE_DIRECT_MSI_OUT:
        return L"Direct MSI Outgoing";
    case CALL_TYPE_SCRIPT_OUT:
        return L"Script Outgoing";
    case CALL_TYPE_VIRTUAL_EXTENSION_OUT:
        return L"Virtual Extension Out";
    case CALL_TYPE_VIEW_LINES:
        return L"View Lines";
    case CALL_TYPE_VIRTUAL_EXTENSION_IN:
        return L"Virtual Extension In";
    default:
        return NOT_AVAILABLE;
    }
}

CString ToString(AGENT_TRANSFER_TYPE type)
{
    switch (static_cast<int>(type)) {
    case TRANSFER_Queue2Agent:
        return L"TRANSFER_Queue2Agent";
    case TRANSFER_Agent2Agent:
        return L"TRANSFER_Agent2Agent";
    case TRANSFER_Consultation:
        return L"TRANSFER_Consultation";
    case TRANSFER_Helper:
        return L"TRANSFER_Helper";
    case TRANSFER_ConsultationHelper:
        return L"TRANSFER_ConsultationHelper";
    case TRANSFER_Queue2Agent_INCOMPLETE:
        return L"TRANSFER_Queue2Agent_INCOMPLETE";
    case TRANSFER_Agent_INIT:
        return L"TRANSFER_Agent_INIT";
    case TRANSFER_SCRIPT:
        return L"TRANSFER_SCRIPT";
    case TRANSFER_AgentsTalk_RCV:
        return L"TRANSFER_AgentsTalk_RCV";
    case TRANSFER_AgentsTalk_SND:
        return L"TRANSFER_AgentsTalk_SND";
    case TRANSFER_INVALID:
        return L"TRANSFER_INVALID";
    default: {
        CString text;
        text.Format(L"Unknown TransferType:%d", static_cast<int>(type));
        return text;
    }
    }
}

BOOL IsTransferTypeAgentTalkedClient(int type)
{
    return type == TRANSFER_Queue2Agent || type == TRANSFER_Agent2Agent || type == TRANSFER_Agent_INIT;
}

CString GetLineStateString(int state)
{
    static const wchar_t* const kTexts[] = {L"blk",   L"idle",    L"cls",     L"sgn",          L"inscr",
                                            L"toag",  L"waitCP",  L"blk brd", L"blk brd+line", L"not blk"};
    if (state < 0 || state >= static_cast<int>(std::size(kTexts)))
        return L"unk";
    return kTexts[state];
}

CString ToString(TELEPHONY_STATE state)
{
    static const wchar_t* const kTexts[] = {L"Idle",     L"Signaling", L"Connected",
                                            L"Dropping", L"Releasing", L"Detected"};
    const int index = static_cast<int>(state);
    if (index < 0 || index >= static_cast<int>(std::size(kTexts)))
        return L"TS_Unknown";
    return kTexts[index];
}

CString GetExtensionTypeString(int type)
{
    static const wchar_t* const kTexts[] = {L"MSI",         L"SIP",        L"H323",
                                            L"PHONE",       L"SIP_RTC",    L"Direct line",
                                            L"GlobalCall",  L"GlobalCall_RTC", L"Registrar Template"};
    if (type == EXTENSION_TYPE_SIP_REGISTRAR)
        return L"Sip Registrar";
    if (type < 0 || type >= static_cast<int>(std::size(kTexts)))
        return L"Unknown";
    return kTexts[type];
}

BOOL ExtensionTypeIsEditable(int type)
{
    return !(type >= 1 && type <= 4) && type <= 8;
}

BOOL ExtensionTypeIsOBSOLETE(int type)
{
    return type >= 1 && type <= 4;
}

BOOL ExtensionTypeIsPBX(int type)
{
    return type == 0 || type == 1 || type == 2 || type == 8 || type == 102;
}

BOOL ExtensionTypeIsSIP(int type)
{
    return type == 1 || type == 4 || type == 7 || type == 102;
}

BOOL ExtensionTypeHasCallerID(int type)
{
    return type == 5 || type == 6 || type == 7 || type == 8 || type == 102;
}

BOOL ExtensionConnectionIsTemplate(const CString& connection)
{
    return connection.Find(AUTO_IP_MARKER) >= 0;
}

CString GetBoardType(int type)
{
    switch (type) {
    case DIALOGIC_LINE_VOX:
        return L"VOX";
    case DIALOGIC_LINE_DTI:
        return L"DTI";
    case DIALOGIC_LINE_MSI:
        return L"MSI";
    case DIALOGIC_LINE_FAX:
        return L"FAX";
    case DIALOGIC_LINE_IP:
        return L"IP";
    case DIALOGIC_LINE_DCB:
        return L"DCB";
    default:
        return NOT_AVAILABLE;
    }
}

CString GetCRM_PARM_NAME(CRM_PARAM_NAME_INDEX index)
{
    static const wchar_t* const kNames[CRM_PARAM_NAME_COUNT] = {
        L"ZUN_ANI",          L"ZUN_CALLTYPE",         L"ZUN_CHANNEL",      L"ZUN_INCOMING_CALL_TIME",
        L"ZUN_SAMPLEID",     L"ZUN_FACILITYID",       L"ZUN_CALLTRACEID",  L"ZUN_QUEUE",
        L"ZUN_QUEUE_ID",     L"ZUN_CALLCODE",         L"ZUN_AGENT_ID",     L"ZUN_AGENT",
        L"ZUN_AG_STATUS",    L"ZUN_WAITTIME",         L"ZUN_MAX_TALK_TIME", L"ZUN_DNIS",
        L"ZUN_HELPER_ANI",   L"ZUN_HELPER_CallID",    L"ZUN_SERVER_IP",    L"ZUN_PHONETYPE_ID",
        L"ZUN_PHONETYPE",    L"ZUN_DIALER_RESULT",    L"ZUN_HIDE_CUSTOMER_NUMBER", L"ZUN_CALLBACKID",
        L"ZUN_DISPLAY_ANI",  L"ZUN_AG_CLIPBOARD",     L"ZUN_CALLCODE_LIST", L"ZUN_PREF_DNIS",
        L"ZUN_FORCE_DNIS"};
    if (index < 0 || index >= CRM_PARAM_NAME_COUNT) {
        CString text;
        text.Format(L"UNKNOWN CRM_PARAM_NAME: %d", index);
        return text;
    }
    return kNames[index];
}

const CString& getAutoRecordModeDescription(int mode)
{
    switch (mode) {
    case AUTORECORD_MODE_INVALID:
        return AutoRecordRule_Invalid;
    case AUTORECORD_MODE_AUDIO:
        return AutoRecordRule_Audio;
    case AUTORECORD_MODE_VIDEO:
        return AutoRecordRule_Video;
    case AUTORECORD_MODE_AUDIO_AND_VIDEO:
        return AutoRecordRule_Audio_and_Video;
    default:
        return EmptyText();
    }
}

int getAutoRecordModeFromDescription(const CString& text)
{
    if (text.CompareNoCase(AutoRecordRule_Audio) == 0)
        return AUTORECORD_MODE_AUDIO;
    if (text.CompareNoCase(AutoRecordRule_Video) == 0)
        return AUTORECORD_MODE_VIDEO;
    if (text.CompareNoCase(AutoRecordRule_Audio_and_Video) == 0)
        return AUTORECORD_MODE_AUDIO_AND_VIDEO;
    return AUTORECORD_MODE_INVALID;
}

CString GetCustomToolTypeName(int type)
{
    return type == CUSTOM_TOOL_WEB_PAGE ? CString(L"Web Page Tool") : CString(L"Unknown Tool Type");
}

bool GetChatTargetRights(int target, int rights[3], int& count)
{
    count = 0;
    auto add = [&](int right) { rights[count++] = right; };
    switch (target) {
    case CHAT_TARGET_AGENT:
        add(16), add(17), add(13);
        break;
    case CHAT_TARGET_SUPERVISOR:
        add(15);
        break;
    case CHAT_TARGET_OWN_SUPERVISOR:
        add(15), add(14);
        break;
    case CHAT_TARGET_QUEUE:
        add(19), add(20);
        break;
    case CHAT_TARGET_DOMAIN:
        add(21), add(22);
        break;
    case CHAT_TARGET_EVERYBODY:
        add(18);
        break;
    default:
        return false;
    }
    return true;
}

CString GetDataBaseFromType(int type)
{
    switch (type) {
    case DB_TYPE_MSSQL:
        return L"mssql";
    case DB_TYPE_ORACLE:
        return L"oracle";
    case DB_TYPE_MARIADB:
        return L"mariadb";
    default:
        return L"invalid";
    }
}

ENUM_DB_TYPES GetDataBaseType(const CString& text)
{
    if (text.CompareNoCase(L"mssql") == 0)
        return DB_TYPE_MSSQL;
    if (text.CompareNoCase(L"oracle") == 0)
        return DB_TYPE_ORACLE;
    if (text.CompareNoCase(L"mariadb") == 0)
        return DB_TYPE_MARIADB;
    return DB_TYPE_INVALID;
}
