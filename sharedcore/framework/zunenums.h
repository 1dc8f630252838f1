#pragma once
// The suite's shared enumerations and their texts: agent states, display
// types, special pauses, call, transfer, line, telephony, extension and board
// types, CRM parameter names, auto-record modes, custom tools, call-code
// decision flags and the database types.
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/entities/agentmessages.h"

// ---- agent states ---------------------------------------------------------

// States 0-6 carry the server's own texts; the others have English texts of
// our own made from their names.
enum ENUM_AGENT_STATUS : int {
    AGENT_STATUS_UNKNOWN = 0,
    AGENT_STATUS_INITIALIZING = 1,
    AGENT_STATUS_NOT_LOGGED = 2,
    AGENT_STATUS_AVAILABLE = 3,
    AGENT_STATUS_RING_FROM_CLIENT = 4,
    AGENT_STATUS_IN_A_CALL = 5,
    AGENT_STATUS_TALK_OUT = 6,
    AGENT_STATUS_DIALING_OUT = 7,
    AGENT_STATUS_RINGING_AGENT = 8,
    AGENT_STATUS_ON_HOLD = 9,
    AGENT_STATUS_CONSULTATION = 10,
    AGENT_STATUS_CLERICAL = 11,
    AGENT_STATUS_ON_A_BREAK = 12,
    AGENT_STATUS_TRANSFERRING = 13,
    AGENT_STATUS_CONFERENCE = 14,
    AGENT_STATUS_PREDICTIVE_CALL = 15,
    AGENT_STATUS_CALLBACK_CALL = 16,
    AGENT_STATUS_PREVIEW = 17,
    AGENT_STATUS_WRAP_UP = 18,
    AGENT_STATUS_RECORDING = 19,
    AGENT_STATUS_AGENT_TALK = 20,
    AGENT_STATUS_HELPER_CALL = 21,
    AGENT_STATUS_SCRIPT_CALL = 22,
    AGENT_STATUS_MONITORED = 23,
    AGENT_STATUS_COACHED = 24,
    AGENT_STATUS_RESERVED = 25,
    AGENT_STATUS_BUSY = 26,
    AGENT_STATUS_NO_ANSWER = 27,
    AGENT_STATUS_REJECTED = 28,
    AGENT_STATUS_FORCED_PAUSE = 29,
    AGENT_STATUS_CHAT = 30,
    AGENT_STATUS_EMAIL = 31,
    AGENT_STATUS_VIRTUAL_EXTENSION = 32,
    AGENT_STATUS_DISCONNECTED = 33,
    AGENT_STATUS_LOGGING_OUT = 34,
    AGENT_STATUS_BLOCKED = 35,
};
inline constexpr int AGENT_STATUS_COUNT = 36;
// The "no state known" answer of an application interface.
inline constexpr ENUM_AGENT_STATUS SAS_UNKNOWN = AGENT_STATUS_UNKNOWN;

// The default text of a state; empty outside 0-35.
CString GetAgentStateStringDef(int status);
// The text: the shared core's string resource of the state, else its default.
CString GetAgentStateString(int status);
// Default colours of a state (0x00BBGGRR); false outside 0-35.
BOOL GetAgentStateColorsDef(int status, DWORD& text, DWORD& back);
inline BOOL AgentStatusIsLogged(int status) { return status > 2; }
// The states in which the agent handles a call.
BOOL AgentStatusHandleCall(int status);
// Adds, sorted by name, every state 0-35 with a text: its id, default
// colours and text.
class CQorSharedStateArray;
void FillSharedStateArray(CQorSharedStateArray* states);

// ---- agent display type ----------------------------------------------------

enum ZUN_AGENT_DISPLAY_TYPE : int {
    ZUN_AGENT_DISPLAY_LOGIN_NAME = 0,
    ZUN_AGENT_DISPLAY_FULL_NAME = 1,
    ZUN_AGENT_DISPLAY_AD_NAME = 2,
    ZUN_AGENT_DISPLAY_USER_AND_FULL_NAME = 3,
};
CString GetAgentDisplayNameText(int type);

// ---- special pauses ---------------------------------------------------------

