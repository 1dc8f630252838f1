// Folder, file and file-location values, file locations with the CRC of a
// real file, and the payload kinds: generic data and smart buffers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "corevalues/tests/value_kinds_test_util.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluegenericdata.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/smartbuffervalue.h"
#include "platform/winerror.h"

using namespace kindtest;
using boost::intrusive_ptr;

namespace {

TEST(QorValueFileTest, FoldersAndFilesCompareWithoutCase)
{
    CQorValueFolder logs(L"C:\\Logs");
    EXPECT_EQ(logs.IsEqualValue(CQorValueFolder(L"c:\\logs")), 1);
    EXPECT_EQ(logs.IsEqualValue(CQorValueFile(L"C:\\Logs", L"", 0)), 0);
    EXPECT_EQ(logs.SupportEqualityOpertors(CQorValueType(5u)), 1);
    EXPECT_EQ(logs.SupportEqualityOpertors(QOR_TYPE_STRINGW), 0);
    EXPECT_EQ(logs.GetStringValueW(), CString(L"C:\\Logs"));
    EXPECT_EQ(logs.SetValue(CString(L"x")), 0);
    EXPECT_EQ(logs.GetIntValue(), 0);
    logs.Clear();
    EXPECT_TRUE(logs.GetFolder().IsEmpty());

    CQorValueFile a(L"a.wav", L"Wave (*.wav)|*.wav||", 1);
    EXPECT_EQ(a.IsEqualValue(CQorValueFile(L"A.WAV", L"WAVE (*.WAV)|*.WAV||", 1)), 1);
    EXPECT_EQ(a.IsEqualValue(CQorValueFile(L"a.wav", L"Wave (*.wav)|*.wav||", 0)), 0);
    EXPECT_EQ(a.IsEqualValue(CQorValueFile(L"b.wav", L"Wave (*.wav)|*.wav||", 1)), 0);
    EXPECT_EQ(a.SupportEqualityOpertors(CQorValueType(6u)), 1);
    EXPECT_EQ(a.SupportEqualityOpertors(CQorValueType(0xCu)), 0);
    a.Clear();
    EXPECT_TRUE(a.GetFilePath().IsEmpty());
    EXPECT_EQ(a.CanEditFilePath(), 1);

    intrusive_ptr<CQorValue> made = CQorValueFile::ConstructCQorValueFile();
    EXPECT_TRUE(made->GetStringValueW().IsEmpty());
    EXPECT_EQ(static_cast<CQorValueFile*>(made.get())->GetExtFilter(), CString(L"All Files (*.*)|*.*||"));
    intrusive_ptr<CQorValue> clone(made->Clone());
    EXPECT_EQ(clone->IsEqualValue(*made), 1);
}

TEST(QorValueFileTest, OldFileFormKeepsTheFlag)
{
    CQorValueFile file(L"", L"", 1);
    ASSERT_TRUE(LoadBody(file, FromHex("00 00 " + W("p") + W("f"))).IsSuccess());
    EXPECT_EQ(file.GetFilePath(), CString(L"p"));
    EXPECT_EQ(file.GetExtFilter(), CString(L"f"));
    EXPECT_EQ(file.CanEditFilePath(), 1);

    // A file-location value reads either file form.
    CQorValueFileLocation location;
    ASSERT_TRUE(
        LoadBody(location, FromHex("00 00 " + W("p") + W("f") + "00 02 00 00 00 09 00 00 00")).IsSuccess());
    EXPECT_EQ(location.GetFileLocation(), static_cast<QOR_FILE_LOCATION>(2));
    EXPECT_EQ(location.GetFileCRC(), 9u);
}

TEST(QorValueFileTest, LocationsCarryKindAndCrc)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qorvaluefile_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "check.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "123456789";
    }
    CQorFileLocation located;
    located.SetLocation(CString(path.wstring().c_str()));
    EXPECT_EQ(located.GetKind(), QOR_FILE_LOCATION_DISK);
    EXPECT_EQ(located.GetCRC(), 0xFC891918u);  // CRC-32/BZIP2 of "123456789"
    EXPECT_EQ(located.IsEmpty(), 0);
    std::filesystem::remove_all(folder);

    CQorFileLocation empty;
    empty.SetLocation(CString());
    EXPECT_EQ(empty.GetCRC(), 0u);
    EXPECT_EQ(empty.IsEmpty(), 1);

    const CQorFileLocation x(L"x.wav", static_cast<QOR_FILE_LOCATION>(2), 5);
    EXPECT_EQ(x == CQorFileLocation(L"X.WAV", static_cast<QOR_FILE_LOCATION>(2), 5), 1);
    EXPECT_EQ(x == CQorFileLocation(L"x.wav", static_cast<QOR_FILE_LOCATION>(2), 6), 0);
    EXPECT_EQ(x == CQorFileLocation(L"x.wav", QOR_FILE_LOCATION_DISK, 5), 0);
    CArray<CQorFileLocation> locations;
    EXPECT_EQ(QorFindFileLocation(locations, x), 0);
    locations.Add(CQorFileLocation(L"other", QOR_FILE_LOCATION_DISK, 0));
    locations.Add(CQorFileLocation(L"X.wav", static_cast<QOR_FILE_LOCATION>(2), 5));
    EXPECT_EQ(QorFindFileLocation(locations, x), 1);

    CQorValueFileLocation value(x, L"f", 1);
    EXPECT_EQ(value.GetStringValueW(), CString(L"x.wav"));
    EXPECT_EQ(value.GetLocation() == x, 1);
    EXPECT_EQ(value.IsEqualValue(CQorValueFileLocation(x, L"F", 1)), 1);
    EXPECT_EQ(value.IsEqualValue(CQorValueFileLocation(CQorFileLocation(L"x.wav", static_cast<QOR_FILE_LOCATION>(2), 6),
                                                       L"f", 1)),
              0);
    EXPECT_EQ(value.IsEqualValue(CQorValueFile(L"x.wav", L"f", 1)), 0);
    value.Clear();
    EXPECT_TRUE(value.GetFilePath().IsEmpty());
    EXPECT_EQ(value.GetFileLocation(), QOR_FILE_LOCATION_DISK);
    EXPECT_EQ(value.GetFileCRC(), 0u);
    EXPECT_EQ(value.GetExtFilter(), CString(L"f"));
    EXPECT_EQ(value.CanEditFilePath(), 1);
    value.SetLocation(x);
    EXPECT_EQ(value.GetFileCRC(), 5u);
}

