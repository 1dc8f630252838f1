#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/file.h"
#include "platform/textconv.h"

namespace {

using Bytes = std::vector<BYTE>;

std::string Hex(const Bytes& bytes, std::size_t limit = 64)
{
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(buf, sizeof(buf), i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

Bytes FromHex(const std::string& hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<BYTE>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

template <class F>
Bytes Store(F f)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        f(ar);
        ar.Close();
    }
    auto n = static_cast<std::size_t>(file.GetLength());
    BYTE* p = file.Detach();
    Bytes out(p, p + n);
    std::free(p);
    return out;
}

template <class F>
void Load(const Bytes& bytes, F f)
{
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()), 0);
    CArchive ar(&file, CArchive::load);
    f(ar);
}

// The cause of the archive exception the call raises, -1 when none.
template <class F>
int ArchiveCause(F f)
{
    try {
        f();
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

class CShapeRec : public CObject {
    DECLARE_SERIAL(CShapeRec)
public:
    CShapeRec() = default;
    explicit CShapeRec(int v) : m_value(v) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    int m_value = 0;
};
IMPLEMENT_SERIAL(CShapeRec, CObject, 1)

class CVersionedRec : public CObject {
    DECLARE_SERIAL(CVersionedRec)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            m_loadedSchema = ar.GetObjectSchema();
    }
    UINT m_loadedSchema = 0;
};
IMPLEMENT_SERIAL(CVersionedRec, CObject, 3 | VERSIONABLE_SCHEMA)

}  // namespace