enum ENUM_CLOCKIN_EVENT_TYPES : int {
    CLOCKIN_EVENT_LOGIN = 0,
    CLOCKIN_EVENT_FORCEPAUSE_NO_ANSWER = 50,
    CLOCKIN_EVENT_FORCEPAUSE_REJECT_CALL = 51,
    CLOCKIN_EVENT_PREPARE_DIALOUT = 52,
    CLOCKIN_EVENT_PREDICTIVE_OFF = 53,
};
CString GetSpecialPauseName(int id);
// The shared caption (an empty shared text for other ids).
const CString& GetSpecialPauseNameRef(int id);

// ---- call types ----------------------------------------------------------------

enum ENUM_CALL_TYPE : int {
    CALL_TYPE_AGENT_TO_AGENT = -2,
    CALL_TYPE_INCOMING = 1,
    CALL_TYPE_NIGHT_MESSAGE = 2,
    CALL_TYPE_PREDICTIVE_OUT = 3,
    CALL_TYPE_MANUAL_OUT = 4,
    CALL_TYPE_CALLBACK_OUT = 5,
    CALL_TYPE_HELPER_OUT = 6,
    CALL_TYPE_DIRECT_MSI_OUT = 7,
    CALL_TYPE_SCRIPT_OUT = 8,
    CALL_TYPE_VIRTUAL_EXTENSION_OUT = 9,
    CALL_TYPE_VIEW_LINES = 10,
    CALL_TYPE_VIRTUAL_EXTENSION_IN = 11,
};
CString GetCallTypeDescription(int type);

// ---- transfer types --------------------------------------------------------------

enum AGENT_TRANSFER_TYPE : int {
    TRANSFER_AgentsTalk_SND = -2,
    TRANSFER_AgentsTalk_RCV = -1,
    TRANSFER_Queue2Agent = 1,
    TRANSFER_Agent2Agent = 2,
    TRANSFER_Consultation = 3,
    TRANSFER_Helper = 4,
    TRANSFER_ConsultationHelper = 5,
    TRANSFER_Queue2Agent_INCOMPLETE = 6,
    TRANSFER_Agent_INIT = 7,
    TRANSFER_SCRIPT = 8,
};
inline constexpr int TRANSFER_INVALID = -3;
CString ToString(AGENT_TRANSFER_TYPE type);
BOOL IsTransferTypeAgentTalkedClient(int type);

// ---- line states -----------------------------------------------------------------

enum ENUM_LINE_STATES : int {
    LINE_STATE_BLOCKED = 0,
    LINE_STATE_IDLE = 1,
    LINE_STATE_CLOSED = 2,
    LINE_STATE_SIGNALING = 3,
    LINE_STATE_IN_SCRIPT = 4,
    LINE_STATE_TO_AGENT = 5,
    LINE_STATE_WAIT_CALL_PROGRESS = 6,
    LINE_STATE_BLOCKED_BOARD = 7,
    LINE_STATE_BLOCKED_BOARD_AND_LINE = 8,
    LINE_STATE_NOT_BLOCKED = 9,
};
CString GetLineStateString(int state);

// ---- telephony states ---------------------------------------------------------------

enum TELEPHONY_STATE : int {
    TS_Idle = 0,
    TS_Signaling = 1,
    TS_Connected = 2,
    TS_Dropping = 3,
    TS_Releasing = 4,
    TS_Detected = 5,
};
CString ToString(TELEPHONY_STATE state);

// ---- extension types ----------------------------------------------------------------

enum EXTENSION_TYPE : int {
    EXTENSION_TYPE_MSI = 0,
    EXTENSION_TYPE_SIP = 1,
    EXTENSION_TYPE_H323 = 2,
    EXTENSION_TYPE_PHONE = 3,
    EXTENSION_TYPE_SIP_RTC = 4,
    EXTENSION_TYPE_DIRECT_LINE = 5,
    EXTENSION_TYPE_GLOBALCALL = 6,
    EXTENSION_TYPE_GLOBALCALL_RTC = 7,
    EXTENSION_TYPE_REGISTRAR_TEMPLATE = 8,
    EXTENSION_TYPE_SIP_REGISTRAR = 102,
};
CString GetExtensionTypeString(int type);
BOOL ExtensionTypeIsEditable(int type);
BOOL ExtensionTypeIsOBSOLETE(int type);
BOOL ExtensionTypeIsPBX(int type);
BOOL ExtensionTypeIsSIP(int type);
BOOL ExtensionTypeHasCallerID(int type);
// Whether a connection text is a template (holds AUTO_IP_MARKER).
BOOL ExtensionConnectionIsTemplate(const CString& connection);

