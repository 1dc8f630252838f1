#pragma once
// The legacy numbering of errors, kept beside EC_ERRORS: value n travels
// inside a CQorError as the code 0xA0C805E8 + n and is shown by its name from
// the table below. The table is filled when baselib loads.
#include <memory>

#include "platform/cstring.h"
#include "platform/wintypes.h"

enum QorError : int {
    // General
    OK = 0,
    Err_System = 1,
    Err_Parameter = 2,
    Err_NotSupported = 3,
    Err_Memory = 4,
    Err_Timeout = 5,
    Err_FileNotFound = 6,
    Err_COM = 7,
    Err_AlreadyInit = 8,
    Err_Database_Obsolete = 9,
    Err_NoDispatcher = 10,
    Err_DllLoad = 11,
    Err_DllProcLoad = 12,
    Err_DllCall = 13,
    Err_CTIDLLParamCount = 14,
    Err_CTIDLLParamType = 15,
    Err_CTIDLLParamSize = 16,
    Err_CTIDLLNoImpl = 17,
    Err_CourtesyDown = 18,
    Err_Serialize = 19,
    Err_FileOperation = 20,
    Err_InProgress = 21,
    Err_EOF = 22,
    Err_NotInit = 23,
    Err_InvalidState = 24,
    Err_TryAgain = 25,
    // Threads
    Err_Thread_InitInstanceFailed = 50,
    Err_Thread_AlreadyStarted = 51,
    Err_Thread_TooManyEvents = 52,
    Err_Thread_WaitFailed = 53,
    Err_Thread_NotStarted = 54,
    Err_Thread_Stopping = 55,
    // Sockets
    Err_Sock_NotInit = 60,
    Err_Sock_Socket = 61,
    QorErr_Sock_Thread = 62,
    Err_Sock_WSAManager = 63,
    Err_Sock_SendSize = 64,
    Err_Sock_AlreadyInit = 65,
    Err_Sock_NotConnected = 66,
    Err_Sock_Timeout = 67,
    Err_Sock_Create_Failed = 68,
    // Dialogic boards
    Err_Dlg_Service = 70,
    Err_Dlg_Dialogic = 71,
    Err_Dlg_Crash = 72,
    Err_Dlg_NoHandler = 73,
    Err_Dlg_DelayLoad = 74,
    Err_Dlg_NotRoutable = 75,
    Err_Dlg_NotIdle = 76,
    Err_Dlg_Closed = 77,
    Err_Dlg_InvalidState = 78,
    Err_Dlg_NoFreeConf = 79,
    Err_Dlg_OutRestricted = 80,
    // State machines
    Err_State_NotFound = 100,
    // Parser
    Err_Parser_NotInit = 110,
    Err_Parser_Error = 111,
    Err_Parser_NoMatch = 112,
    Err_Parser_Function_BadParams = 113,
    // Scripts
    QorErr_Script_Load = 120,
    Err_Script_NoDlgLine = 121,
    Err_Script_NoVOX = 122,
    Err_Script_PlayFailed = 123,
    Err_Script_PlayFile = 124,
    Err_Script_CriticalError = 125,
    Err_Script_RecordFailed = 126,
    Err_Script_AttachVOXFailed = 127,
    Err_Script_AttachVFXFailed = 128,
    Err_Script_DetachVOXFailed = 129,
    Err_Script_DetachVFXFailed = 130,
    Err_Script_GetDigitsFailed = 131,
    Err_Script_Invalid_Notify_Msg = 132,
    Err_Script_Invalid_Param = 133,
    Err_Script_ConfAlreadyExists = 134,
    Err_Script_ConfNotActive = 135,
    Err_Script_MakeCallRestricted = 136,
    Err_SendFaxFailed = 137,
    // Database
    Err_DB_ConnectionError = 200,
    Err_DB_CloseError = 201,
    Err_DB_ReadSQLError = 202,
    Err_DB_WriteSQLError = 203,
    Err_DB_ReadInvalidField = 204,
    // SMPP
    Err_SMPP_AlreadyInit = 210,
    Err_SMPP_NotConnected = 211,
    Err_SMPP_Init = 212,
    Err_SMPP_Bind = 213,
    Err_SMPP_Operation = 214,
    // Serial port
    Err_Comm_NotInit = 250,
    Err_Comm_AlreadyInit = 251,
    Err_Comm_Config = 252,
    // Telephony link
    Err_Conn_NotInit = 260,
    Err_Conn_Encode = 261,
    Err_Conn_Decode = 262,
    Err_Conn_InitSess = 263,
    Err_Conn_ExitSess = 264,
    Err_Conn_MonitorNotStarted = 265,
    Err_Conn_InvalidCallID = 266,
    Err_Conn_InvalidDevice = 267,
    Err_Conn_InvalidConnState = 268,
    Err_Conn_Internal = 269,
    Err_Conn_OperationNotSupported = 270,
    // CSTA error values
    Err_Conn_GenericOperations = 401,
    Err_Conn_RequestIncompatibleWithObject = 402,
    Err_Conn_ValueOutOfRange = 403,
    Err_Conn_ObjectNotKnown = 404,
    Err_Conn_InvalidCallingDevice = 405,
    Err_Conn_InvalidCalledDevice = 406,
    Err_Conn_InvalidForwardingDestination = 407,
    Err_Conn_PrivilegeViolationOnSpecifiedDevice = 408,
    Err_Conn_PrivilegeViolationOnCalledDevice = 409,
    Err_Conn_PrivilegeViolationOnCallingDevice = 410,
    Err_Conn_InvalidCSTACallIdentifier = 411,
    Err_Conn_InvalidCSTADeviceIdentifier = 412,
    Err_Conn_InvalidCSTAConnectionIdentifier = 413,
    Err_Conn_InvalidDestination = 414,
    Err_Conn_InvalidFeature = 415,
    Err_Conn_InvalidAllocationState = 416,
    Err_Conn_InvalidCrossRefID = 417,
    Err_Conn_InvalidObjectType = 418,
    Err_Conn_SecurityViolation = 419,
    Err_Conn_InvalidCSTAApplicationCorrelator = 420,
    Err_Conn_InvalidAccountCode = 421,
    Err_Conn_InvalidAuthorisationCode = 422,
    Err_Conn_RequestIncompatibleWithCallingDevice = 423,
    Err_Conn_RequestIncompatibleWithCalledDevice = 424,
    Err_Conn_InvalidMessageIdentifier = 425,
    Err_Conn_MessageIdentifierRequired = 426,
    Err_Conn_MediaIncompatible = 427,
    Err_Conn_GenericStateIncompatibility = 429,
    Err_Conn_InvalidObjectState = 430,
    Err_Conn_InvalidConnectionID = 431,
    Err_Conn_NoActiveCall = 432,
    Err_Conn_NoHeldCall = 433,
    Err_Conn_NoCallToClear = 434,
    Err_Conn_NoConnectionToClear = 435,
    Err_Conn_NoCallToAnswer = 436,
    Err_Conn_NoCallToComplete = 437,
    Err_Conn_NotAbleToPlay = 438,
    Err_Conn_NotAbleToResume = 439,
    Err_Conn_EndOfMessage = 440,
    Err_Conn_BeginingOfMessage = 441,
    Err_Conn_MessageSuspended = 442,
    Err_Conn_GenericSystemResourceAvailability = 444,
    Err_Conn_ServiceBusy = 445,
    Err_Conn_ResourceBusy = 446,
    Err_Conn_ResourceOutOfService = 447,
    Err_Conn_NetworkBusy = 448,
    Err_Conn_NetworkOutOfService = 449,
    Err_Conn_OverallMonitorLimitExceeded = 450,
    Err_Conn_ConferenceMemberLimitExceeded = 451,
    Err_Conn_GenericSubscribedResourceAvailability = 453,
    Err_Conn_ObjectMonitorLimitExceeded = 454,
    Err_Conn_TrunkLimitExceeded = 455,
    Err_Conn_OutstandingRequestLimitExceeded = 456,
    Err_Conn_GenericPerformanceManagement = 458,
    Err_Conn_PerformanceLimitExceeded = 459,
    Err_Conn_UnspecifiedSecurityError = 460,
    Err_Conn_SequenceNumberViolated = 461,
    Err_Conn_TimeStampViolated = 462,
    Err_Conn_PACViolated = 463,
    Err_Conn_SealViolated = 464,
    Err_SMTP_Error = 465,
    Err_Conn_Unspecified = 466,
    Err_Conn_NonStandard = 467,
    ErrorParsingURL = 468,
    // HTTP
    Internet_Connect_Error = 470,
    HTTPRequest_OK = 478,
    Status_Access_Denied = 493,
    Status_Request_Forbidden = 495,
    Status_PageNotFound = 496,
    Status_Internal_Server_Error = 509,
    HTTPRequest_All_Errors = 515,
    // Shared memory and SNMP
    Err_ShMem_NoName = 517,
    Err_ShMem_Size = 518,
    Err_ShMem_CreateMapping = 519,
    Err_ShMem_MapMem = 520,
    Err_ShMem_Event = 521,
    Err_ShMem_NotInit = 522,
    Err_ShMem_WriteLess = 523,
    Err_ShMem_NoReadData = 524,
    Err_ShMem_ReadBuffer = 525,
    Err_SNMP_REGKEY_DONT_EXIST = 526,
    // Files, fax and transfer
    Err_BadFile = 530,
    Err_Fax_Disconnected = 531,
    Err_Fax_Incompatible = 532,
    Err_XFER_Reject = 533,
    Err_XFER_FAIL = 534,
    // Sentinel
    QorErr_NOT_QorError = 1000,
};