TEST(ArchiveFormat, ScalarsAreLittleEndianAtWindowsWidths)
{
    struct Case {
        const char* name;
        Bytes (*store)();
        const char* hex;
    } cases[] = {
        {"BYTE", [] { return Store([](CArchive& ar) { ar << static_cast<BYTE>(0x12); }); }, "12"},
        {"char", [] { return Store([](CArchive& ar) { ar << 'A'; }); }, "41"},
        {"bool", [] { return Store([](CArchive& ar) { ar << true << false; }); }, "01 00"},
        {"WORD", [] { return Store([](CArchive& ar) { ar << static_cast<WORD>(0x1234); }); }, "34 12"},
        {"short", [] { return Store([](CArchive& ar) { ar << static_cast<short>(-2); }); }, "FE FF"},
        {"wchar_t", [] { return Store([](CArchive& ar) { ar << L'\u20AC'; }); }, "AC 20"},
        {"int", [] { return Store([](CArchive& ar) { ar << -2; }); }, "FE FF FF FF"},
        {"LONG", [] { return Store([](CArchive& ar) { ar << static_cast<LONG>(0x01020304); }); }, "04 03 02 01"},
        {"DWORD", [] { return Store([](CArchive& ar) { ar << static_cast<DWORD>(0xA1B2C3D4); }); }, "D4 C3 B2 A1"},
        {"LONGLONG",
         [] { return Store([](CArchive& ar) { ar << static_cast<LONGLONG>(0x0102030405060708); }); },
         "08 07 06 05 04 03 02 01"},
        {"ULONGLONG", [] { return Store([](CArchive& ar) { ar << ~0ull; }); }, "FF FF FF FF FF FF FF FF"},
        {"float", [] { return Store([](CArchive& ar) { ar << 1.0f; }); }, "00 00 80 3F"},
        {"double", [] { return Store([](CArchive& ar) { ar << -2.5; }); }, "00 00 00 00 00 00 04 C0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.store()), c.hex) << c.name;
}

TEST(ArchiveFormat, ScalarsReadBack)
{
    Bytes bytes = Store([](CArchive& ar) {
        ar << static_cast<BYTE>(7) << 'x' << true << static_cast<WORD>(65535) << static_cast<short>(-300)
           << L'\u00E9' << -123456 << 4000000000u << static_cast<LONGLONG>(-5) << 18000000000000000000ull << 0.25f
           << 3.5;
    });
    Load(bytes, [](CArchive& ar) {
        BYTE by;
        char ch;
        bool b;
        WORD w;
        short s;
        wchar_t wc;
        int i;
        DWORD dw;
        LONGLONG ll;
        ULONGLONG ull;
        float f;
        double d;
        ar >> by >> ch >> b >> w >> s >> wc >> i >> dw >> ll >> ull >> f >> d;
        EXPECT_EQ(by, 7);
        EXPECT_EQ(ch, 'x');
        EXPECT_TRUE(b);
        EXPECT_EQ(w, 65535);
        EXPECT_EQ(s, -300);
        EXPECT_EQ(wc, L'\u00E9');
        EXPECT_EQ(i, -123456);
        EXPECT_EQ(dw, 4000000000u);
        EXPECT_EQ(ll, -5);
        EXPECT_EQ(ull, 18000000000000000000ull);
        EXPECT_EQ(f, 0.25f);
        EXPECT_EQ(d, 3.5);
        EXPECT_TRUE(ar.IsBufferEmpty());
    });
}

TEST(ArchiveFormat, AnyNonZeroByteReadsAsTrue)
{
    Load(FromHex("02 00"), [](CArchive& ar) {
        bool a = false, b = true;
        ar >> a >> b;
        EXPECT_TRUE(a);
        EXPECT_FALSE(b);
    });
}

TEST(ArchiveFormat, WideStringLengthSteps)
{
    struct Case {
        std::wstring text;
        const char* prefix;  // bytes before the characters
    } cases[] = {
        {L"", "FF FE FF 00"},
        {L"a", "FF FE FF 01"},
        {std::wstring(254, L'a'), "FF FE FF FE"},
        {std::wstring(255, L'a'), "FF FE FF FF FF 00"},
        {std::wstring(0xFFFD, L'a'), "FF FE FF FF FD FF"},
        {std::wstring(0xFFFE, L'a'), "FF FE FF FF FF FF FE FF 00 00"},
        {std::wstring(0x10000, L'a'), "FF FE FF FF FF FF 00 00 01 00"},
    };
    for (const auto& c : cases) {
        Bytes bytes = Store([&](CArchive& ar) { ar << CString(c.text); });
        Bytes prefix = FromHex(c.prefix);
        ASSERT_EQ(bytes.size(), prefix.size() + 2 * c.text.size()) << c.text.size();
        EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(prefix.size()))),
                  c.prefix);
        if (!c.text.empty()) {
            EXPECT_EQ(Hex(Bytes(bytes.end() - 2, bytes.end())), "61 00");
        }
        Load(bytes, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back.GetStdString(), c.text);
        });
    }
}

