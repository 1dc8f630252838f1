#pragma once
// Clearing secrets (passwords) from memory when they are dropped, and a byte
// copy of a secret that clears itself. The compiler may not drop the clearing
// as a dead store (explicit_bzero).
#include <string.h>

#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/textconv.h"

namespace qorsecret {

// Zeroes every character the string owns, its spare capacity included, and
// leaves it empty.
inline void Wipe(CString& text)
{
    const int capacity = text.GetAllocLength();
    if (capacity > 0) {
        wchar_t* p = text.GetBufferSetLength(capacity);
        ::explicit_bzero(p, static_cast<size_t>(capacity) * sizeof(wchar_t));
    }
    text.ReleaseBuffer(0);
}

inline void Wipe(std::string& bytes)
{
    if (bytes.capacity() > 0) {
        bytes.resize(bytes.capacity());
        ::explicit_bzero(bytes.data(), bytes.size());
    }
    bytes.clear();
}

// The UTF-8 bytes of a secret, cleared when the object goes.
class CSecretUtf8
{
public:
    explicit CSecretUtf8(const CString& text) : m_bytes(platform::WideToUtf8(text.GetView())) {}
    ~CSecretUtf8() { Wipe(m_bytes); }
    CSecretUtf8(const CSecretUtf8&) = delete;
    CSecretUtf8& operator=(const CSecretUtf8&) = delete;

    const std::string& Bytes() const { return m_bytes; }
    const char* c_str() const { return m_bytes.c_str(); }
    bool empty() const { return m_bytes.empty(); }

private:
    std::string m_bytes;
};

}  // namespace qorsecret
