#include "baselib/audio/qorwavefile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "baselib/audio/lebytes.h"
#include "platform/file.h"
#include "platform/winerror.h"

using namespace qoraudio;

namespace {

std::mutex g_resourceLock;
std::map<std::wstring, std::vector<BYTE>>& Resources()
{
    static std::map<std::wstring, std::vector<BYTE>> resources;
    return resources;
}

bool FindResourceCopy(const CString& name, std::vector<BYTE>& copy)
{
    std::lock_guard<std::mutex> lock(g_resourceLock);
    const auto it = Resources().find(name.GetStdString());
    if (it == Resources().end())
        return false;
    copy = it->second;
    return true;
}

constexpr std::size_t kOutputBlock = 65536;

}  // namespace

void RegisterWaveResource(const CString& name, const BYTE* data, DWORD size)
{
    std::lock_guard<std::mutex> lock(g_resourceLock);
    if (data == nullptr || size == 0)
        Resources().erase(name.GetStdString());
    else
        Resources()[name.GetStdString()] = std::vector<BYTE>(data, data + size);
}

CQorWaveFile::CQorWaveFile() = default;

CQorWaveFile::~CQorWaveFile()
{
    Close();
    // A file still open after a failed Close is closed without its sizes.
    m_file.CloseFile(0);
}

void CQorWaveFile::FreeFormat()
{
    if (!m_memoryMode)
        m_formatBytes.clear();
    m_format = nullptr;
}

bool CQorWaveFile::ReadAt(ULONGLONG offset, void* buffer, DWORD count)
{
    if (offset > m_sourceSize || count > m_sourceSize - offset)
        return false;
    if (m_resourceCopy) {
        std::memcpy(buffer, m_resourceCopy->data() + offset, count);
        return true;
    }
    if (m_file.SetFilePointer(static_cast<LONGLONG>(offset), CQorFile::FileBegin, nullptr).IsFailed())
        return false;
    DWORD read = 0;
    return m_file.Read(static_cast<BYTE*>(buffer), count, read).IsSuccess() && read == count;
}

HRESULT CQorWaveFile::Open(const CString& path, WAVEFORMATEX* format, DWORD mode)
{
    if (m_open)
        Close();
    m_mode = mode;
    m_memoryMode = FALSE;
    if (path.IsEmpty())
        return E_INVALIDARG;
    FreeFormat();
    m_resourceCopy.reset();
    if (mode == WAVEFILE_READ) {
        if (m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::osSequentialScan, COpenFileParams())
                .IsSuccess()) {
            LONGLONG size = 0;
            if (m_file.GetFileSize(size).IsFailed()) {
                m_file.CloseFile(0);
                return E_FAIL;
            }
            m_sourceSize = static_cast<ULONGLONG>(size);
        } else {
            auto copy = std::make_unique<std::vector<BYTE>>();
            if (!FindResourceCopy(path, *copy))
                return E_FAIL;
            m_sourceSize = copy->size();
            m_resourceCopy = std::move(copy);
        }
        m_open = true;
        HRESULT hr = ReadMMIO();
        if (hr < 0) {
            Close();
            return hr;
        }
        hr = ResetFile();
        if (hr >= 0)
            m_dataSize = m_dataLeft;
        return hr;
    }
    if (format == nullptr)
        return E_INVALIDARG;
    if (m_file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite, COpenFileParams())
            .IsFailed())
        return E_FAIL;
    m_open = true;
    m_written = 0;
    m_output.clear();
    HRESULT hr = WriteMMIO(format);
    if (hr < 0) {
        m_file.CloseFile(1);
        m_open = false;
        return hr;
    }
    return ResetFile();
}

