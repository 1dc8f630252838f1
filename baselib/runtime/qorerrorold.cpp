#include "baselib/runtime/qorerrorold.h"

#include <cstdint>
#include <iterator>
#include <map>

#include "platform/exceptions.h"

namespace {

struct Row {
    QorError id;
    const wchar_t* name;
    const wchar_t* description;
};

// The name is spelled from the enumerator itself so the two cannot drift;
// rows whose description is their name use SAME.
#define ROW(id, text) {id, L## #id, text}
#define SAME(id) {id, L## #id, L## #id}

constexpr Row kRows[] = {
    // General
    SAME(OK),
    ROW(Err_System, L"a Win32 function has returned an error"),
    ROW(Err_Parameter, L"a supplied function parameter is invalid"),
    ROW(Err_NotSupported, L"this function is not supported"),
    ROW(Err_Memory, L"memory allocation has failed or memory is invalid"),
    ROW(Err_Timeout, L"timeout has occured while waiting in a fuction"),
    ROW(Err_FileNotFound, L"the file was not found"),
    ROW(Err_COM, L"a COM function has FAILED()"),
    ROW(Err_AlreadyInit, L"object was already initalised"),
    ROW(Err_Database_Obsolete, L"something went wrong in a database operation"),
    ROW(Err_NoDispatcher, L"the dispatcher thread is NULL"),
    ROW(Err_DllLoad, L"the dll loading failed"),
    ROW(Err_DllProcLoad, L"the dll procedure loading failed"),
    ROW(Err_DllCall, L"the dll call failed probably because of bad parameters"),
    ROW(Err_CTIDLLParamCount, L"the CTI dll call failed because of wrong parameters count"),
    ROW(Err_CTIDLLParamType, L"the CTI dll call failed because of wrong parameter type"),
    ROW(Err_CTIDLLParamSize, L"the CTI dll call failed because of wrong parameter size"),
    ROW(Err_CTIDLLNoImpl, L"the CTI dll call failed because the called function wasn't implemented"),
    ROW(Err_CourtesyDown, L"courtesy down in progress"),
    ROW(Err_Serialize, L"serialization error"),
    ROW(Err_FileOperation, L"file read or write failed"),
    ROW(Err_InProgress, L"operation in progress"),
    ROW(Err_EOF, L"end of file"),
    ROW(Err_NotInit, L"object not initialized yet"),
    ROW(Err_InvalidState, L"object is in an invalid state for this operation"),
    ROW(Err_TryAgain, L"Operation requiested another try"),
    // Threads
    ROW(Err_Thread_InitInstanceFailed, L"CThread::InitInstance has failed"),
    ROW(Err_Thread_AlreadyStarted, L"an operation was attempted, but the thread is already started"),
    ROW(Err_Thread_TooManyEvents, L"there are too many events in this CThread"),
    ROW(Err_Thread_WaitFailed, L"waiting for the thread's events has failed"),
    ROW(Err_Thread_NotStarted, L"the thread is not started"),
    ROW(Err_Thread_Stopping, L"the thread is stopping"),
    // Sockets
    ROW(Err_Sock_NotInit, L"the socket is not initialised"),
    ROW(Err_Sock_Socket, L"a socket function has failed"),
    ROW(QorErr_Sock_Thread, L"the socket managing thread is not properly initialised"),
    ROW(Err_Sock_WSAManager, L"the socket manager could not be initialised"),
    ROW(Err_Sock_SendSize, L"the size of the buffer to send is too big"),
    ROW(Err_Sock_AlreadyInit, L"the socket was already initialised"),
    ROW(Err_Sock_NotConnected, L"the socket has been disconnected"),
    ROW(Err_Sock_Timeout, L"a socket operation has timed out"),
    ROW(Err_Sock_Create_Failed, L"the socket could not be created"),
    // Dialogic boards
    ROW(Err_Dlg_Service, L"the dialogic service is not started(yet)"),
    ROW(Err_Dlg_Dialogic, L"a Dialogic function has failed"),
    ROW(Err_Dlg_Crash, L"the Dialogic service has crashed"),
    ROW(Err_Dlg_NoHandler, L"no handler is set for the Dialogic event"),
    ROW(Err_Dlg_DelayLoad, L"the Dialogic libraries could not be loaded"),
    ROW(Err_Dlg_NotRoutable, L"the Dialogic resource cannot be routed"),
    ROW(Err_Dlg_NotIdle, L"a Dialogic function failed because the VOX is not idle"),
    ROW(Err_Dlg_Closed, L"the Dialogic device is closed"),
    ROW(Err_Dlg_InvalidState, L"the Dialogic device is in an invalid state for this operation"),
    ROW(Err_Dlg_NoFreeConf, L"there is no free conference resource"),
    ROW(Err_Dlg_OutRestricted, L"outbound calls are restricted on this line"),
    // State machines
    ROW(Err_State_NotFound, L"the state for JumpState was not found"),
    // Parser
    ROW(Err_Parser_NotInit, L"the parser is not initialised"),
    ROW(Err_Parser_Error, L"there was a parse error, usually the explanation will be logged"),
    ROW(Err_Parser_NoMatch, L"the parser found no match"),
    ROW(Err_Parser_Function_BadParams, L"a parser function was called with bad parameters"),
    // Scripts
    ROW(QorErr_Script_Load, L"the script could not be loaded"),
    ROW(Err_Script_NoDlgLine, L"the script has no Dialogic line"),
    ROW(Err_Script_NoVOX, L"the script has no VOX resource"),
    ROW(Err_Script_PlayFailed, L"playing a prompt has failed"),
    ROW(Err_Script_PlayFile, L"the file to play could not be opened"),
    ROW(Err_Script_CriticalError, L"a critical error has occured (but this should never happen, it's program bug more than an error"),
    ROW(Err_Script_RecordFailed, L"recording has failed"),
    ROW(Err_Script_AttachVOXFailed, L"attaching the VOX resource has failed"),
    ROW(Err_Script_AttachVFXFailed, L"attaching the fax resource has failed"),
    ROW(Err_Script_DetachVOXFailed, L"detaching the VOX resource has failed"),
    ROW(Err_Script_DetachVFXFailed, L"detaching the fax resource has failed"),
    ROW(Err_Script_GetDigitsFailed, L"getting the digits has failed"),
    ROW(Err_Script_Invalid_Notify_Msg, L"error occured while trying to send a notification message smaller than WM_SCRIPT_USER_BASE"),
    ROW(Err_Script_Invalid_Param, L"error occured while trying to get a wrong data"),
    ROW(Err_Script_ConfAlreadyExists, L"the conference already exists"),
    ROW(Err_Script_ConfNotActive, L"the conference is not active"),
    ROW(Err_Script_MakeCallRestricted, L"makecall restrictd because line blocked or not outbound enabled"),
    SAME(Err_SendFaxFailed),
    // Database
    ROW(Err_DB_ConnectionError, L"the database connection has failed"),
    ROW(Err_DB_CloseError, L"closing the database connection has failed"),
    ROW(Err_DB_ReadSQLError, L"reading with an SQL statement has failed"),
    ROW(Err_DB_WriteSQLError, L"writing with an SQL statement has failed"),
    ROW(Err_DB_ReadInvalidField, L"invalid field number/type in the recordset"),
    // SMPP
    ROW(Err_SMPP_AlreadyInit, L"the SMPP connection alredy init"),
    ROW(Err_SMPP_NotConnected, L"the SMPP connection is not connected"),
    ROW(Err_SMPP_Init, L"the SMPP initialisation has failed"),
    ROW(Err_SMPP_Bind, L"the SMPP bind has failed"),
    ROW(Err_SMPP_Operation, L"an SMPP operation has failed"),
    // Serial port
    ROW(Err_Comm_NotInit, L"the serial port is not initialised"),
    ROW(Err_Comm_AlreadyInit, L"the serial port was already initialised"),
    ROW(Err_Comm_Config, L"the serial port could not be configured"),
    // Telephony link
    ROW(Err_Conn_NotInit, L"the connection is not initialised"),
    ROW(Err_Conn_Encode, L"encoding a message has failed"),
    ROW(Err_Conn_Decode, L"decoding a message has failed"),
    ROW(Err_Conn_InitSess, L"starting the session has failed"),
    ROW(Err_Conn_ExitSess, L"ending the session has failed"),
    ROW(Err_Conn_MonitorNotStarted, L"the device monitor is not started"),
    ROW(Err_Conn_InvalidCallID, L"the call id is invalid"),
    ROW(Err_Conn_InvalidDevice, L"the device is invalid"),
    ROW(Err_Conn_InvalidConnState, L"the connection state is invalid"),
    ROW(Err_Conn_Internal, L"QorConnect internal error"),
    ROW(Err_Conn_OperationNotSupported, L"The invoked operation is not supported by the PBX"),
    // CSTA error values
    SAME(Err_Conn_GenericOperations),
    SAME(Err_Conn_RequestIncompatibleWithObject),
    SAME(Err_Conn_ValueOutOfRange),
    SAME(Err_Conn_ObjectNotKnown),
    SAME(Err_Conn_InvalidCallingDevice),
    SAME(Err_Conn_InvalidCalledDevice),
    SAME(Err_Conn_InvalidForwardingDestination),
    SAME(Err_Conn_PrivilegeViolationOnSpecifiedDevice),
    SAME(Err_Conn_PrivilegeViolationOnCalledDevice),
    SAME(Err_Conn_PrivilegeViolationOnCallingDevice),
    SAME(Err_Conn_InvalidCSTACallIdentifier),
    SAME(Err_Conn_InvalidCSTADeviceIdentifier),
    SAME(Err_Conn_InvalidCSTAConnectionIdentifier),
    SAME(Err_Conn_InvalidDestination),
    SAME(Err_Conn_InvalidFeature),
    SAME(Err_Conn_InvalidAllocationState),
    SAME(Err_Conn_InvalidCrossRefID),
    SAME(Err_Conn_InvalidObjectType),
    SAME(Err_Conn_SecurityViolation),
    SAME(Err_Conn_InvalidCSTAApplicationCorrelator),
    SAME(Err_Conn_InvalidAccountCode),
    SAME(Err_Conn_InvalidAuthorisationCode),
    SAME(Err_Conn_RequestIncompatibleWithCallingDevice),
    SAME(Err_Conn_RequestIncompatibleWithCalledDevice),
    SAME(Err_Conn_InvalidMessageIdentifier),
    SAME(Err_Conn_MessageIdentifierRequired),
    SAME(Err_Conn_MediaIncompatible),
    SAME(Err_Conn_GenericStateIncompatibility),
    SAME(Err_Conn_InvalidObjectState),
    SAME(Err_Conn_InvalidConnectionID),
    SAME(Err_Conn_NoActiveCall),
    SAME(Err_Conn_NoHeldCall),
    SAME(Err_Conn_NoCallToClear),
    SAME(Err_Conn_NoConnectionToClear),
    SAME(Err_Conn_NoCallToAnswer),
    SAME(Err_Conn_NoCallToComplete),
    SAME(Err_Conn_NotAbleToPlay),
    SAME(Err_Conn_NotAbleToResume),
    SAME(Err_Conn_EndOfMessage),
    SAME(Err_Conn_BeginingOfMessage),
    SAME(Err_Conn_MessageSuspended),
    SAME(Err_Conn_GenericSystemResourceAvailability),
    SAME(Err_Conn_ServiceBusy),
    SAME(Err_Conn_ResourceBusy),
    SAME(Err_Conn_ResourceOutOfService),
    SAME(Err_Conn_NetworkBusy),
    SAME(Err_Conn_NetworkOutOfService),
    SAME(Err_Conn_OverallMonitorLimitExceeded),
    SAME(Err_Conn_ConferenceMemberLimitExceeded),
    SAME(Err_Conn_GenericSubscribedResourceAvailability),
    SAME(Err_Conn_ObjectMonitorLimitExceeded),
    SAME(Err_Conn_TrunkLimitExceeded),
    SAME(Err_Conn_OutstandingRequestLimitExceeded),
    SAME(Err_Conn_GenericPerformanceManagement),
    SAME(Err_Conn_PerformanceLimitExceeded),
    SAME(Err_Conn_UnspecifiedSecurityError),
    SAME(Err_Conn_SequenceNumberViolated),
    SAME(Err_Conn_TimeStampViolated),
    SAME(Err_Conn_PACViolated),
    SAME(Err_Conn_SealViolated),
    SAME(Err_SMTP_Error),
    SAME(Err_Conn_Unspecified),
    SAME(Err_Conn_NonStandard),
    SAME(ErrorParsingURL),
    // HTTP
    ROW(Internet_Connect_Error, L"Internet Connect Error"),
    ROW(HTTPRequest_OK, L"HTTPRequest executed OK"),
    ROW(Status_Access_Denied, L"Status - Access Denied"),
    ROW(Status_Request_Forbidden, L"Status - Request Forbidden"),
    ROW(Status_PageNotFound, L"Status - Page Not Found"),
    ROW(Status_Internal_Server_Error, L"Status - Internal Server Error"),
    ROW(HTTPRequest_All_Errors, L"Status - All Errors"),
    // Shared memory and SNMP
    ROW(Err_ShMem_NoName, L"The shared memory must have a name"),
    ROW(Err_ShMem_Size, L"the shared memory size is invalid"),
    ROW(Err_ShMem_CreateMapping, L"creating the shared memory mapping has failed"),
    ROW(Err_ShMem_MapMem, L"mapping the shared memory has failed"),
    ROW(Err_ShMem_Event, L"creating the shared memory event has failed"),
    ROW(Err_ShMem_NotInit, L"the shared memory is not initialised"),
    ROW(Err_ShMem_WriteLess, L"The written data was truncated"),
    ROW(Err_ShMem_NoReadData, L"there is no data to read from the shared memory"),
    ROW(Err_ShMem_ReadBuffer, L"the read buffer is too small for the shared memory data"),
    ROW(Err_SNMP_REGKEY_DONT_EXIST, L"One of the registry entries for the QorSNMP dll to register to SNMP don't exist"),
    // Files, fax and transfer
    SAME(Err_BadFile),
    SAME(Err_Fax_Disconnected),
    SAME(Err_Fax_Incompatible),
    SAME(Err_XFER_Reject),
    SAME(Err_XFER_FAIL),
    // Sentinel
    SAME(QorErr_NOT_QorError),
};

#undef ROW
#undef SAME

static_assert(std::size(kRows) == 186, "the legacy table has 186 rows");

using ErrorMap = std::map<int, std::shared_ptr<CQorErrorDescriptionOld>>;

// Never destroyed: other libraries' static destructors may still look a
// code up after this library's statics are gone; they then find it empty.
ErrorMap& Table()
{
    static ErrorMap* table = new ErrorMap;
    return *table;
}

const CString& EmptyText()
{
    static const CString* empty = new CString;
    return *empty;
}

// A position carries the key of the entry it points at (plus one, so it is
// never null), not its address: a position kept across FreeErrorMap is then
// refused instead of followed into freed memory.
POSITION ToPosition(int key)
{
    return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(static_cast<unsigned>(key)) + 1);
}

