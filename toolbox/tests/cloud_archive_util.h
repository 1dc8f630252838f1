#pragma once
// Archive helpers of the cloud record tests: the archive form of a short
// wide string, and a record stored into or loaded from bytes through an
// archive over a memory file.
#include <string>

#include "platform/archive.h"
#include "platform/file.h"

namespace cloudtest {

// FF FE FF, the length (below 255), UTF-16LE.
inline std::string WideField(const std::u16string& text)
{
    std::string out("\xFF\xFE\xFF", 3);
    out.push_back(static_cast<char>(text.size()));
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// The bytes `store(archive)` writes.
template <class Store>
std::string StoredBytes(Store store)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        store(archive);
        archive.Close();
    }
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Runs `load(archive)` over the bytes; the file position after it.
template <class Load>
ULONGLONG LoadBytes(const std::string& bytes, Load load)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    {
        CArchive archive(&file, CArchive::load);
        load(archive);
        archive.Close();
    }
    return file.GetPosition();
}

}  // namespace cloudtest