HRESULT CQorWaveFile::ReadMMIO()
{
    FreeFormat();
    BYTE riff[12];
    if (!ReadAt(0, riff, 12) || !TagAt(riff, "RIFF") || !TagAt(riff + 8, "WAVE"))
        return E_FAIL;
    const ULONGLONG end = std::min<ULONGLONG>(8ull + GetLE32(riff + 4), m_sourceSize);
    ULONGLONG at = 12;
    BYTE chunk[8];
    while (at + 8 <= end) {
        if (!ReadAt(at, chunk, 8))
            return E_FAIL;
        const ULONGLONG size = GetLE32(chunk + 4);
        if (TagAt(chunk, "fmt ")) {
            if (size < 16 || at + 8 + size > m_sourceSize)
                return E_FAIL;
            BYTE pcm[16];
            if (!ReadAt(at + 8, pcm, 16))
                return E_FAIL;
            const WORD tag = GetLE16(pcm);
            WORD extra = 0;
            if (tag != WAVE_FORMAT_PCM) {
                BYTE cb[2];
                if (size < 18 || !ReadAt(at + 24, cb, 2))
                    return E_FAIL;
                extra = GetLE16(cb);
                // The extra bytes must lie inside the chunk.
                if (18ull + extra > size)
                    return E_FAIL;
            }
            m_formatBytes.assign(18u + extra, 0);
            std::memcpy(m_formatBytes.data(), pcm, 16);
            PutLE16(m_formatBytes.data() + 16, extra);
            if (extra != 0 && !ReadAt(at + 26, m_formatBytes.data() + 18, extra)) {
                m_formatBytes.clear();
                return E_FAIL;
            }
            m_format = reinterpret_cast<WAVEFORMATEX*>(m_formatBytes.data());
            return S_OK;
        }
        at += 8 + size + (size & 1);
    }
    return E_FAIL;
}

HRESULT CQorWaveFile::WriteMMIO(WAVEFORMATEX* format)
{
    const DWORD formatSize = format->wFormatTag == WAVE_FORMAT_PCM ? 16u : 18u + format->cbSize;
    BYTE head[20];
    std::memcpy(head, "RIFF\0\0\0\0WAVEfmt ", 16);
    PutLE32(head + 16, formatSize);
    BYTE fact[12];
    std::memcpy(fact, "fact", 4);
    PutLE32(fact + 4, 4);
    PutLE32(fact + 8, 0xFFFFFFFFu);
    if (!WriteBytes(head, 20) || !WriteBytes(format, formatSize))
        return E_FAIL;
    if ((formatSize & 1) != 0) {
        const BYTE pad = 0;
        if (!WriteBytes(&pad, 1))
            return E_FAIL;
    }
    m_factAt = m_written + m_output.size() + 8;
    if (!WriteBytes(fact, 12))
        return E_FAIL;
    return S_OK;
}

HRESULT CQorWaveFile::ResetFile()
{
    if (m_memoryMode) {
        m_memoryCursor = m_memoryStart;
        return S_OK;
    }
    if (!m_open)
        return CO_E_NOTINITIALIZED;
    if (m_mode == WAVEFILE_READ) {
        BYTE riff[8];
        if (!ReadAt(0, riff, 8))
            return E_FAIL;
        const ULONGLONG end = std::min<ULONGLONG>(8ull + GetLE32(riff + 4), m_sourceSize);
        ULONGLONG at = 12;
        BYTE chunk[8];
        while (at + 8 <= end) {
            if (!ReadAt(at, chunk, 8))
                return E_FAIL;
            const ULONGLONG size = GetLE32(chunk + 4);
            if (TagAt(chunk, "data")) {
                m_dataStart = at + 8;
                // A chunk that claims more than the file holds is cut to it.
                m_dataLeft = std::min(size, m_sourceSize - m_dataStart);
                return S_OK;
            }
            at += 8 + size + (size & 1);
        }
        return E_FAIL;
    }
    BYTE data[8];
    std::memcpy(data, "data\0\0\0\0", 8);
    m_dataSizeAt = m_written + m_output.size() + 4;
    if (!WriteBytes(data, 8))
        return E_FAIL;
    m_dataSize = 0;
    return S_OK;
}

HRESULT CQorWaveFile::OpenFromMemory(BYTE* data, DWORD size, WAVEFORMATEX* format, DWORD mode)
{
    if (m_open)
        Close();
    FreeFormat();
    m_format = format;
    m_memorySize = size;
    m_memoryStart = m_memoryCursor = data;
    m_memoryMode = TRUE;
    m_dataSize = size;
    return mode == WAVEFILE_READ ? S_OK : E_NOTIMPL;
}

