#include "baselib/audio/wavio.h"

#include <cstring>

#include "platform/file.h"

namespace qoraudio {

namespace {
constexpr std::size_t kOutputBlock = 65536;
}

bool CAudioInputFile::Open(const CString& path)
{
    Close();
    m_path = path;
    if (m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::osSequentialScan, COpenFileParams())
            .IsFailed())
        return false;
    LONGLONG size = 0;
    if (m_file.GetFileSize(size).IsFailed() || size < 0)
        return false;
    m_size = static_cast<std::size_t>(size);
    return true;
}

bool CAudioInputFile::Map()
{
    if (!m_file.IsOpen())
        return false;
    if (m_size == 0) {
        m_data = nullptr;
        return true;
    }
    if (m_size >= 0xFFFFFFFFull)
        return false;
    if (m_map.InitFile2Buff(m_path, CFile2Buff::kWholeFile, CFile::modeRead | CFile::shareDenyWrite |
                                                             CFile::osSequentialScan)
            .IsFailed())
        return false;
    m_data = static_cast<const BYTE*>(m_map.GetReadBuffer());
    m_size = m_map.GetBufferSize();
    return m_data != nullptr;
}

void CAudioInputFile::Close()
{
    m_map.Clear(0);
    m_file.CloseFile(0);
    m_data = nullptr;
    m_size = 0;
}

CAudioOutputFile::~CAudioOutputFile()
{
    if (m_open)
        Abandon();
}

bool CAudioOutputFile::Create(const CString& path)
{
    if (m_open)
        Abandon();
    m_path = path;
    m_written = 0;
    m_buffer.clear();
    if (m_file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite | CFile::osSequentialScan,
                    COpenFileParams())
            .IsFailed())
        return false;
    m_open = true;
    m_buffer.reserve(kOutputBlock);
    return true;
}

bool CAudioOutputFile::Flush()
{
    if (m_buffer.empty())
        return true;
    DWORD written = 0;
    if (m_file.Write(m_buffer.data(), static_cast<DWORD>(m_buffer.size()), &written).IsFailed() ||
        written != m_buffer.size())
        return false;
    m_written += written;
    m_buffer.clear();
    return true;
}

bool CAudioOutputFile::Write(const void* bytes, std::size_t count)
{
    if (!m_open)
        return false;
    const BYTE* p = static_cast<const BYTE*>(bytes);
    while (count != 0) {
        const std::size_t room = kOutputBlock - m_buffer.size();
        const std::size_t take = count < room ? count : room;
        m_buffer.insert(m_buffer.end(), p, p + take);
        p += take;
        count -= take;
        if (m_buffer.size() == kOutputBlock && !Flush())
            return false;
    }
    return true;
}

bool CAudioOutputFile::WriteAt(ULONGLONG offset, const void* bytes, std::size_t count)
{
    if (!m_open || !Flush())
        return false;
    if (m_file.SetFilePointer(static_cast<LONGLONG>(offset), CQorFile::FileBegin, nullptr).IsFailed())
        return false;
    DWORD written = 0;
    const bool ok = m_file.Write(bytes, static_cast<DWORD>(count), &written).IsSuccess() && written == count;
    return m_file.SetFilePointer(0, CQorFile::FileEnd, nullptr).IsSuccess() && ok;
}

bool CAudioOutputFile::Finish()
{
    if (!m_open)
        return false;
    const bool flushed = Flush();
    const bool closed = m_file.CloseFile(0).IsSuccess();
    m_open = false;
    if (!flushed || !closed) {
        CFileAccess::RemoveFile(m_path);
        return false;
    }
    return true;
}

void CAudioOutputFile::Abandon()
{
    // Only a file this object created is removed.
    if (m_open) {
        m_file.CloseFile(1);
        m_open = false;
    }
    m_buffer.clear();
}

}  // namespace qoraudio
