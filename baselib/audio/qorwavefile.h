#pragma once
// CQorWaveFile: reads and writes RIFF WAVE files chunk by chunk, and reads a
// WAVE image registered as a resource of the program (RegisterWaveResource)
// or raw samples in a block of memory.
//
// Reading finds "fmt " and "data" inside the RIFF chunk, whatever stands
// between them; lengths read from the file are checked against the file
// before anything is allocated. Writing lays out "RIFF"/"WAVE", "fmt ", a
// "fact" chunk and "data"; Close writes the chunk sizes and a fact value of
// 0. Results are HRESULTs; CO_E_NOTINITIALIZED when no file is open.
#include <memory>
#include <vector>

#include "baselib/audio/qorwavheader.h"
#include "baselib/buffers/fileaccess.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
inline constexpr DWORD WAVEFILE_READ = 1;
inline constexpr DWORD WAVEFILE_WRITE = 2;

// Makes a WAVE image (a whole RIFF file) known under a name, as a resource of
// the running program: CQorWaveFile::Open of that name reads it when no file
// of that name exists. The bytes are copied. An empty image removes the name.
void RegisterWaveResource(const CString& name, const BYTE* data, DWORD size);

class CQorWaveFile
{
public:
    CQorWaveFile();
    CQorWaveFile(const CQorWaveFile&) = delete;
    CQorWaveFile& operator=(const CQorWaveFile&) = delete;
    // Closes as Close does.
    ~CQorWaveFile();

    // Mode 1 reads (`format` unused); any other mode creates the file for
    // writing with `format`.
    HRESULT Open(const CString& path, WAVEFORMATEX* format, DWORD mode);
    // Raw sample data in the caller's memory with the caller's format; read
    // only (E_NOTIMPL for other modes).
    HRESULT OpenFromMemory(BYTE* data, DWORD size, WAVEFORMATEX* format, DWORD mode);
    // Reads up to `size` data bytes; 0 bytes at the end of the data.
    HRESULT Read(BYTE* buffer, DWORD size, DWORD* read);
    HRESULT Write(UINT size, BYTE* data, UINT* written);
    // Back to the start of the data (reading), or starts the data chunk
    // (writing).
    HRESULT ResetFile();
    HRESULT Close();

    ULONGLONG GetSize() const { return m_dataSize; }
    WAVEFORMATEX* GetFormat() const { return m_format; }

protected:
    HRESULT ReadMMIO();
    HRESULT WriteMMIO(WAVEFORMATEX* format);

private:
    // Reads exactly `count` bytes at `offset` of the open source.
    bool ReadAt(ULONGLONG offset, void* buffer, DWORD count);
    bool WriteBytes(const void* bytes, DWORD count);
    bool FlushOutput();
    void FreeFormat();

    WAVEFORMATEX* m_format = nullptr;
    std::vector<BYTE> m_formatBytes;
    bool m_open = false;
    CFileAccess m_file;
    ULONGLONG m_sourceSize = 0;
    // Reading: where the data starts, its size and what is left of it.
    ULONGLONG m_dataStart = 0;
    ULONGLONG m_dataLeft = 0;
    ULONGLONG m_dataSize = 0;
    // Writing: the offsets of the chunk sizes to fill in on Close.
    ULONGLONG m_dataSizeAt = 0;
    ULONGLONG m_factAt = 0;
    ULONGLONG m_written = 0;
    std::vector<BYTE> m_output;
    DWORD m_mode = 0;
    BOOL m_memoryMode = FALSE;
    BYTE* m_memoryStart = nullptr;
    BYTE* m_memoryCursor = nullptr;
    DWORD m_memorySize = 0;
    std::unique_ptr<std::vector<BYTE>> m_resourceCopy;
};
