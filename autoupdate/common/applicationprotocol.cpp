#include "autoupdate/common/applicationprotocol.h"

#include <sys/random.h>

#include <new>

#include "autoupdate/common/launchmodule.h"
#include "baselib/buffers/archivebuff.h"
#include "baselib/runtime/seexception.h"
#include "baselib/runtime/logger.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/smartbuffervalue.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

namespace {

constexpr DWORD kLogError = 0x4;

// ---- template building blocks

void AddText(CSockMessage& m)
{
    m.AddStringA(1, 0);
}

void AddWideText(CSockMessage& m)
{
    m.AddStringW(1, 0);
}

void AddDWORD(CSockMessage& m, DWORD value)
{
    m.AddValue(value);
}

void AddIntValue(CSockMessage& m, int value)
{
    m.AddValue(value);
}

void AddBoolValue(CSockMessage& m, bool value)
{
    m.AddValue(new CQorValueSimple(value));
}

void AddBuffer(CSockMessage& m)
{
    m.AddValue(new CSmartBufferValue());
}

CQorValue* FieldValue(CSockMessage* message, int field)
{
    if (message == nullptr || field < 1)
        return nullptr;
    CQorProperty* property = message->GetPropertyByIdx(field);
    return property != nullptr ? property->GetPropValue() : nullptr;
}

CQorValueSimple* SimpleField(CSockMessage* message, int field)
{
    CQorValue* value = FieldValue(message, field);
    if (value == nullptr || value->GetValueType() != QOR_TYPEID_SIMPLE)
        return nullptr;
    return dynamic_cast<CQorValueSimple*>(value);
}

CDataSockValue* StringField(CSockMessage* message, int field)
{
    CQorValue* value = FieldValue(message, field);
    if (value == nullptr || static_cast<unsigned>(value->GetValueType()) != QOR_TYPEID_SOCK_STRING)
        return nullptr;
    auto* text = dynamic_cast<CDataSockValue*>(value);
    return text != nullptr && !text->IsArrayKind() ? text : nullptr;
}

}  // namespace

// ------------------------------------------------------------ extra data

CQorError CUpdaterExtraData::SerializeQor(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0);
            ar << static_cast<unsigned int>(m_dwMinorVersion.load());
            ar << static_cast<BYTE>(m_bIsHelper.load() ? 1 : 0);
            return CQorError();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0) {
            CString text;
            text.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(text);
        }
        unsigned int minor = 0;
        BYTE helper = 0;
        ar >> minor;
        ar >> helper;
        m_dwMinorVersion = minor;
        m_bIsHelper = helper != 0;
        return CQorError();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

// --------------------------------------------------------------- protocol

void DiscardMessage(CSockMessage* message)
{
    // A builder's message has no reference yet: taking and dropping one
    // deletes it.
    boost::intrusive_ptr<CSockMessage> drop(message);
}

CApplicationProtocol::CApplicationProtocol(CCommandTarget* target, int client)
    : CSockProtocol(target), m_nOwnVersion(client != 0 ? UPDATE_PROTOCOL_VERSION : -UPDATE_PROTOCOL_VERSION),
      m_pExtraData(std::make_shared<CUpdaterExtraData>())
{
    for (UINT id = 0; id <= SOCK_MSG_LAST; ++id)
        RegisterMessage(id);
}

CApplicationProtocol::~CApplicationProtocol() = default;

UINT CApplicationProtocol::GetVersion()
{
    return static_cast<UINT>(m_nOwnVersion);
}

int CApplicationProtocol::AcceptRemoteVersion(int remoteVersion)
{
    int accepted = 1;
    if (m_nOwnVersion == -UPDATE_PROTOCOL_VERSION && remoteVersion >= UPDATE_PROTOCOL_VERSION)
        accepted = remoteVersion;
    else if (m_nOwnVersion == UPDATE_PROTOCOL_VERSION && remoteVersion <= -UPDATE_PROTOCOL_VERSION &&
             remoteVersion != INT_MIN)
        accepted = -remoteVersion;
    m_nRemoteVersion = accepted;
    return 1;
}

