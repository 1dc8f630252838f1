// Socket storage paths as values: parsing, text form, equality and the
// persisted versions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "netlink/storage/qorstoragepath.h"
#include "platform/archive.h"

namespace {

CQorStoragePath* AsStorage(const std::shared_ptr<CQorPath>& path)
{
    return dynamic_cast<CQorStoragePath*>(path.get());
}

}  // namespace

TEST(StoragePath, ParsesTexts)
{
    const struct {
        const wchar_t* text;
        const wchar_t* host;
        int port;
        const wchar_t* folder;
    } cases[] = {
        {L"qor://10.1.2.3:7000/rec/day1", L"10.1.2.3", 7000, L"rec\\day1"},
        {L"qor://10.1.2.3", L"10.1.2.3", 0, L""},
        {L"qor://host", L"host", 0, L""},
        {L"qor://host:", L"host", 0, L""},
        {L"qor://host:70000/x", L"host", 0, L"x"},
        {L"qor://h:1/a\\\\b//", L"h", 1, L"a\\b"},
        {L"qor:\\\\h:2\\rec", L"h", 2, L"rec"},
        // The scheme is not compared.
        {L"abc://h:3/f", L"h", 3, L"f"},
        // A separator right after the slashes leaves it all to the address.
        {L"qor:///folder", L"/folder", 0, L""},
    };
    for (const auto& c : cases) {
        std::shared_ptr<CQorPath> path = CQorStoragePath::FromString(CString(c.text));
        ASSERT_TRUE(path) << CStringA(c.text).GetString();
        EXPECT_EQ(CQorPath::PT_BRANTIS_STORAGE, path->GetPathType());
        EXPECT_EQ(CString(c.host), AsStorage(path)->GetIP()) << CStringA(c.text).GetString();
        EXPECT_EQ(c.port, AsStorage(path)->GetPort()) << CStringA(c.text).GetString();
        EXPECT_EQ(CString(c.folder), AsStorage(path)->GetFolder()) << CStringA(c.text).GetString();
        EXPECT_EQ(10000u, AsStorage(path)->GetTimeout());
    }
    for (const wchar_t* text : {L"", L"qor:", L"qor:/x", L"/var/rec", L"C:\\rec", L"qor:/\\h"})
        EXPECT_FALSE(CQorStoragePath::FromString(CString(text))) << CStringA(text).GetString();
}

TEST(StoragePath, NormalisesItsFolder)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"", L""}, {L"/rec//day1/", L"rec\\day1"}, {L"\\\\\\a", L"a"}, {L"a\\\\\\\\b", L"a\\b"},
                 {L"///", L""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.out), CQorStoragePath::NormalizeFolder(CString(c.in)));
        EXPECT_EQ(CString(c.out), CQorStoragePath(CString(L"h"), 1, CString(c.in)).GetFolder());
    }
}

TEST(StoragePath, DisplayAndSamePath)
{
    EXPECT_EQ(CString(L"qor://h:5/a/b"), CQorStoragePath(CString(L"h"), 5, CString(L"a\\b")).Display());
    EXPECT_EQ(CString(L"qor://h:5"), CQorStoragePath(CString(L"h"), 5, CString()).Display());

    std::shared_ptr<CQorPath> a = CQorStoragePath::FromString(CString(L"qor://Host:5/Rec"));
    std::shared_ptr<CQorPath> b = CQorStoragePath::FromString(CString(L"qor://host:5/rec"));
    std::shared_ptr<CQorPath> c = CQorStoragePath::FromString(CString(L"qor://host:6/rec"));
    std::shared_ptr<CQorPath> d = std::make_shared<CQorStoragePath>(CString(L"host"), 5, CString(L"rec"), 1);
    EXPECT_TRUE(a->SamePath(b));
    EXPECT_TRUE(a->SamePath(d));  // the time-out is not compared
    EXPECT_FALSE(a->SamePath(c));
    EXPECT_FALSE(a->SamePath(nullptr));
}

