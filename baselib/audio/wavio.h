#pragma once
// Whole-file input and streamed output of the audio converters. The input is
// mapped into memory (an empty file is simply empty); the output is created
// anew and written through a block buffer in one pass, every write checked,
// so that a full disk is a failure and never a short file reported as
// success. Abandon removes what was written.
#include <cstddef>
#include <vector>

#include "baselib/buffers/file2buff.h"
#include "baselib/buffers/fileaccess.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

namespace qoraudio {

class CAudioInputFile
{
public:
    // Opens for reading (others may read); false when that fails.
    bool Open(const CString& path);
    // Maps the whole content; false when that fails.
    bool Map();
    const BYTE* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    void Close();

private:
    CString m_path;
    CFileAccess m_file;
    CFile2BuffRead m_map;
    const BYTE* m_data = nullptr;
    std::size_t m_size = 0;
};

class CAudioOutputFile
{
public:
    CAudioOutputFile() = default;
    CAudioOutputFile(const CAudioOutputFile&) = delete;
    CAudioOutputFile& operator=(const CAudioOutputFile&) = delete;
    // Abandons an output that was neither finished nor abandoned.
    ~CAudioOutputFile();

    // Creates the file anew (replacing one of that name), others may read.
    bool Create(const CString& path);
    // Appends bytes (buffered).
    bool Write(const void* bytes, std::size_t count);
    // Writes bytes at an offset (after flushing what is buffered).
    bool WriteAt(ULONGLONG offset, const void* bytes, std::size_t count);
    // Bytes written so far.
    ULONGLONG Position() const { return m_written + m_buffer.size(); }
    // Flushes and closes; false when any of it failed (the file stays).
    bool Finish();
    // Closes and deletes the file.
    void Abandon();

private:
    bool Flush();

    CString m_path;
    CFileAccess m_file;
    std::vector<BYTE> m_buffer;
    ULONGLONG m_written = 0;
    bool m_open = false;
};

}  // namespace qoraudio