void CApplicationProtocol::UpdateRemoteVersion(int version)
{
    int current = m_nRemoteVersion.load();
    while (current < UPDATE_PROTOCOL_VERSION && !m_nRemoteVersion.compare_exchange_weak(current, version)) {
    }
}

int CApplicationProtocol::GetInternalVersion() const
{
    const int remote = m_nRemoteVersion.load();
    return remote < UPDATE_PROTOCOL_VERSION ? remote : UPDATE_PROTOCOL_VERSION;
}

int CApplicationProtocol::GetInternalVersion(const CApplicationProtocol* protocol)
{
    return protocol != nullptr ? protocol->GetInternalVersion() : 1;
}

int CApplicationProtocol::GetMinorVersion() const
{
    return static_cast<int>(m_pExtraData->m_dwMinorVersion.load());
}

int CApplicationProtocol::GetMinorVersion(const CApplicationProtocol* protocol)
{
    return protocol != nullptr ? protocol->GetMinorVersion() : 1;
}

bool CApplicationProtocol::IsHelper() const
{
    return m_pExtraData->m_bIsHelper.load();
}

void CApplicationProtocol::SetIsHelper(bool helper)
{
    m_pExtraData->m_bIsHelper = helper;
}

bool CApplicationProtocol::OnGetExtraData(boost::intrusive_ptr<CSmartBuffer>& buffer, CLogWriter* log)
{
    try {
        boost::intrusive_ptr<CSmartBuffer> fresh(new CSmartBuffer(4096));
        {
            CArchiveBuff ar(fresh, CArchive::store);
            const CQorError result = m_pExtraData->SerializeQor(ar);
            ar.Close();
            if (result.IsFailed()) {
                if (log != nullptr)
                    log->LogDirect(CString(L"CApplicationProtocol::OnGetExtraData"), kLogError,
                                   result.GetDisplayName());
                return false;
            }
        }
        buffer = fresh;
        return true;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        if (log != nullptr)
            log->LogDirect(CString(L"CApplicationProtocol::OnGetExtraData"), kLogError, GetExceptionErrorString(*e));
        return false;
    } catch (const std::bad_alloc&) {
        if (log != nullptr)
            log->LogDirect(CString(L"CApplicationProtocol::OnGetExtraData"), kLogError, CString(L"Out of memory"));
        return false;
    }
}

bool CApplicationProtocol::OnReceiveExtraData(const boost::intrusive_ptr<CSmartBuffer>& buffer, CLogWriter* log)
{
    m_pExtraData->m_bIsHelper = false;
    m_pExtraData->m_dwMinorVersion = 0;
    if (!buffer)
        return false;
    try {
        // Read from a private copy so the caller's read position stays.
        boost::intrusive_ptr<CSmartBuffer> copy(new CSmartBuffer(4096));
        if (buffer->GetUsedSize() > 0)
            copy->Write(buffer->GetReadBuffer(0), buffer->GetUsedSize());
        copy->SetReadPointer(0, SMART_BUFFER_BEGIN);
        CUpdaterExtraData read;
        read.m_dwMinorVersion = 0;
        CQorError result;
        {
            CArchiveBuff ar(copy, CArchive::load);
            result = read.SerializeQor(ar);
        }
        // A block of an unknown version keeps the reset values; that is not
        // reported.
        if (result.IsSuccess()) {
            m_pExtraData->m_dwMinorVersion = read.m_dwMinorVersion.load();
            m_pExtraData->m_bIsHelper = read.m_bIsHelper.load();
        }
        return true;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        if (log != nullptr)
            log->LogDirect(CString(L"CApplicationProtocol::OnReceiveExtraData"), kLogError,
                           GetExceptionErrorString(*e));
        return false;
    }
}

CSockMessage* CApplicationProtocol::CreateProtocolMessage(UINT id)
{
    if (id > SOCK_MSG_LAST)
        return nullptr;
    return GetCmdMessage(id, GetInternalVersion(), GetMinorVersion());
}

// ---------------------------------------------------------------- builders

