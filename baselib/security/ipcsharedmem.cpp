#include "baselib/security/ipcsharedmem.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/interprocess/managed_shared_memory.hpp>
#include <boost/interprocess/permissions.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/textconv.h"

namespace bip = boost::interprocess;

namespace {

const char* const kSlotNames[CIPCSharedMem::SLOT_COUNT] = {"QOR_SH_COMMAND", "QOR_SH_RESPONSE", "QOR_SH_TOOL_PID",
                                                           "QOR_SH_TOOL_BUFFER"};
constexpr std::size_t kSegmentSize = 10u * 2097152u;

// Filled by its constructor, which runs under the segment's lock together with
// the name's publication: a reader never finds a record half written.
struct Record {
    Record(const BYTE* bytes, std::uint32_t size) : count(size)
    {
        if (size != 0)
            std::memcpy(data, bytes, size);
    }
    unsigned char data[CIPCSharedMem::kRecordSize];
    std::uint32_t count;
};

CString Wide(const char* text)
{
    return CString(platform::Utf8ToWide(text).c_str());
}

}  // namespace

struct CIPCSharedMem::Impl {
    std::unique_ptr<bip::managed_shared_memory> segment;
};

CIPCSharedMem::CIPCSharedMem(CLogWriter* logWriter, const CStringA& name)
    : m_pLogWriter(logWriter), m_strName(name), m_dwOtherParty(0), m_bCreator(false)
{
}

CIPCSharedMem::~CIPCSharedMem()
{
    if (m_impl && m_impl->segment) {
        m_impl->segment.reset();
        // The creator takes the name away; mappings still held stay valid.
        if (m_bCreator)
            bip::shared_memory_object::remove(m_strName.GetString());
    }
}

BOOL CIPCSharedMem::IsValidName(const CStringA& name)
{
    const int n = name.GetLength();
    if (n < 1 || n > 200 || name[0] == '.')
        return FALSE;
    for (int i = 0; i < n; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return FALSE;
    }
    return TRUE;
}

void CIPCSharedMem::Log(const CString& function, DWORD level, const CString& message) const
{
    if (m_pLogWriter != nullptr)
        m_pLogWriter->LogDirect(L"CIPCSharedMem::" + function, level, message);
}

int CIPCSharedMem::IsOtherPartyUP() const
{
    if (m_dwOtherParty == 0)
        return 0;
    return (::kill(static_cast<pid_t>(m_dwOtherParty), 0) == 0 || errno == EPERM) ? 1 : 0;
}

BOOL CIPCSharedMem::Create(DWORD otherPartyId)
{
    m_dwOtherParty = otherPartyId;
    if (IsOtherPartyUP() == 0) {
        CString text;
        text.Format(L"Process with Pid:%d not found", static_cast<int>(otherPartyId));
        Log(L"Create", LOG_LEVEL_ERROR, text);
        return FALSE;
    }
    if (!IsValidName(m_strName)) {
        Log(L"Create", LOG_LEVEL_ERROR, L"Create failed with: 'invalid name'");
        return FALSE;
    }
    m_impl = std::make_unique<Impl>();
    try {
        bip::permissions ownerOnly(0600);
        m_impl->segment = std::make_unique<bip::managed_shared_memory>(bip::create_only, m_strName.GetString(),
                                                                       kSegmentSize, nullptr, ownerOnly);
        m_bCreator = true;
    } catch (const bip::interprocess_exception& e) {
        m_impl.reset();
        CString text;
        text.Format(L"Create failed with: '%s'", Wide(e.what()).GetString());
        Log(L"Create", LOG_LEVEL_ERROR, text);
        return FALSE;
    }
    CMemFile file(1024);
    const DWORD self = static_cast<DWORD>(::getpid());
    if (!SetResponse(file, self, m_pLogWriter))
        return FALSE;
    const ULONGLONG length = file.GetLength();
    BYTE* bytes = file.Detach();
    const BOOL sent = Write(SLOT_TOOL_PID, bytes, static_cast<DWORD>(length), L"Create", L"error sending PID: '%s'");
    std::free(bytes);
    if (!sent)
        return FALSE;
    return IsOtherPartyUP() != 0 ? TRUE : FALSE;
}

