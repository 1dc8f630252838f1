// The stored forms of the value kinds beyond the simple values, and of the
// records stored beside them: one table of golden bytes, each read back
// (values through the type registry by their stored id) and written again
// byte for byte; every shortened form fails; damaged counts, lengths,
// versions and nesting are errors, never crashes or huge allocations; and
// the registry builds every kind the library registers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corevalues/tests/value_kinds_test_util.h"
#include "corevalues/values/qorcustomrequest.h"
#include "corevalues/values/qorsharedstate.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluegenericdata.h"
#include "corevalues/values/qorvalueidname.h"
#include "corevalues/values/qorvaluelogsettings.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "corevalues/values/smartbuffervalue.h"
#include "platform/winerror.h"

using namespace kindtest;
using boost::intrusive_ptr;

namespace {

using ValuePtr = intrusive_ptr<CQorValue>;

struct GoldenRow {
    std::string name;
    std::string hex;
    // Writes the object; the result of its serialization goes to result.
    std::function<Bytes(CQorError& result)> store;
    // Reads bytes into a fresh object and writes that object again.
    std::function<CQorError(const Bytes& bytes, std::size_t& consumed, Bytes& again)> reload;
    // Generic data is not persistent: both directions report E_NOTIMPL.
    bool notPersistent = false;
};

// A value row: stored with its type id, read back through the registry.
GoldenRow ValueRow(const std::string& name, std::function<ValuePtr()> make, const std::string& hex,
                   bool notPersistent = false)
{
    GoldenRow row;
    row.name = name;
    row.hex = hex;
    row.notPersistent = notPersistent;
    row.store = [make](CQorError& result) {
        ValuePtr value = make();
        return StoreValue(*value, &result);
    };
    row.reload = [make](const Bytes& bytes, std::size_t& consumed, Bytes& again) {
        Loaded loaded = LoadValue(bytes);
        consumed = loaded.consumed;
        if (loaded.result.IsFailed())
            return loaded.result;
        ValuePtr original = make();
        EXPECT_EQ(loaded.value->GetFullType(), original->GetFullType());
        EXPECT_EQ(loaded.value->IsEqualValue(*original), 1);
        again = StoreValue(*loaded.value);
        return loaded.result;
    };
    return row;
}

// A record row: its own SerializeQor, read into a fresh object.
template <class T>
GoldenRow RecordRow(const std::string& name, std::function<T()> make, const std::string& hex)
{
    GoldenRow row;
    row.name = name;
    row.hex = hex;
    row.store = [make](CQorError& result) {
        T record = make();
        return StoreBytes([&](CArchive& ar) { result = record.SerializeQor(ar); });
    };
    row.reload = [](const Bytes& bytes, std::size_t& consumed, Bytes& again) {
        T fresh;
        CQorError result;
        consumed = LoadBytes(bytes, [&](CArchive& ar) { result = fresh.SerializeQor(ar); });
        if (result.IsSuccess())
            again = StoreBytes([&](CArchive& ar) { fresh.SerializeQor(ar); });
        return result;
    };
    return row;
}

template <class Array, class... T>
ValuePtr MakeArray(T... elements)
{
    intrusive_ptr<Array> array(new Array());
    (array->Add(typename Array::ElementType(elements)), ...);
    return array;
}

ValuePtr MakeLogSettings()
{
    intrusive_ptr<CQorValueLogSettings> settings(new CQorValueLogSettings());
    settings->SetLogFolder(L"f");
    settings->SetLogName(L"n");
    return settings;
}

std::string LogSettingsHex()
{
    auto element = [](const std::string& type, const std::string& body, const char* name, const char* description) {
        return type + " " + body + " " + W(name) + W(description);
    };
    return "09 00 00 00 00 06 00 00 00 " +
           element("09 00 01 00", "00 01 00", "Enable Log", "Enable/disable the logging mechanism for application") +
           element("07 00 01 00", "00 01 " + W("f"), "Log Folder", "Folder where to place log files") +
           element("07 00 01 00", "00 01 " + W("n"), "Log Name", "String to be used to compose log file names") +
           element("09 00 01 00", "00 01 01", "Archive Last Day",
                   "Automatically archive the log files from previous day") +
           element("06 00 01 00", "00 01 1E 00 00 00", "Days to Delete",
                   "Days to wait before automatically delete the log files (0 means never delete)") +
           element("06 00 01 00", "00 01 FF FF FF FF", "Log Levels",
                   "Specify the bitwise mask for messages to be written in log file.\r\n   Available Flags: Info: "
                   "0x1; Warning: 0x2; Error: 0x4; Debug: 0x8; Dialogic: (0x10-0x80); CT: (0x100-0x800)");
}

std::vector<GoldenRow> GoldenRows()
{
    const std::string ab = W("ab");
    std::vector<GoldenRow> rows;
    // Simple arrays: base part 00, version 00, WORD count, elements.
    rows.push_back(ValueRow("BYTE Array", [] { return MakeArray<CQorValueByteArray>(1, 0xFF); },
                            "01 80 00 00 00 00 02 00 01 FF"));
    rows.push_back(
        ValueRow("char Array", [] { return MakeArray<CQorValueCharArray>(-1); }, "02 80 00 00 00 00 01 00 FF"));
    rows.push_back(ValueRow("WORD Array", [] { return MakeArray<CQorValueWordArray>(0x1234); },
                            "03 80 00 00 00 00 01 00 34 12"));
    rows.push_back(ValueRow("short int Array", [] { return MakeArray<CQorValueShortArray>(-2); },
                            "04 80 00 00 00 00 01 00 FE FF"));
    rows.push_back(ValueRow("DWORD Array", [] { return MakeArray<CQorValueDWordArray>(0xDEADBEEFu); },
                            "05 80 00 00 00 00 01 00 EF BE AD DE"));
    rows.push_back(ValueRow("int Array", [] { return MakeArray<CQorValueIntArray>(1, 2); },
                            "06 80 00 00 00 00 02 00 01 00 00 00 02 00 00 00"));
    rows.push_back(
        ValueRow("empty int Array", [] { return MakeArray<CQorValueIntArray>(); }, "06 80 00 00 00 00 00 00"));
    rows.push_back(ValueRow("StringW Array", [] { return MakeArray<CQorValueStringWArray>(L"ab"); },
                            "07 80 00 00 00 00 01 00 " + ab));
    rows.push_back(ValueRow("Time Array", [] { return MakeArray<CQorValueTimeArray>(std::int64_t(0x0102030405)); },
                            "08 80 00 00 00 00 01 00 05 04 03 02 01 00 00 00"));
    rows.push_back(ValueRow("BOOL Array", [] { return MakeArray<CQorValueBoolArray>(1, 0); },
                            "09 80 00 00 00 00 02 00 01 00 00 00 00 00 00 00"));
    rows.push_back(ValueRow("double Array", [] { return MakeArray<CQorValueDoubleArray>(1.5); },
                            "0A 80 00 00 00 00 01 00 00 00 00 00 00 00 F8 3F"));
    rows.push_back(ValueRow("StringA Array", [] { return MakeArray<CQorValueStringAArray>("ab"); },
                            "0B 80 00 00 00 00 01 00 02 61 62"));
    rows.push_back(ValueRow("Time Span Array", [] { return MakeArray<CQorValueTimeSpanArray>(std::int64_t(-60)); },
                            "0C 80 00 00 00 00 01 00 C4 FF FF FF FF FF FF FF"));
    rows.push_back(ValueRow("int64 Array",
                            [] { return MakeArray<CQorValueInt64Array>(std::int64_t(-2), std::int64_t(0x100000000)); },
                            "0D 80 00 00 00 00 02 00 FE FF FF FF FF FF FF FF 00 00 00 00 01 00 00 00"));
    rows.push_back(ValueRow("uint64 Array", [] { return MakeArray<CQorValueUInt64Array>(~std::uint64_t(0)); },
                            "0E 80 00 00 00 00 01 00 FF FF FF FF FF FF FF FF"));
    rows.push_back(ValueRow("Percent Array", [] { return MakeArray<CQorValuePercentArray>(0.5); },
                            "0F 80 00 00 00 00 01 00 00 00 00 00 00 00 E0 3F"));
    // Values array: base part, version, INT32 count, slots (id and body).
    rows.push_back(ValueRow("empty Values Array", [] { return ValuePtr(new CQorValueValuesPtrArray()); },
                            "34 80 00 00 00 00 00 00 00 00"));
    rows.push_back(ValueRow("Values Array",
                            [] {
                                ValuePtr array(new CQorValueValuesPtrArray());
                                array->SetNrElements(2);
                                array->SetElementAt(0, CQorValueSimple(7));
                                return array;
                            },
                            "34 80 00 00 00 00 02 00 00 00 06 00 01 00 00 01 07 00 00 00 00 00 00 00 00"));
    // Composite: no base part; version, INT32 count, (id, body, name, text).
    rows.push_back(ValueRow("empty Composite", [] { return ValuePtr(new CQorValueComposite()); },
                            "07 00 00 00 00 00 00 00 00"));
    rows.push_back(ValueRow("Composite",
                            [] {
                                intrusive_ptr<CQorValueComposite> c(new CQorValueComposite());
                                c->AddValue(new CQorValueSimple(5), L"a", L"b");
                                return ValuePtr(c);
                            },
                            "07 00 00 00 00 01 00 00 00 06 00 01 00 00 01 05 00 00 00 " + W("a") + W("b")));
    rows.push_back(ValueRow("nested Composite",
                            [] {
                                intrusive_ptr<CQorValueComposite> c(new CQorValueComposite());
                                c->AddValue(new CQorValueComposite(), L"in", nullptr);
                                return ValuePtr(c);
                            },
                            "07 00 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00 00 " + W("in") + W("")));
    rows.push_back(ValueRow("Log Settings", MakeLogSettings, LogSettingsHex()));
    // Choices and names.
    rows.push_back(ValueRow("OptionPair", [] { return ValuePtr(new CQorValueOptionPair(COptionPair(L"ab", 5))); },
                            "03 00 00 00 00 01 00 05 00 00 00 " + ab));
    rows.push_back(ValueRow("Option Array",
                            [] {
                                intrusive_ptr<CQorValueOptionArray> o(new CQorValueOptionArray());
                                o->GetOptionArray().Add(COptionPair(L"ab", 5));
                                o->GetSelectedOption() = 0;
                                return ValuePtr(o);
                            },
                            "33 80 00 00 00 01 01 00 00 00 00 05 00 00 00 " + ab + "00 00 00 00"));
    rows.push_back(ValueRow("empty Option Array", [] { return ValuePtr(new CQorValueOptionArray()); },
                            "33 80 00 00 00 01 00 00 00 00 FF FF FF FF"));
    rows.push_back(ValueRow("ID and Name", [] { return ValuePtr(new CQorValueIDName(7, L"ab")); },
                            "0B 00 00 00 00 00 07 00 00 00 " + ab));
    // Places on disk.
    rows.push_back(ValueRow("Folder Path", [] { return ValuePtr(new CQorValueFolder(L"ab")); },
                            "05 00 00 00 00 00 " + ab));
    rows.push_back(ValueRow("File Path", [] { return ValuePtr(new CQorValueFile(L"a", L"b", 1)); },
                            "06 00 00 00 00 01 " + W("a") + W("b") + "01 00 00 00"));
    rows.push_back(ValueRow("File Location",
                            [] {
                                return ValuePtr(new CQorValueFileLocation(
                                    CQorFileLocation(L"a", static_cast<QOR_FILE_LOCATION>(3), 5), L"b", 1));
                            },
                            "0C 00 00 00 00 01 " + W("a") + W("b") + "01 00 00 00 00 03 00 00 00 05 00 00 00"));
    // Payloads.
    rows.push_back(ValueRow("SmartBuffer",
                            [] {
                                unsigned char bytes[] = {1, 2, 3};
                                CSmartBufferPtr buffer(new CSmartBuffer(1, bytes, 3));
                                return ValuePtr(new CSmartBufferValue(buffer));
                            },
                            "04 00 00 00 00 00 03 00 00 00 01 02 03"));
    rows.push_back(ValueRow("Generic Data", [] { return ValuePtr(new CQorValueGenericData(new CGenericData())); },
                            "02 00 00 00 00 00", true));
    // Records stored beside the values.
    rows.push_back(RecordRow<COptionPair>("COptionPair", [] { return COptionPair(L"ab", 5); }, "00 05 00 00 00 " + ab));
    rows.push_back(RecordRow<CQorSharedState>(
        "shared state", [] { return CQorSharedState(3, 255, 16777215, L"ab"); },
        "00 03 00 00 00 FF 00 00 00 FF FF FF 00 " + ab));
    rows.push_back(RecordRow<CQorSharedStateArray>(
        "shared state array",
        [] {
            CQorSharedStateArray states;
            states.AddItemSorted(new CQorSharedState(3, 255, 16777215, L"ab"));
            return states;
        },
        "00 01 00 00 00 00 03 00 00 00 FF 00 00 00 FF FF FF 00 " + ab));
    rows.push_back(RecordRow<CQorCustomRequest>(
        "custom request",
        [] {
            CQorCustomRequest request;
            CQorCustomRequestParams params;
            params.SetArgSeparatorStart(L"{");
            params.SetArgSeparatorEnd(L"}");
            params.SetArgumentValue(L"x", L"1");
            request.SetParams(params);
            return request;
        },
        "00 00 " + W("{") + W("}") + "01 00 00 00 " + W("x") + W("1")));
    return rows;
}

TEST(QorValueKindsGoldenTest, StoredFormsReadBackAndWriteAgainByteForByte)
{
    for (const GoldenRow& row : GoldenRows()) {
        SCOPED_TRACE(row.name);
        const Bytes golden = FromHex(row.hex);
        CQorError stored;
        const Bytes written = row.store(stored);
        EXPECT_EQ(Hex(written), Hex(golden));
        std::size_t consumed = 0;
        Bytes again;
        CQorError read = row.reload(golden, consumed, again);
        if (row.notPersistent) {
            EXPECT_EQ(stored, static_cast<LONG>(E_NOTIMPL));
            EXPECT_EQ(read, static_cast<LONG>(E_NOTIMPL));
            continue;
        }
        EXPECT_TRUE(stored.IsSuccess()) << ErrorText(stored);
        ASSERT_TRUE(read.IsSuccess()) << ErrorText(read);
        EXPECT_EQ(consumed, golden.size());
        EXPECT_EQ(Hex(again), Hex(golden));
    }
}

TEST(QorValueKindsGoldenTest, EveryShortenedFormFails)
{
    for (const GoldenRow& row : GoldenRows()) {
        SCOPED_TRACE(row.name);
        const Bytes golden = FromHex(row.hex);
        for (std::size_t n = 0; n < golden.size(); ++n) {
            SCOPED_TRACE(n);
            const Bytes cut(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(n));
            std::size_t consumed = 0;
            Bytes again;
            EXPECT_TRUE(row.reload(cut, consumed, again).IsFailed());
        }
    }
}

TEST(QorValueKindsGoldenTest, LongArraysUseTheLongCountForm)
{
    intrusive_ptr<CQorValueByteArray> bytes(new CQorValueByteArray());
    bytes->SetSize(70000);
    const Bytes written = StoreValue(*bytes);
    ASSERT_EQ(written.size(), 4u + 2u + 6u + 70000u);
    EXPECT_EQ(Hex(Bytes(written.begin(), written.begin() + 12)), "01 80 00 00 00 00 FF FF 70 11 01 00");
    Loaded loaded = LoadValue(written);
    ASSERT_TRUE(loaded.result.IsSuccess());
    EXPECT_EQ(loaded.value->GetNrElements(), 70000);
}

// Counts and lengths that the bytes cannot back are refused before anything
// is allocated for them; negative counts and unknown versions are errors.
TEST(QorValueKindsGoldenTest, DamagedCountsLengthsAndVersionsAreErrors)
{
    struct Case {
        const char* name;
        std::string hex;
        const wchar_t* text;  // expected error text, or null for any failure
    };
    const Case cases[] = {
        {"int array with a huge count", "06 80 00 00 00 00 FF FF FF FF FF 7F 01 00 00 00", nullptr},
        {"int array with 2^32-1 elements", "06 80 00 00 00 00 FF FF FF FF FF FF", nullptr},
        {"text array with a huge count", "07 80 00 00 00 00 FF FF 00 00 00 10 00", nullptr},
        {"int array of an unknown version", "06 80 00 00 00 01 00 00", L"Unknown serialize version 1"},
        {"values array with a huge count", "34 80 00 00 00 00 FF FF FF 7F 00 00 00 00 00", nullptr},
        {"values array with a negative count", "34 80 00 00 00 00 FF FF FF FF", L"Invalid element count -1"},
        {"composite with a huge count", "07 00 00 00 00 FF FF FF 7F 00 00 00 00 00 00 00", nullptr},
        {"composite with a negative count", "07 00 00 00 00 FE FF FF FF", L"Invalid element count -2"},
        {"composite of an unknown version", "07 00 00 00 03 00 00 00 00", L"Unknown serialize version 3"},
        {"option array with a huge count", "33 80 00 00 00 01 FF FF FF 7F 00 00 00 00 00 00", nullptr},
        {"option array with a negative count", "33 80 00 00 00 01 FF FF FF FF 00 00 00 00",
         L"Invalid option count -1"},
        {"option pair of an unknown version", "03 00 00 00 00 02 00 05 00 00 00 00",
         L"Unknown serialize version 2"},
        {"option inside an array of an unknown version", "33 80 00 00 00 01 01 00 00 00 07 05 00 00 00 00 00 00 00 00",
         L"Unknown serialize version 7"},
        {"smart buffer longer than its bytes", "04 00 00 00 00 00 F0 FF FF FF 01 02 03", nullptr},
        {"smart buffer of an unknown version", "04 00 00 00 00 01 00 00 00 00", L"Unknown serialize version 1"},
        {"file of an unknown version", "06 00 00 00 00 02 00 00", L"Unknown serialize version 2"},
        {"file location of an unknown version",
         "0C 00 00 00 00 01 00 00 00 00 00 00 01 03 00 00 00 05 00 00 00", L"Unknown serialize version 1"},
        {"folder with a text longer than its bytes", "05 00 00 00 00 00 FF FE FF FF FF FF 00 00 00 10 41 00", nullptr},
        {"ID and name of an unknown version", "0B 00 00 00 00 01 07 00 00 00 00", L"Unknown serialize version 1"},
        {"composite holding a kind nobody registered", "07 00 00 00 00 02 00 00 00 77 77 00 00 00 00 00 00 00",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded = LoadValue(FromHex(c.hex));
        ASSERT_TRUE(loaded.result.IsFailed());
        if (c.text != nullptr) {
            EXPECT_STREQ(loaded.result.GetDisplayName().GetString(), c.text);
        }
    }
}

TEST(QorValueKindsGoldenTest, NestingDeeperThanTheLimitIsAnErrorNotACrash)
{
    // 500 composites, each holding the next: far beyond the depth limit.
    std::string hex;
    const int depth = 500;
    for (int i = 0; i < depth; ++i)
        hex += "07 00 00 00 00 01 00 00 00 ";
    hex += "00 00 00 00 00";  // the innermost value: null
    for (int i = 0; i < depth; ++i)
        hex += "00 00";  // each element's two empty narrow texts
    Loaded loaded = LoadValue(FromHex(hex));
    EXPECT_TRUE(loaded.result.IsFailed());

    // Within the limit the same shape reads.
    std::string shallow;
    for (int i = 0; i < 10; ++i)
        shallow += "07 00 00 00 00 01 00 00 00 ";
    shallow += "00 00 00 00 00";
    for (int i = 0; i < 10; ++i)
        shallow += "00 00";
    Loaded ok = LoadValue(FromHex(shallow));
    EXPECT_TRUE(ok.result.IsSuccess()) << ErrorText(ok.result);
}

TEST(QorValueKindsGoldenTest, RegistryBuildsEveryRegisteredKindFromItsId)
{
    struct Case {
        unsigned int id;
        const wchar_t* name;
        unsigned int builtType;
    };
    const Case cases[] = {
        {0, L"Null Value", 0},
        {0x10000, L"Simple Value", 0x10000},
        {2, L"Generic Data", 2},
        {0x8033, L"Option Array", 0x8033},
        {5, L"Folder Path", 5},
        {6, L"File Path", 6},
        {0xC, L"File Location", 0xC},
        {7, L"Composite", 7},
        {3, L"OptionPair", 3},
        {4, L"SmartBuffer", 4},
        {9, L"Log Settings", 9},
        {0xB, L"ID and Name", 0xB},
        {0x8001, L"BYTE Array", 0x8001},
        {0x8002, L"char Array", 0x8002},
        {0x8003, L"WORD Array", 0x8003},
        {0x8004, L"short int Array", 0x8004},
        {0x8005, L"DWORD Array", 0x8005},
        {0x8006, L"int Array", 0x8006},
        // 64-bit arrays keep their own type (and 8-byte elements).
        {0x800D, L"int64 Array", 0x800D},
        {0x800E, L"uint64 Array", 0x800E},
        {0x800B, L"StringA Array", 0x800B},
        {0x8007, L"StringW Array", 0x8007},
        {0x8008, L"Time Array", 0x8008},
        {0x8009, L"BOOL Array", 0x8009},
        {0x800A, L"double Array", 0x800A},
        {0x8034, L"Values Array", 0x8034},
        {0x800C, L"Time Span Array", 0x800C},
        {0x800F, L"Percent Array", 0x800F},
        {0x10001, L"BYTE", 0x10001},
        {0x10002, L"char", 0x10002},
        {0x10003, L"WORD", 0x10003},
        {0x10004, L"short", 0x10004},
        {0x10005, L"DWORD", 0x10005},
        {0x10006, L"int", 0x10006},
        {0x1000D, L"int64", 0x1000D},
        {0x1000E, L"uint64", 0x1000E},
        {0x10007, L"LPCWSTR", 0x10007},
        {0x1000B, L"LPCSTR", 0x1000B},
        {0x10008, L"CTime", 0x10008},
        {0x10009, L"bool", 0x10009},
        {0x1000A, L"double", 0x1000A},
        {0x1000C, L"CTimeSpan", 0x1000C},
        {0x1000F, L"Percent", 0x1000A},
    };
    static_assert(sizeof(cases) / sizeof(cases[0]) == 43, "the library registers 43 value types");
    CQorValueConstructor& registry = CQorValueConstructor::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        intrusive_ptr<QORVALUE_DESCRIPTION> description = registry.FindValueDescription(CQorValueType(c.id));
        ASSERT_TRUE(description);
        EXPECT_STREQ(description->GetValueName().GetString(), c.name);
        ValuePtr value = registry.ConstructValue(CQorValueType(c.id));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetFullType().GetId(), c.builtType);
        EXPECT_EQ(value->GetRefCount(), 1);
        // What the registry builds can be stored and read back by its id,
        // except the payload kinds that have nothing to store.
        CQorError stored;
        const Bytes bytes = StoreValue(*value, &stored);
        if (c.id == 2 || c.id == 4)
            continue;
        ASSERT_TRUE(stored.IsSuccess()) << ErrorText(stored);
        Loaded loaded = LoadValue(bytes);
        ASSERT_TRUE(loaded.result.IsSuccess()) << ErrorText(loaded.result);
        EXPECT_EQ(loaded.value->GetFullType().GetId(), c.builtType);
        EXPECT_EQ(loaded.consumed, bytes.size());
    }
    EXPECT_FALSE(registry.ConstructValue(CQorValueType(10u)));
    EXPECT_FALSE(registry.ConstructValue(CQorValueType(0x8035u)));
}

}  // namespace