CSockMessage* CApplicationProtocol::GetCmdMessage(UINT id, int version, int minorVersion)
{
    switch (id) {
    case SOCK_MSG_FILE_CHUNK:
        return GetCmdMessage(static_cast<CFileModuleSender*>(nullptr), 0, 0, 0, CString());
    case SOCK_MSG_UNKNOWN:
        return GetUnknownMessage(0);
    case SOCK_MSG_ERROR:
        return GetErrorMessage(0, CStringA());
    case SOCK_MSG_LAUNCH_MODULE_REQUEST:
        return GetCmdMessage(boost::intrusive_ptr<CLaunchModule>());
    case SOCK_MSG_SEND_BINARY_FILE_REQUEST:
        return GetBinaryFileMessage(CStringA(), CStringA(), CStringA());
    default:
        break;
    }
    if (id > SOCK_MSG_LAST)
        return nullptr;
    auto* message = new (std::nothrow) CSockMessage(id);
    if (message == nullptr)
        return nullptr;
    CSockMessage& m = *message;
    switch (id) {
    case SOCK_MSG_APP_REQUEST_UPDATE_V1:
    case SOCK_MSG_APP_REQUEST_UPDATE_V2:
        AddText(m);
        AddWideText(m);
        AddIntValue(m, 0);
        break;
    case SOCK_MSG_LAUNCH_MODULE:
        // The older launch form keeps its own id and carries the four texts
        // (folder, file, command line, account) that its handling reads.
        AddText(m);
        AddText(m);
        AddText(m);
        AddText(m);
        break;
    case SOCK_MSG_LAUNCH_MODULE_RESULT:
    case SOCK_MSG_FILE_CHUNK_RESULT:
    case SOCK_MSG_REGISTER_RESULT:
        AddBoolValue(m, true);
        if (version >= 2)
            AddText(m);
        break;
    case SOCK_MSG_FILE_CRC_REQUEST:
    case SOCK_MSG_FILE_CRC_RESPONSE:
        AddText(m);
        AddText(m);
        AddDWORD(m, 0);
        break;
    case SOCK_MSG_RESERVED5:
    case SOCK_MSG_RESERVED6:
        AddText(m);
        AddText(m);
        AddDWORD(m, 0);
        AddDWORD(m, 0);
        break;
    case SOCK_MSG_UPDATE_END:
        AddBoolValue(m, true);
        AddBoolValue(m, false);
        if (version >= 5)
            AddBoolValue(m, false);
        break;
    case SOCK_MSG_REGISTER:
    case SOCK_MSG_APP_CLOSE_REQUEST:
        break;
    case SOCK_MSG_APP_REQUEST_UPDATE_V3:
    case SOCK_MSG_APP_REQUEST_UPDATE_V4:
    case SOCK_MSG_APP_REQUEST_UPDATE:
        AddText(m);
        AddText(m);
        AddIntValue(m, 0);
        for (int i = 0; i < 4; ++i)
            AddText(m);
        if (id == SOCK_MSG_APP_REQUEST_UPDATE) {
            AddText(m);
            AddIntValue(m, version);
            AddBuffer(m);
        }
        break;
    case SOCK_MSG_FSO_REQUEST:
        AddIntValue(m, 1);
        AddText(m);
        AddText(m);
        break;
    case SOCK_MSG_FSO_RESPONSE:
        AddText(m);
        AddText(m);
        AddBoolValue(m, false);
        AddText(m);
        break;
    case SOCK_MSG_SHGETFOLDERPATH_REQUEST:
    case SOCK_MSG_GETSESSIONINFO_REQUEST:
    case SOCK_MSG_UPDATE_INFO_REQUEST:
        AddText(m);
        break;
    case SOCK_MSG_SHGETFOLDERPATH_RESPONSE:
    case SOCK_MSG_GETSESSIONINFO_RESPONSE:
        AddText(m);
        AddBoolValue(m, false);
        break;
    case SOCK_MSG_LAUNCH_MODULE_RESPONSE:
        AddText(m);
        AddDWORD(m, 0);
        if (minorVersion >= 1)
            AddDWORD(m, 0);
        else
            AddBoolValue(m, false);
        AddText(m);
        break;
    case SOCK_MSG_UPDATE_DETAILS_REQUEST:
        AddText(m);
        AddBoolValue(m, true);
        break;
    case SOCK_MSG_REGISTER_REQUEST:
        AddText(m);
        AddText(m);
        AddText(m);
        break;
    case SOCK_MSG_REGISTER_RESPONSE:
        AddText(m);
        AddDWORD(m, 0);
        AddBoolValue(m, false);
        AddText(m);
        break;
    case SOCK_MSG_SEND_BINARY_FILE_RESPONSE:
        AddText(m);
        AddBoolValue(m, false);
        AddText(m);
        break;
    case SOCK_MSG_DISPLAY_MSGBOX_REQUEST:
        AddText(m);
        AddDWORD(m, 0);
        break;
    case SOCK_MSG_DISPLAY_MSGBOX_RESPONSE:
        AddIntValue(m, 0);
        AddBoolValue(m, false);
        AddText(m);
        break;
    default:
        break;
    }
    return message;
}

