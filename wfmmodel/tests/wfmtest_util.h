#pragma once
// Byte builders for golden forms written by hand from the format tables, and
// archive helpers over memory files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace wfmtest {

using Bytes = std::vector<std::uint8_t>;

class B
{
public:
    B& u8(std::uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    B& i32(std::int32_t v) { return raw(&v, 4); }
    B& u32(std::uint32_t v) { return raw(&v, 4); }
    B& i64(std::int64_t v) { return raw(&v, 8); }
    B& f64(double v) { return raw(&v, 8); }
    B& time(const CQorTime& t) { return i64(t.GetTime()); }
    // MFC's wide string: FF FE FF, a one-byte length below 0xFF, UTF-16LE.
    B& str(const std::u16string& s)
    {
        u8(0xFF).u8(0xFE).u8(0xFF).u8(static_cast<std::uint8_t>(s.size()));
        for (char16_t c : s)
            u8(static_cast<std::uint8_t>(c & 0xFF)).u8(static_cast<std::uint8_t>(c >> 8));
        return *this;
    }
    B& bytes(const Bytes& b)
    {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    operator Bytes() const { return m_bytes; }
    const Bytes& get() const { return m_bytes; }

private:
    B& raw(const void* p, std::size_t n)
    {
        const auto* c = static_cast<const std::uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), c, c + n);
        return *this;
    }
    Bytes m_bytes;
};

// What `write` puts into a storing archive.
inline Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    Bytes out(length);
    file.SeekToBegin();
    if (length)
        file.Read(out.data(), static_cast<UINT>(length));
    return out;
}

// Runs `read` over a loading archive of the bytes; `consumed` gets the bytes used.
inline void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read, std::size_t* consumed = nullptr)
{
    Bytes copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    {
        CArchive ar(&file, CArchive::load);
        read(ar);
        ar.Flush();
    }
    if (consumed)
        *consumed = static_cast<std::size_t>(file.GetPosition());
    file.Detach();
}

// Writes the object and compares with the golden bytes; reads the golden
// bytes into a fresh object, which must consume them all and write them again.
template <class T, class Make>
void ExpectGolden(const T& object, const Bytes& golden, Make make)
{
    T copy = object;
    CQorError err;
    Bytes written = Store([&](CArchive& ar) { err = copy.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(written, golden);
    auto fresh = make();
    std::size_t consumed = 0;
    Load(golden, [&](CArchive& ar) { err = fresh.SerializeQor(ar); }, &consumed);
    EXPECT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(consumed, golden.size());
    EXPECT_EQ(Store([&](CArchive& ar) { fresh.SerializeQor(ar); }), golden);
}

// Every shortened form fails without crashing.
template <class Make>
void ExpectTruncationsFail(const Bytes& golden, Make make)
{
    for (std::size_t n = 0; n < golden.size(); ++n) {
        Bytes cut(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(n));
        auto fresh = make();
        CQorError err;
        Load(cut, [&](CArchive& ar) { err = fresh.SerializeQor(ar); });
        EXPECT_TRUE(err.IsFailed()) << "cut at " << n;
    }
}

// True when the call raises the MFC invalid-argument exception, which is
// deleted (EXPECT_THROW would leak it).
template <class F>
bool ThrowsInvalidArg(F f)
{
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// Pins TZ for a test and restores it afterwards.
class PinnedZone
{
public:
    explicit PinnedZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~PinnedZone()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

inline CQorTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CQorTime(y, mo, d, h, mi, s);
}

}  // namespace wfmtest