BOOL CIPCSharedMem::Open(DWORD timeoutMs, BOOL logAsError)
{
    if (m_impl && m_impl->segment)
        return TRUE;
    if (!IsValidName(m_strName)) {
        Log(L"Open", LOG_LEVEL_ERROR, L"Open failed with: 'invalid name'");
        return FALSE;
    }
    m_impl = std::make_unique<Impl>();
    const auto start = std::chrono::steady_clock::now();
    CString lastError;
    for (;;) {
        try {
            // Only a segment of our own user is trusted.
            struct stat info {};
            const std::string path = std::string("/dev/shm/") + m_strName.GetString();
            if (::stat(path.c_str(), &info) == 0 && (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)) {
                lastError = L"segment not owned by this user";
                break;
            }
            m_impl->segment = std::make_unique<bip::managed_shared_memory>(bip::open_only, m_strName.GetString());
            break;
        } catch (const bip::interprocess_exception& e) {
            lastError = Wide(e.what());
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!m_impl->segment) {
        m_impl.reset();
        CString text;
        text.Format(L"Open(%s) failed with: '%s'", Wide(m_strName.GetString()).GetString(), lastError.GetString());
        Log(L"Open", logAsError ? LOG_LEVEL_ERROR : LOG_LEVEL_DEBUG, text);
        return FALSE;
    }
    m_dwOtherParty = 0;
    CMemFile file(1024);
    // The creator publishes its id just after making the segment: wait for it
    // within what is left of the time-out.
    Record* record = nullptr;
    for (;;) {
        record = m_impl->segment->find<Record>(kSlotNames[SLOT_TOOL_PID]).first;
        if (record != nullptr || std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (record == nullptr || record->count > kRecordSize) {
        Log(L"Open", LOG_LEVEL_ERROR, L"error Reading PID");
        return FALSE;
    }
    file.Write(record->data, record->count);
    file.SeekToBegin();
    DWORD pid = 0;
    if (GetResppnse(file, pid, m_pLogWriter))
        m_dwOtherParty = pid;
    return TRUE;
}

BOOL CIPCSharedMem::Write(int slot, const BYTE* data, DWORD count, const wchar_t* function, const wchar_t* message)
{
    if (!m_impl || !m_impl->segment || slot < 0 || slot >= SLOT_COUNT)
        return FALSE;
    CString error;
    if (count > kRecordSize) {
        error = L"boost::interprocess::bad_alloc";
    } else {
        try {
            Record* record = m_impl->segment->construct<Record>(kSlotNames[slot], std::nothrow)(data, count);
            if (record == nullptr)
                error = L"slot busy or no memory";
            else
                return TRUE;
        } catch (const bip::interprocess_exception& e) {
            error = Wide(e.what());
        }
    }
    CString text;
    text.Format(message, error.GetString());
    Log(function, LOG_LEVEL_ERROR, text);
    return FALSE;
}

BOOL CIPCSharedMem::Read(int slot, CMemFile& out, DWORD timeoutMs, BOOL remove)
{
    if (slot < 0 || slot >= SLOT_COUNT || !m_impl || !m_impl->segment)
        return FALSE;
    const auto start = std::chrono::steady_clock::now();
    bool lastPass = false;
    for (;;) {
        if (IsOtherPartyUP() == 0) {
            CString text;
            text.Format(L"Process with Pid:%d not found: one last try", static_cast<int>(m_dwOtherParty));
            Log(L"Read", LOG_LEVEL_ERROR, text);
            lastPass = true;
        }
        try {
            Record* record = m_impl->segment->find<Record>(kSlotNames[slot]).first;
            if (record != nullptr) {
                // The count comes from the other process: never trust it past
                // the record's own size.
                const DWORD count = record->count;
                if (count > kRecordSize) {
                    Log(L"Read", LOG_LEVEL_ERROR, L"Receive failed with: 'bad length'");
                    if (remove)
                        m_impl->segment->destroy<Record>(kSlotNames[slot]);
                    return FALSE;
                }
                out.SetLength(0);
                out.Write(record->data, count);
                out.SeekToBegin();
                if (remove)
                    m_impl->segment->destroy<Record>(kSlotNames[slot]);
                return TRUE;
            }
        } catch (const bip::interprocess_exception& e) {
            CString text;
            text.Format(L"Receive %s failed with: '%s'", Wide(kSlotNames[slot]).GetString(), Wide(e.what()).GetString());
            Log(L"Read", LOG_LEVEL_ERROR, text);
            return FALSE;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (lastPass)
            return FALSE;
    }
}

BOOL CIPCSharedMem::SendCommand(const CStringArray& arguments, const BYTE* buffer, DWORD bufferSize)
{
    if (!m_impl || !m_impl->segment)
        return FALSE;
    if (buffer != nullptr &&
        !Write(SLOT_TOOL_BUFFER, buffer, bufferSize, L"SendBuffer", L"Send Command failed with: '%s'"))
        return FALSE;
    CMemFile file(1024);
    if (!SetCommand(file, arguments, m_pLogWriter))
        return FALSE;
    const ULONGLONG length = file.GetLength();
    if (length > kRecordSize)
        return Write(SLOT_COMMAND, nullptr, kRecordSize + 1, L"SendCommand", L"Send Command failed with: '%s'");
    BYTE* bytes = file.Detach();
    const BOOL sent =
        Write(SLOT_COMMAND, bytes, static_cast<DWORD>(length), L"SendCommand", L"Send Command failed with: '%s'");
    std::free(bytes);
    return sent;
}

BOOL CIPCSharedMem::SendResponse(DWORD value)
{
    CMemFile file(1024);
    if (!SetResponse(file, value, m_pLogWriter))
        return FALSE;
    const ULONGLONG length = file.GetLength();
    BYTE* bytes = file.Detach();
    const BOOL sent =
        Write(SLOT_RESPONSE, bytes, static_cast<DWORD>(length), L"SendResponse", L"Send Response failed with: '%s'");
    std::free(bytes);
    return sent;
}

BOOL CIPCSharedMem::ReadResponse(DWORD& value, DWORD timeoutMs)
{
    CMemFile file(1024);
    if (!Read(SLOT_RESPONSE, file, timeoutMs, TRUE)) {
        Log(L"ReadResponse", LOG_LEVEL_ERROR, L"Receive Response failed ");
        return FALSE;
    }
    return GetResppnse(file, value, m_pLogWriter);
}

namespace {

void LogException(CLogWriter* writer, const wchar_t* function, const wchar_t* format, CException& e)
{
    if (writer == nullptr)
        return;
    wchar_t message[1025] = {};
    e.GetErrorMessage(message, 1024);
    CString text;
    text.Format(format, message);
    writer->LogDirect(CString(L"CIPCSharedMem::") + function, LOG_LEVEL_ERROR, text);
}

}  // namespace

BOOL CIPCSharedMem::SetCommand(CFile& file, const CStringArray& arguments, CLogWriter* logWriter)
{
    try {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<std::uint32_t>(arguments.GetSize());
        for (INT_PTR i = 0; i < arguments.GetSize(); ++i)
            ar << arguments[i];
        ar.Close();
        return TRUE;
    } catch (CException* e) {
        LogException(logWriter, L"SetCommand", L"exception: '%s'", *e);
        e->Delete();
        return FALSE;
    }
}

BOOL CIPCSharedMem::GetCommand(CFile& file, CStringArray& arguments, CLogWriter* logWriter)
{
    arguments.RemoveAll();
    try {
        CArchive ar(&file, CArchive::load);
        std::uint32_t count = 0;
        ar >> count;
        // Each element takes at least one byte, so a count above the bytes
        // left is a lie.
        if (count > file.GetLength())
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (std::uint32_t i = 0; i < count; ++i) {
            CString item;
            ar >> item;
            arguments.Add(item);
        }
        return TRUE;
    } catch (CException* e) {
        LogException(logWriter, L"GetCommand", L"exception: '%s'", *e);
        e->Delete();
        return FALSE;
    }
}

BOOL CIPCSharedMem::SetResponse(CFile& file, DWORD value, CLogWriter* logWriter)
{
    try {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<std::uint32_t>(value);
        ar.Close();
        return TRUE;
    } catch (CException* e) {
        LogException(logWriter, L"SetResponse", L"exception on GetResppnse: '%s'", *e);
        e->Delete();
        return FALSE;
    }
}

BOOL CIPCSharedMem::GetResppnse(CFile& file, DWORD& value, CLogWriter* logWriter)
{
    try {
        CArchive ar(&file, CArchive::load);
        std::uint32_t v = 0;
        ar >> v;
        value = v;
        return TRUE;
    } catch (CException* e) {
        LogException(logWriter, L"GetResppnse", L"exception on GetResppnse: '%s'", *e);
        e->Delete();
        return FALSE;
    }
}