CSockMessage* CApplicationProtocol::GetBinaryFileMessage(const CStringA& sourceFolder, const CStringA& filePath,
                                                         const CStringA& fileName)
{
    auto* message = new (std::nothrow) CSockMessage(SOCK_MSG_SEND_BINARY_FILE_REQUEST);
    if (message == nullptr)
        return nullptr;
    message->AddValue(filePath, 1);
    message->AddValue(fileName, 1);
    boost::intrusive_ptr<CSmartBuffer> bytes;
    if (!sourceFolder.IsEmpty()) {
        CString path(sourceFolder);
        const CString name(fileName);
        if (path.Right(1) != L"\\" && name.Left(1) != L"\\")
            path += L"\\";
        path += name;
        if (CUtils::CheckFileExists(path)) {
            if (CUtils::ReadFile(path, bytes, true).IsFailed()) {
                DiscardMessage(message);
                return nullptr;
            }
        }
    }
    message->AddValue(bytes ? new CSmartBufferValue(bytes) : new CSmartBufferValue());
    return message;
}

CSockMessage* CApplicationProtocol::GetUnknownMessage(DWORD id)
{
    auto* message = new (std::nothrow) CSockMessage(SOCK_MSG_UNKNOWN);
    if (message != nullptr)
        message->AddValue(id);
    return message;
}

CSockMessage* CApplicationProtocol::GetErrorMessage(DWORD id, const CStringA& text)
{
    auto* message = new (std::nothrow) CSockMessage(SOCK_MSG_ERROR);
    if (message != nullptr) {
        message->AddValue(id);
        message->AddValue(text, 1);
    }
    return message;
}

int GetUpdateRequestVersion(UINT id)
{
    switch (id) {
    case SOCK_MSG_APP_REQUEST_UPDATE_V2:
        return 2;
    case SOCK_MSG_APP_REQUEST_UPDATE_V3:
        return 3;
    case SOCK_MSG_APP_REQUEST_UPDATE_V4:
        return 4;
    case SOCK_MSG_APP_REQUEST_UPDATE:
        return 5;
    default:
        return 1;
    }
}

// ------------------------------------------------------------ field access

int ExtractDWORD(CSockMessage* message, int field, DWORD& out)
{
    CQorValueSimple* value = SimpleField(message, field);
    if (value == nullptr)
        return 0;
    out = value->GetDWORDValue();
    return 1;
}

int ExtractInt(CSockMessage* message, int field, int& out)
{
    CQorValueSimple* value = SimpleField(message, field);
    if (value == nullptr)
        return 0;
    out = value->GetIntValue();
    return 1;
}

int ExtractBool(CSockMessage* message, int field, bool& out)
{
    CQorValueSimple* value = SimpleField(message, field);
    if (value == nullptr)
        return 0;
    out = value->GetBoolValue();
    return 1;
}

int ExtractString(CSockMessage* message, int field, CString& out)
{
    CDataSockValue* value = StringField(message, field);
    if (value == nullptr)
        return 0;
    CString text;
    if (!value->GetValue(text))
        return 0;
    out = text;
    return 1;
}

int ExtractBuffer(CSockMessage* message, int field, boost::intrusive_ptr<CSmartBuffer>& out)
{
    auto* value = dynamic_cast<CBufferValueBase*>(FieldValue(message, field));
    if (value == nullptr)
        return 0;
    out = value->GetBuffer();
    return 1;
}