// One entry of the legacy table. Not a CQorErrorDescription: it names a
// legacy code and is never attached to a CQorError.
class CQorErrorDescriptionOld
{
public:
    CQorErrorDescriptionOld(QorError id, CString const& displayName, CString const& description);
    CQorErrorDescriptionOld(const CQorErrorDescriptionOld&) = default;
    CQorErrorDescriptionOld& operator=(const CQorErrorDescriptionOld&) = default;
    ~CQorErrorDescriptionOld();

    QorError GetErrorID() const { return m_id; }
    CString const& GetDisplayName() const { return m_displayName; }
    CString const& GetDescription() const { return m_description; }

private:
    QorError m_id;
    CString m_displayName;
    CString m_description;
};

// Stores every row of the table (a row already stored is replaced).
void FillErrorMap();
// Removes all entries; references handed out before are invalid afterwards.
void FreeErrorMap();

// The entry's name or description, or a process-wide empty string when the
// table has no entry under n. The table is only read after load: no lock.
CString const& GetQorErrorDisplayNameOld(QorError n);
CString const& GetQorErrorDescriptionOld(QorError n);

// MFC-style iteration: null when the table is empty, else a position before
// the first entry. GetNextQorError raises the framework's invalid-argument
// exception for a null or stale position.
POSITION GetQorErrorStart();
void GetNextQorError(POSITION& pos, std::shared_ptr<CQorErrorDescriptionOld>& entry);