TEST(ArchiveFormat, WideStringCountsUtf16Units)
{
    // One character outside the BMP is two UTF-16 units.
    CString text(std::wstring{L'x', static_cast<wchar_t>(0x1F600)});
    Bytes bytes = Store([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(Hex(bytes), "FF FE FF 03 78 00 3D D8 00 DE");
    Load(bytes, [&](CArchive& ar) {
        CString back;
        ar >> back;
        EXPECT_EQ(back, text);
    });
}

TEST(ArchiveFormat, NarrowStringHasNoMarkAndSameLengthSteps)
{
    EXPECT_EQ(Hex(Store([](CArchive& ar) { ar << CStringA(""); })), "00");
    EXPECT_EQ(Hex(Store([](CArchive& ar) { ar << CStringA("AB"); })), "02 41 42");
    EXPECT_EQ(Hex(Store([](CArchive& ar) { ar << "AB"; })), "02 41 42");
    Bytes b255 = Store([](CArchive& ar) { ar << CStringA(std::string(255, 'z')); });
    EXPECT_EQ(Hex(b255, 3), "FF FF 00");
    Bytes bFFFE = Store([](CArchive& ar) { ar << CStringA(std::string(0xFFFE, 'z')); });
    EXPECT_EQ(Hex(bFFFE, 7), "FF FF FF FE FF 00 00");
    Load(bFFFE, [](CArchive& ar) {
        CStringA back;
        ar >> back;
        EXPECT_EQ(back.GetLength(), 0xFFFE);
    });
}

TEST(ArchiveFormat, EitherStringFormReadsIntoEitherWidth)
{
    // Narrow bytes are the ANSI code page (Windows-1252 here): E9 is é.
    Load(FromHex("02 E9 41 02 E9 41"), [](CArchive& ar) {
        CString wide;
        CStringA narrow;
        ar >> wide >> narrow;
        EXPECT_EQ(wide, L"\u00E9A");
        EXPECT_EQ(narrow, "\xE9" "A");
    });
    Load(FromHex("FF FE FF 02 E9 00 AC 20"), [](CArchive& ar) {
        CStringA narrow;
        ar >> narrow;
        EXPECT_EQ(narrow, "\xE9\x80");  // é and € in Windows-1252
    });
    // A literal is stored as a string, not as a bool.
    EXPECT_EQ(Hex(Store([](CArchive& ar) { ar << L"A"; })), "FF FE FF 01 41 00");
}

TEST(ArchiveFormat, CountForm)
{
    struct Case {
        DWORD_PTR count;
        const char* hex;
    } cases[] = {
        {0, "00 00"},
        {0xFFFE, "FE FF"},
        {0xFFFF, "FF FF FF FF 00 00"},
        {0x12345, "FF FF 45 23 01 00"},
    };
    for (const auto& c : cases) {
        Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(Hex(bytes), c.hex);
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(ArchiveFormat, CStringArraySerializeIsCountThenStrings)
{
    CStringArray arr;
    arr.Add(L"a");
    arr.Add(L"");
    Bytes bytes = Store([&](CArchive& ar) { arr.Serialize(ar); });
    EXPECT_EQ(Hex(bytes), "02 00 FF FE FF 01 61 00 FF FE FF 00");
    CStringArray back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0], L"a");
    EXPECT_EQ(back[1], L"");
}

TEST(ArchiveReading, ShortDataRaisesEndOfFile)
{
    Bytes three = FromHex("01 02 03");
    EXPECT_EQ(ArchiveCause([&] {
                  Load(three, [](CArchive& ar) {
                      DWORD dw;
                      ar >> dw;
                  });
              }),
              CArchiveException::endOfFile);
    // A string whose characters are cut off.
    EXPECT_EQ(ArchiveCause([&] {
                  Load(FromHex("FF FE FF 03 41 00 42"), [](CArchive& ar) {
                      CString s;
                      ar >> s;
                  });
              }),
              CArchiveException::endOfFile);
    // Read itself reports the short count without raising.
    Load(three, [](CArchive& ar) {
        BYTE buf[8];
        EXPECT_EQ(ar.Read(buf, 8), 3u);
        EXPECT_EQ(ar.Read(buf, 8), 0u);
    });
}

TEST(ArchiveReading, EndOfFileMessageNamesTheFile)
{
    try {
        Load(Bytes{}, [](CArchive& ar) {
            WORD w;
            ar >> w;
        });
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        wchar_t msg[256];
        EXPECT_TRUE(e->GetErrorMessage(msg, 256));
        EXPECT_STREQ(msg, L"An attempt was made to access an unnamed file past its end.");
        e->Delete();
    }
}

TEST(ArchiveReading, HostileLengthsFailBeforeAllocating)
{
    // Lengths and counts far beyond the bytes that follow must not be
    // allocated (4 GB, 2^64) but fail as a short archive.
    const char* hostile[] = {
        "FF FE FF FF FF FF FE FF FF FF 41 00",              // wide, DWORD length
        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF 41",     // narrow, QWORD length 2^64-1
        "FF FE FF FF FF FF FF FF FF FF 00 00 00 80 00 00",  // wide, QWORD length
    };
    for (const char* hex : hostile) {
        EXPECT_EQ(ArchiveCause([&] {
                      Load(FromHex(hex), [](CArchive& ar) {
                          CString s;
                          ar >> s;
                      });
                  }),
                  CArchiveException::endOfFile)
            << hex;
    }
    // A count of 4 billion strings, with two bytes behind it.
    EXPECT_EQ(ArchiveCause([&] {
                  Load(FromHex("FF FF 00 00 00 F0 00 00"), [](CArchive& ar) {
                      CStringArray arr;
                      arr.Serialize(ar);
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([&] {
                  Load(FromHex("FF FF 00 00 00 F0 00 00"), [](CArchive& ar) {
                      CMapStringToString map;
                      map.Serialize(ar);
                  });
              }),
              CArchiveException::endOfFile);
}

TEST(ArchiveReading, WrongDirectionRaises)
{
    Bytes one = FromHex("01");
    EXPECT_EQ(ArchiveCause([&] {
                  Load(one, [](CArchive& ar) { ar << 1; });
              }),
              CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([] {
                  Store([](CArchive& ar) {
                      int i;
                      ar >> i;
                  });
              }),
              CArchiveException::writeOnly);
}

TEST(ArchiveFile, CloseLeavesLoadedFileAfterTheLastByteUsed)
{
    // Several archives can read consecutive objects from one file: closing
    // gives back what the archive read ahead.
    Bytes bytes = FromHex("01 00 00 00 02 00 00 00 03 00 00 00");
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()), 0);
    for (int expected = 1; expected <= 3; ++expected) {
        CArchive ar(&file, CArchive::load);
        int v = 0;
        ar >> v;
        EXPECT_EQ(v, expected);
        ar.Close();
        EXPECT_EQ(file.GetPosition(), static_cast<ULONGLONG>(4 * expected));
    }
}

TEST(ArchiveFile, StoringAppendsAtTheFilePositionAndSpansTheBuffer)
{
    CMemFile file;
    BYTE head[5] = {9, 9, 9, 9, 9};
    file.Write(head, 5);
    std::vector<BYTE> big(10000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    {
        CArchive ar(&file, CArchive::store, 128);
        ar << 1;
        ar.Write(big.data(), static_cast<UINT>(big.size()));
        ar << 2;
    }  // the destructor flushes
    EXPECT_EQ(file.GetLength(), 5u + 4 + big.size() + 4);
    file.SeekToBegin();
    file.Seek(5, CFile::begin);
    CArchive ar(&file, CArchive::load, 128);
    int a = 0, b = 0;
    std::vector<BYTE> back(big.size());
    ar >> a;
    ar.EnsureRead(back.data(), static_cast<UINT>(back.size()));
    ar >> b;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(back, big);
    EXPECT_EQ(b, 2);
}

TEST(ArchiveFile, ArchiveOverDiskFileCarriesItsName)
{
    char tmpl[] = "/tmp/archive_testXXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_NE(fd, -1);
    ::close(fd);
    CString path = platform::FromUtf8(tmpl);
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << CString(L"disk") << 42;
    }
    {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CString s;
        int v = 0;
        ar >> s >> v;
        EXPECT_EQ(s, L"disk");
        EXPECT_EQ(v, 42);
        try {
            ar >> v;
            FAIL() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
            EXPECT_EQ(e->m_strFileName, path);
            e->Delete();
        }
    }
    std::remove(tmpl);
}

TEST(ArchiveText, LinesAreUtf16WithoutConversion)
{
    Bytes bytes = Store([](CArchive& ar) {
        ar.WriteString(L"one\r\n");
        ar.WriteString(L"\u00E9\n");
        ar.WriteString(L"last");
    });
    EXPECT_EQ(Hex(bytes, 10), "6F 00 6E 00 65 00 0D 00 0A 00");
    Load(bytes, [](CArchive& ar) {
        CString line;
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, L"one");
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, L"\u00E9");
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, L"last");
        EXPECT_FALSE(ar.ReadString(line));
    });
}

TEST(ArchiveObjects, ClassTagsAndBackReferences)
{
    CShapeRec a(5), b(6);
    Bytes bytes = Store([&](CArchive& ar) {
        ar << &a << &b << &a << static_cast<CObject*>(nullptr);
    });
    // New class: FFFF, schema, name length, name; then the body. The second
    // object of the class refers to class index 1; the repeated object to its
    // own index 2; null is 0.
    EXPECT_EQ(Hex(bytes), "FF FF 01 00 09 00 43 53 68 61 70 65 52 65 63 05 00 00 00 "
                          "01 80 06 00 00 00 02 00 00 00");
    Load(bytes, [](CArchive& ar) {
        CShapeRec* p1 = nullptr;
        CShapeRec* p2 = nullptr;
        CShapeRec* p3 = nullptr;
        CObject* p4 = reinterpret_cast<CObject*>(1);
        ar >> p1 >> p2 >> p3 >> p4;
        ASSERT_NE(p1, nullptr);
        ASSERT_NE(p2, nullptr);
        EXPECT_EQ(p1->m_value, 5);
        EXPECT_EQ(p2->m_value, 6);
        EXPECT_EQ(p3, p1);
        EXPECT_EQ(p4, nullptr);
        delete p1;
        delete p2;
    });
}

TEST(ArchiveObjects, VersionableSchemaIsHandedToTheObject)
{
    // Stored with schema 2; the class is at 3 but versionable.
    Bytes bytes = FromHex("FF FF 02 00 0D 00 43 56 65 72 73 69 6F 6E 65 64 52 65 63");
    Load(bytes, [](CArchive& ar) {
        CObject* p = ar.ReadObject(RUNTIME_CLASS(CVersionedRec));
        auto* rec = DYNAMIC_DOWNCAST(CVersionedRec, p);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->m_loadedSchema, 2u);
        delete p;
    });
}