int SetFieldString(CSockMessage* message, int field, const CString& text)
{
    CDataSockValue* value = StringField(message, field);
    return value != nullptr && value->SetValue(text) ? 1 : 0;
}

int SetFieldDWORD(CSockMessage* message, int field, DWORD value)
{
    CQorValueSimple* simple = SimpleField(message, field);
    if (simple == nullptr)
        return 0;
    switch (simple->GetValueSimpleType()) {
    case QORVALUE_SIMPLE_DWORD:
        simple->SetDWORDValue(value);
        return 1;
    case QORVALUE_SIMPLE_INT:
        simple->SetIntValue(static_cast<int>(value));
        return 1;
    case QORVALUE_SIMPLE_BOOL:
        simple->SetBoolValue(value != 0);
        return 1;
    default:
        return 0;
    }
}

int SetFieldInt(CSockMessage* message, int field, int value)
{
    return SetFieldDWORD(message, field, static_cast<DWORD>(value));
}

int SetFieldBool(CSockMessage* message, int field, bool value)
{
    return SetFieldDWORD(message, field, value ? 1u : 0u);
}

int SetFieldBuffer(CSockMessage* message, int field, const boost::intrusive_ptr<CSmartBuffer>& buffer)
{
    auto* value = dynamic_cast<CBufferValueBase*>(FieldValue(message, field));
    if (value == nullptr)
        return 0;
    if (!buffer)
        return value->Attach(boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer(8))) ? 1 : 0;
    return value->Attach(buffer) ? 1 : 0;
}

int GetFieldSimpleType(CSockMessage* message, int field)
{
    CQorValueSimple* value = SimpleField(message, field);
    return value != nullptr ? value->GetValueSimpleType() : 0;
}

// ------------------------------------------------------------- identifiers

void GetFormattedGuid(GuidFormat format, GUID guid, wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return;
    const CString first(L"// {%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}");
    CString pattern;
    switch (format) {
    case GUID_FORMAT_IMPLEMENT_OLECREATE:
        pattern = first + L"\r\nIMPLEMENT_OLECREATE(<<class>>, <<external_name>>, \r\n0x%lx, 0x%x, 0x%x, 0x%x, 0x%x";
        break;
    case GUID_FORMAT_DEFINE_GUID:
        pattern = first + L"\r\nDEFINE_GUID(<<name>>, \r\n0x%lx, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, "
                          L"0x%x, 0x%x);\r\n";
        break;
    case GUID_FORMAT_STATIC_CONST:
        pattern = first + L"\r\nstatic const GUID <<name>> = \r\n{ 0x%lx, 0x%x, 0x%x, { 0x%x, 0x%x, 0x%x, 0x%x, "
                          L"0x%x, 0x%x, 0x%x, 0x%x } };\r\n";
        break;
    default:
        pattern = L"%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X";
        break;
    }
    // The same eleven values twice in a row: each form takes what it names.
    const DWORD d1 = guid.Data1;
    const unsigned int d2 = guid.Data2;
    const unsigned int d3 = guid.Data3;
    const unsigned int b[8] = {guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                               guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]};
    CString text;
    text.Format(pattern.GetString(), d1, d2, d3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], d1, d2, d3, b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    const int n = text.GetLength() < capacity - 1 ? text.GetLength() : capacity - 1;
    for (int i = 0; i < n; ++i)
        buffer[i] = text[i];
    buffer[n] = L'\0';
}

int GetNewID(GuidFormat format, CString& text)
{
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof(bytes)) {
        const ssize_t n = ::getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n <= 0)
            return 0;
        got += static_cast<std::size_t>(n);
    }
    GUID guid{};
    guid.Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                 static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    // Version 4, RFC 4122 variant, as CoCreateGuid makes them.
    guid.Data3 = static_cast<WORD>(((bytes[6] << 8 | bytes[7]) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    guid.Data4[0] = static_cast<BYTE>((guid.Data4[0] & 0x3F) | 0x80);
    wchar_t buffer[512];
    GetFormattedGuid(format, guid, buffer, 512);
    text = buffer;
    return 1;
}