// ---- boards ---------------------------------------------------------------------------

enum DIALOGIC_LINE_TYPE : int {
    DIALOGIC_LINE_VOX = 1,
    DIALOGIC_LINE_DTI = 3,
    DIALOGIC_LINE_MSI = 5,
    DIALOGIC_LINE_FAX = 7,
    DIALOGIC_LINE_IP = 8,
    DIALOGIC_LINE_DCB = 15,
};
CString GetBoardType(int type);

// ---- CRM parameter names ------------------------------------------------------------------

using CRM_PARAM_NAME_INDEX = int;
inline constexpr int CRM_PARAM_NAME_COUNT = 29;
CString GetCRM_PARM_NAME(CRM_PARAM_NAME_INDEX index);

// ---- auto-record modes ---------------------------------------------------------------------

enum T_AUTORECORD_MODE : int {
    AUTORECORD_MODE_INVALID = 0,
    AUTORECORD_MODE_AUDIO = 1,
    AUTORECORD_MODE_VIDEO = 2,
    AUTORECORD_MODE_AUDIO_AND_VIDEO = 3,
};
const CString& getAutoRecordModeDescription(int mode);
int getAutoRecordModeFromDescription(const CString& text);

// ---- custom tools -----------------------------------------------------------------------------

inline constexpr int CUSTOM_TOOL_WEB_PAGE = 1;
CString GetCustomToolTypeName(int type);

// ---- call-code decision flags ---------------------------------------------------------------

inline unsigned ShouldAddCallBack(unsigned flags) { return flags & 0x1u; }
inline unsigned ShouldContinueDial(unsigned flags) { return flags & 0x2u; }
inline unsigned ShouldRemoveNumber(unsigned flags) { return flags & 0x4u; }
inline unsigned ShouldAddInDNC(unsigned flags) { return flags & 0x8u; }

// ---- chat targets --------------------------------------------------------------------------------

// CHAT_MESSAGE_TARGET is the chat message model's, with the message itself.
// The right numbers any of which allows a target (empty for an unknown one).
// CanChatWithTarget over the rights object is the rights subsystem's.
bool GetChatTargetRights(int target, int rights[3], int& count);

// ---- database types ---------------------------------------------------------------------------------

// 2 and 6 are the original products; MariaDB is the centre database here.
enum ENUM_DB_TYPES : int {
    DB_TYPE_INVALID = 0,
    DB_TYPE_MSSQL = 2,
    DB_TYPE_ORACLE = 6,
    DB_TYPE_MARIADB = 8,
};
// "mssql", "oracle", "mariadb", else "invalid".
CString GetDataBaseFromType(int type);
// The reverse, ignoring case; 0 for anything else.
ENUM_DB_TYPES GetDataBaseType(const CString& text);

// ---- others -------------------------------------------------------------------------------------------

// Resources that the lock engine guards.
enum ZUN_LOCK_RESOURCE_ID : int {
    ZUN_LOCK_RESOURCE_LCR_SETTINGS = 100,
    ZUN_LOCK_RESOURCE_SERVER_BOARDS = 106,
};

// Broadcast interests of real-time subscriptions.
enum BRODCAST_MSG_TYPE : int {
    BRODCAST_MSG_AGENTS = 0,
    BRODCAST_MSG_QUEUES = 1,
    BRODCAST_MSG_CALLBACKS = 2,
    BRODCAST_MSG_CHAT = 3,
    BRODCAST_MSG_QUEUE_STATUS = 4,
    BRODCAST_MSG_LINES = 5,
    BRODCAST_MSG_EXTENSIONS = 6,
    BRODCAST_MSG_CONNECTIONS = 7,
};

// How a server announces itself to listeners.
enum NET_INTERFACE_TYPE : int {
    NET_INTERFACE_BROADCAST = 0,
    NET_INTERFACE_MULTICAST = 1,
    NET_INTERFACE_NO_LISTENER = 2,
};