HRESULT CQorWaveFile::Read(BYTE* buffer, DWORD size, DWORD* read)
{
    if (m_memoryMode) {
        if (m_memoryCursor == nullptr)
            return CO_E_NOTINITIALIZED;
        const DWORD left = static_cast<DWORD>(m_memoryStart + m_memorySize - m_memoryCursor);
        const DWORD count = std::min(size, left);
        if (count != 0) {
            if (buffer == nullptr)
                return E_INVALIDARG;
            std::memcpy(buffer, m_memoryCursor, count);
        }
        m_memoryCursor += count;
        if (read)
            *read = count;
        return S_OK;
    }
    if (!m_open)
        return CO_E_NOTINITIALIZED;
    if (buffer == nullptr || read == nullptr)
        return E_INVALIDARG;
    *read = 0;
    if (m_mode != WAVEFILE_READ)
        return E_FAIL;
    const DWORD count = static_cast<DWORD>(std::min<ULONGLONG>(size, m_dataLeft));
    const ULONGLONG offset = m_dataStart + (m_dataSize - m_dataLeft);
    if (count != 0 && !ReadAt(offset, buffer, count))
        return E_FAIL;
    m_dataLeft -= count;
    *read = count;
    return S_OK;
}

bool CQorWaveFile::FlushOutput()
{
    if (m_output.empty())
        return true;
    DWORD written = 0;
    if (m_file.Write(m_output.data(), static_cast<DWORD>(m_output.size()), &written).IsFailed() ||
        written != m_output.size())
        return false;
    m_written += written;
    m_output.clear();
    return true;
}

bool CQorWaveFile::WriteBytes(const void* bytes, DWORD count)
{
    const BYTE* p = static_cast<const BYTE*>(bytes);
    m_output.insert(m_output.end(), p, p + count);
    return m_output.size() < kOutputBlock || FlushOutput();
}

HRESULT CQorWaveFile::Write(UINT size, BYTE* data, UINT* written)
{
    if (m_memoryMode)
        return E_NOTIMPL;
    if (!m_open)
        return CO_E_NOTINITIALIZED;
    if (data == nullptr || written == nullptr)
        return E_INVALIDARG;
    *written = 0;
    if (m_mode == WAVEFILE_READ)
        return E_FAIL;
    if (!WriteBytes(data, size))
        return E_FAIL;
    m_dataSize += size;
    *written = size;
    return S_OK;
}

HRESULT CQorWaveFile::Close()
{
    if (m_memoryMode) {
        m_memoryStart = m_memoryCursor = nullptr;
        m_memorySize = 0;
        m_memoryMode = FALSE;
        m_format = nullptr;
        return S_OK;
    }
    if (!m_open)
        return m_mode == WAVEFILE_READ || m_mode == 0 ? S_OK : CO_E_NOTINITIALIZED;
    if (m_mode == WAVEFILE_READ) {
        m_file.CloseFile(0);
        m_resourceCopy.reset();
        m_open = false;
        return S_OK;
    }
    // The data chunk is padded to an even size, then the sizes are filled in.
    if ((m_dataSize & 1) != 0) {
        const BYTE pad = 0;
        if (!WriteBytes(&pad, 1))
            return E_FAIL;
    }
    if (!FlushOutput())
        return E_FAIL;
    BYTE value[4];
    auto patch = [this, &value](ULONGLONG at, DWORD v) {
        PutLE32(value, v);
        DWORD written = 0;
        return m_file.SetFilePointer(static_cast<LONGLONG>(at), CQorFile::FileBegin, nullptr).IsSuccess() &&
               m_file.Write(value, 4, &written).IsSuccess() && written == 4;
    };
    if (m_written > 0xFFFFFFFFull || !patch(m_dataSizeAt, static_cast<DWORD>(m_dataSize)) ||
        !patch(4, static_cast<DWORD>(m_written - 8)) || !patch(m_factAt, 0))
        return E_FAIL;
    if (m_file.CloseFile(0).IsFailed())
        return E_FAIL;
    m_open = false;
    return S_OK;
}
