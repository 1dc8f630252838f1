#pragma once
// Archive helpers for the value tests: bytes written by a store callback,
// loading from given bytes, and hex text for golden forms.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"

namespace valuetest {

using Bytes = std::vector<std::uint8_t>;

// What `store` writes into a fresh archive.
template <class Store>
Bytes StoreBytes(Store&& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Runs `load` over an archive reading `bytes`; returns how many bytes the
// archive consumed.
template <class Load>
std::size_t LoadBytes(const Bytes& bytes, Load&& load)
{
    Bytes copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    ULONGLONG consumed = 0;
    {
        CArchive ar(&file, CArchive::load);
        load(ar);
        ar.Flush();
        consumed = file.GetPosition();
        ar.Abort();
    }
    return static_cast<std::size_t>(consumed);
}

inline std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text.push_back(' ');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0xF]);
    }
    return text;
}

// "00 01 FF" (spaces optional) to bytes.
inline Bytes FromHex(const std::string& text)
{
    Bytes bytes;
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace valuetest