struct Payload : CGenericData {
    explicit Payload(int v) : value(v) {}
    int value;
};

TEST(QorValuePayloadTest, GenericDataIsSharedAndNotPersistent)
{
    intrusive_ptr<Payload> payload(new Payload(1));
    CQorValueGenericData value(payload.get());
    EXPECT_EQ(payload->GetRefCount(), 2);
    CQorValueGenericData copy(value);
    EXPECT_EQ(copy.GetGenericData(), payload.get());
    EXPECT_EQ(payload->GetRefCount(), 3);
    EXPECT_EQ(value.IsEqualValue(CQorValueGenericData(new Payload(2))), 1);
    EXPECT_TRUE(value.GetStringValueW().IsEmpty());
    copy.Clear();
    EXPECT_EQ(copy.GetGenericData(), nullptr);
    EXPECT_EQ(payload->GetRefCount(), 2);

    CQorError stored;
    const Bytes bytes = StoreBody(value, &stored);
    EXPECT_EQ(stored, static_cast<LONG>(E_NOTIMPL));
    EXPECT_EQ(Hex(bytes), "00 00");
}

TEST(QorValuePayloadTest, SmartBufferValueCopiesAndReads)
{
    unsigned char bytes[] = {1, 2, 3};
    CSmartBufferPtr shared(new CSmartBuffer(1, bytes, 3));
    CSmartBufferValue value(shared);
    EXPECT_EQ(value.GetSize(), 3u);
    EXPECT_EQ(value.GetBuffer(), shared.get());
    EXPECT_EQ(value.GetSmartBuffer(), shared);

    unsigned char out[4] = {};
    EXPECT_EQ(value.CopyTo(out, 2), 2u);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(value.CopyTo(nullptr, 2), 0u);
    EXPECT_EQ(CSmartBufferValue().CopyTo(out, 2), 0u);

    // A clone has its own bytes.
    intrusive_ptr<CQorValue> clone(value.Clone());
    auto* cloned = dynamic_cast<CSmartBufferValue*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned->GetBuffer(), shared.get());
    *cloned->GetBuffer()->GetAt(0) = 9;
    EXPECT_EQ(*shared->GetAt(0), 1);

    // Reading replaces the held buffer: the one shared before keeps its bytes.
    const Bytes stored = StoreBody(value);
    EXPECT_EQ(Hex(stored), "00 00 03 00 00 00 01 02 03");
    CSmartBufferValue reader(shared);
    ASSERT_TRUE(LoadBody(reader, FromHex("00 00 02 00 00 00 0A 0B")).IsSuccess());
    EXPECT_NE(reader.GetBuffer(), shared.get());
    EXPECT_EQ(reader.GetSize(), 2u);
    EXPECT_EQ(reader.GetBuffer()->GetWritePointer(), 2);
    EXPECT_EQ(shared->GetUsedSize(), 3);
    // A short or oversized body leaves the held buffer as it was.
    CSmartBuffer* before = reader.GetBuffer();
    EXPECT_TRUE(LoadBody(reader, FromHex("00 00 05 00 00 00 0A 0B")).IsFailed());
    EXPECT_TRUE(LoadBody(reader, FromHex("00 00 FF FF FF FF 0A 0B")).IsFailed());
    EXPECT_EQ(reader.GetBuffer(), before);

    // Without a buffer there is nothing to write: two bytes, then EC_NotInit.
    CSmartBufferValue none;
    CQorError result;
    EXPECT_EQ(Hex(StoreBody(none, &result)), "00 00");
    EXPECT_EQ(result, EC_NotInit);
    // Copying a value without a buffer gives one without a buffer.
    CSmartBufferValue copy(none);
    EXPECT_EQ(copy.GetBuffer(), nullptr);
    // Assignment writes into the held (shared) buffer in place.
    CSmartBufferValue target(shared);
    CSmartBufferValue source(CSmartBufferPtr(new CSmartBuffer(1, out, 4)));
    target = source;
    EXPECT_EQ(target.GetBuffer(), shared.get());
    EXPECT_EQ(shared->GetUsedSize(), 4);
}

}  // namespace