namespace {

std::vector<unsigned char> Store(CQorStoragePath& path)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    {
        CArchiveBuff archive(buffer, CArchive::store);
        EXPECT_TRUE(path.SerializeQor(archive).IsSuccess());
        archive.Close();
    }
    return std::vector<unsigned char>(buffer->GetReadBuffer(0), buffer->GetReadBuffer(0) + buffer->GetUsedSize());
}

CQorError Load(CQorStoragePath& path, const std::vector<unsigned char>& bytes)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    buffer->Write(bytes.data(), static_cast<int>(bytes.size()));
    buffer->SetReadPointer(0, SMART_BUFFER_BEGIN);
    CArchiveBuff archive(buffer, CArchive::load);
    return path.SerializeQor(archive);
}

// One version's body written by hand: wide port for versions 0 to 2.
std::vector<unsigned char> Body(BYTE version, bool withFolder, bool withTimeout)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    {
        CArchiveBuff archive(buffer, CArchive::store);
        archive << version;
        archive << CString(L"srv");
        archive << static_cast<int>(4321);
        if (withFolder)
            archive << CString(L"/x//y/");
        if (withTimeout)
            archive << static_cast<DWORD>(777);
        archive.Close();
    }
    return std::vector<unsigned char>(buffer->GetReadBuffer(0), buffer->GetReadBuffer(0) + buffer->GetUsedSize());
}

}  // namespace

TEST(StoragePath, Version3StoresATwoBytePortAndReadsBackEqual)
{
    CQorStoragePath original(CString(L"h"), 0x1234, CString(L"a\\b"), 4242);
    const std::vector<unsigned char> bytes = Store(original);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(3, bytes[0]);
    // version, host "h" (archive string form), then the port's two bytes.
    const std::vector<unsigned char> wideHost = {0xFF, 0xFE, 0xFF, 0x01, 'h', 0x00};
    ASSERT_GE(bytes.size(), 1 + wideHost.size() + 2);
    EXPECT_TRUE(std::equal(wideHost.begin(), wideHost.end(), bytes.begin() + 1));
    EXPECT_EQ(0x34, bytes[1 + wideHost.size()]);
    EXPECT_EQ(0x12, bytes[2 + wideHost.size()]);

    auto loaded = CQorStoragePath::Create();
    auto* path = AsStorage(loaded);
    ASSERT_TRUE(Load(*path, bytes).IsSuccess());
    EXPECT_TRUE(loaded->SamePath(std::make_shared<CQorStoragePath>(original)));
    EXPECT_EQ(4242u, path->GetTimeout());
}

TEST(StoragePath, LoadsOlderVersions)
{
    const struct {
        BYTE version;
        bool folder;
        bool timeout;
        const wchar_t* expectFolder;
        DWORD expectTimeout;
    } cases[] = {{0, false, false, L"", 10000}, {1, true, false, L"x\\y", 10000}, {2, true, true, L"x\\y", 777}};
    for (const auto& c : cases) {
        auto loaded = CQorStoragePath::Create();
        auto* path = AsStorage(loaded);
        ASSERT_TRUE(Load(*path, Body(c.version, c.folder, c.timeout)).IsSuccess()) << int(c.version);
        EXPECT_EQ(CString(L"srv"), path->GetIP());
        EXPECT_EQ(4321, path->GetPort());
        EXPECT_EQ(CString(c.expectFolder), path->GetFolder());
        EXPECT_EQ(c.expectTimeout, path->GetTimeout());
    }
}

TEST(StoragePath, RefusesUnknownVersionsAndShortBodies)
{
    auto loaded = CQorStoragePath::Create();
    CQorError error = Load(*AsStorage(loaded), {9});
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(CString(L"Unknown serialize version 9"), error.GetDisplayName());

    std::vector<unsigned char> truncated = Body(2, true, true);
    truncated.resize(truncated.size() - 2);
    EXPECT_TRUE(Load(*AsStorage(loaded), truncated).IsFailed());
}