int FromPosition(POSITION pos)
{
    return static_cast<int>(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pos) - 1));
}

// Fills the table at load and empties it at unload, so codes have names
// from the first call into the library on.
struct LoadFill {
    LoadFill() { FillErrorMap(); }
    ~LoadFill() { FreeErrorMap(); }
} g_loadFill;

}  // namespace

CQorErrorDescriptionOld::CQorErrorDescriptionOld(QorError id, CString const& displayName, CString const& description)
    : m_id(id), m_displayName(displayName), m_description(description)
{
}

CQorErrorDescriptionOld::~CQorErrorDescriptionOld() = default;

void FillErrorMap()
{
    ErrorMap& table = Table();
    for (const Row& row : kRows)
        table[row.id] = std::make_shared<CQorErrorDescriptionOld>(row.id, CString(row.name), CString(row.description));
}

void FreeErrorMap()
{
    Table().clear();
}

CString const& GetQorErrorDisplayNameOld(QorError n)
{
    const ErrorMap& table = Table();
    auto it = table.find(n);
    return it == table.end() ? EmptyText() : it->second->GetDisplayName();
}

CString const& GetQorErrorDescriptionOld(QorError n)
{
    const ErrorMap& table = Table();
    auto it = table.find(n);
    return it == table.end() ? EmptyText() : it->second->GetDescription();
}

POSITION GetQorErrorStart()
{
    return Table().empty() ? nullptr : BEFORE_START_POSITION;
}

void GetNextQorError(POSITION& pos, std::shared_ptr<CQorErrorDescriptionOld>& entry)
{
    ErrorMap& table = Table();
    if (pos == nullptr || table.empty())
        AfxThrowInvalidArgException();

    ErrorMap::iterator it;
    if (pos == BEFORE_START_POSITION) {
        it = table.begin();
    } else {
        it = table.find(FromPosition(pos));
        if (it == table.end())
            AfxThrowInvalidArgException();
    }
    entry = it->second;
    ++it;
    pos = it == table.end() ? nullptr : ToPosition(it->first);
}