TEST(ArchiveObjects, BadObjectStreamsAreRefused)
{
    struct Case {
        const char* name;
        const char* hex;
        int cause;
    } cases[] = {
        {"schema mismatch", "FF FF 02 00 09 00 43 53 68 61 70 65 52 65 63", CArchiveException::badSchema},
        {"unknown class", "FF FF 01 00 03 00 43 5A 5A", CArchiveException::badClass},
        {"class not serializable", "FF FF FF FF 07 00 43 4F 62 6A 65 63 74", CArchiveException::badClass},
        {"unknown class index", "05 80", CArchiveException::badIndex},
        {"unknown object index", "07 00", CArchiveException::badIndex},
        // Object 1 is a class, not an object.
        {"class used as object", "FF FF 01 00 09 00 43 53 68 61 70 65 52 65 63 05 00 00 00 01 00",
         CArchiveException::badIndex},
        {"name cut off", "FF FF 01 00 09 00 43 53", CArchiveException::badClass},
        // The object's own fields are cut off: it is freed, not leaked.
        {"body cut off", "FF FF 01 00 09 00 43 53 68 61 70 65 52 65 63 05 00", CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        std::vector<CObject*> loaded;
        int cause = ArchiveCause([&] {
            Load(FromHex(c.hex), [&](CArchive& ar) {
                for (;;)
                    loaded.push_back(ar.ReadObject(nullptr));
            });
        });
        EXPECT_EQ(cause, c.cause) << c.name;
        for (CObject* p : loaded)
            delete p;
    }
}

TEST(ArchiveObjects, ObjectOfAnotherKindIsRefused)
{
    CShapeRec a(1);
    Bytes bytes = Store([&](CArchive& ar) { ar << &a; });
    EXPECT_EQ(ArchiveCause([&] {
                  Load(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CVersionedRec)); });
              }),
              CArchiveException::badClass);
}
