// Blobs and store operations of both families against the real emulators.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/textconv.h"

#include "toolbox/cloud/qorblob.h"
#include "testsupport/cloudemulators.h"

namespace {

struct AzureFamily {
    using Params = CQorAzParams;
    using Operation = CQorAzOperation;
    using Blob = CQorAzBlob;
    static bool Up() { return cloudtest::Emulators::Get().AzureUp(); }
    static std::string Why() { return cloudtest::Emulators::Get().AzureWhy(); }
    static Params Make(const CString& container, StorageOperation op, const CString& name)
    {
        Operation operation;
        operation.PutOperation(op);
        operation.PutSourceName(name);
        return Params(cloudtest::Emulators::Get().AzureConnection(container), operation);
    }
    // The blob service takes a backslash in a name for a slash.
    static CString ListedName(CString name)
    {
        name.Replace(L'\\', L'/');
        return name;
    }
    static void BreakKey(Params& p)
    {
        std::wstring& cs = p.GetStorageConnectionString();
        cs.replace(cs.find(L"AccountKey=") + 11, 4, L"AAAA");
    }
};

struct S3Family {
    using Params = CQorAwsParams;
    using Operation = CQorStorageOperation;
    using Blob = CQorAwsBlob;
    static bool Up() { return cloudtest::Emulators::Get().S3Up(); }
    static std::string Why() { return cloudtest::Emulators::Get().S3Why(); }
    static Params Make(const CString& container, StorageOperation op, const CString& name)
    {
        Operation operation;
        operation.PutOperation(op);
        operation.PutSourceName(name);
        return Params(cloudtest::Emulators::Get().S3Connection(container), operation);
    }
    static CString ListedName(const CString& name) { return name; }
    static void BreakKey(Params& p)
    {
        p.Set(KEY_AccessKey, L"UNKNOWN");
        p.Set(KEY_SecretKey, L"not-the-secret");
    }
};

template <class Family>
class CloudBlobEmulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Family::Up())
            GTEST_SKIP() << "storage emulator not available: " << Family::Why();
    }

    static std::vector<BYTE> Pattern(std::size_t size)
    {
        std::vector<BYTE> data(size);
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<BYTE>((i * 7 + i / 251) & 0xFF);
        return data;
    }

    static bool Listed(const CString& container, const CString& name)
    {
        auto params = Family::Make(container, SO_None, CString());
        CStringArray names;
        EXPECT_TRUE(GetAllBlobs(&params, names)) << params.GetErrorDescription().GetString();
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            if (names[i] == name)
                return true;
        return false;
    }
};

using Families = ::testing::Types<AzureFamily, S3Family>;
TYPED_TEST_SUITE(CloudBlobEmulatorTest, Families);

TYPED_TEST(CloudBlobEmulatorTest, WrittenBlobReadsBackWholeRangedListedAndDeleted)
{
    const CString container = L"recordings";
    const CString name = L"2024/01/call one.wav";
    const std::vector<BYTE> data = this->Pattern(3 * 1024 * 1024 + 123);

    {
        typename TypeParam::Blob blob;
        auto params = TypeParam::Make(container, SO_Upload, name);
        ASSERT_TRUE(blob.Open(&params, nullptr)) << params.GetErrorDescription().GetString();
        EXPECT_TRUE(blob.IsOpen());
        // Written in uneven pieces, one of them after a seek back.
        DWORD written = 0;
        ASSERT_TRUE(blob.Write(data.data(), 1000, &written));
        EXPECT_EQ(written, 1000u);
        ASSERT_TRUE(blob.Write(data.data() + 1000, static_cast<DWORD>(data.size() - 1000), &written));
        LONGLONG position = 0;
        ASSERT_TRUE(blob.Seek(10, 0, &position));
        EXPECT_EQ(position, 10);
        ASSERT_TRUE(blob.Write(data.data() + 10, 20, nullptr));
        LONGLONG size = 0;
        ASSERT_TRUE(blob.GetFileSize(size));
        EXPECT_EQ(size, static_cast<LONGLONG>(data.size()));
        EXPECT_TRUE(blob.AddMetadataValue(L"Attributes", L"32"));
        EXPECT_TRUE(blob.Close());
    }

    {
        typename TypeParam::Blob blob;
        auto params = TypeParam::Make(container, SO_Download, name);
        ASSERT_TRUE(blob.Open(&params, nullptr)) << params.GetErrorDescription().GetString();
        LONGLONG size = 0;
        ASSERT_TRUE(blob.GetFileSize(size));
        ASSERT_EQ(size, static_cast<LONGLONG>(data.size()));
        CString value;
        ASSERT_TRUE(blob.GetMetadataValue(L"Attributes", value));
        EXPECT_EQ(value, L"32");
        // Writing a blob opened for reading is refused with a reason.
        EXPECT_FALSE(blob.Write(data.data(), 1, nullptr));
        EXPECT_FALSE(blob.GetErrorDescription().IsEmpty());

        std::vector<BYTE> back(data.size());
        DWORD total = 0;
        for (;;) {
            DWORD read = 0;
            ASSERT_TRUE(blob.Read(back.data() + total, 700000, read));
            if (read == 0)
                break;
            total += read;
        }
        EXPECT_EQ(total, data.size());
        EXPECT_TRUE(back == data);

        // A range in the middle and one crossing the end.
        LONGLONG position = 0;
        ASSERT_TRUE(blob.Seek(2 * 1024 * 1024 + 5, 0, &position));
        std::vector<BYTE> part(100);
        DWORD read = 0;
        ASSERT_TRUE(blob.Read(part.data(), 100, read));
        ASSERT_EQ(read, 100u);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin() + 2 * 1024 * 1024 + 5));
        ASSERT_TRUE(blob.Seek(-10, 2, nullptr));
        ASSERT_TRUE(blob.Read(part.data(), 100, read));
        EXPECT_EQ(read, 10u);
        EXPECT_TRUE(std::equal(part.begin(), part.begin() + 10, data.end() - 10));
    }

    EXPECT_TRUE(this->Listed(container, name));
    auto space = TypeParam::Make(container, SO_None, CString());
    EXPECT_GE(GetSpaceUsed(&space), static_cast<LONGLONG>(data.size()));

    auto remove = TypeParam::Make(container, SO_Delete, name);
    EXPECT_TRUE(BlobOperation(&remove)) << remove.GetErrorDescription().GetString();
    EXPECT_FALSE(this->Listed(container, name));

    typename TypeParam::Blob gone;
    auto params = TypeParam::Make(container, SO_Download, name);
    EXPECT_FALSE(gone.Open(&params, nullptr));
    EXPECT_FALSE(params.GetErrorDescription().IsEmpty());
    EXPECT_FALSE(gone.IsOpen());
}

TYPED_TEST(CloudBlobEmulatorTest, OddNamesAndEmptyBlobsRoundTrip)
{
    const CString container = L"names";
    for (const wchar_t* name : {L"a\\b c+d.wav", L"Anruf \u00e9\u00fc%20&=?.wav", L"dir/x;y#z.wav"}) {
        {
            typename TypeParam::Blob blob;
            auto params = TypeParam::Make(container, SO_Upload, name);
            ASSERT_TRUE(blob.Open(&params, nullptr)) << params.GetErrorDescription().GetString();
            EXPECT_TRUE(blob.Flush());
        }
        EXPECT_TRUE(this->Listed(container, TypeParam::ListedName(name)));
        typename TypeParam::Blob blob;
        auto params = TypeParam::Make(container, SO_Download, name);
        ASSERT_TRUE(blob.Open(&params, nullptr)) << params.GetErrorDescription().GetString();
        LONGLONG size = -1;
        EXPECT_TRUE(blob.GetFileSize(size));
        EXPECT_EQ(size, 0);
        BYTE byte = 0;
        DWORD read = 5;
        EXPECT_TRUE(blob.Read(&byte, 1, read));
        EXPECT_EQ(read, 0u);
        blob.Close();
        auto remove = TypeParam::Make(container, SO_Delete, name);
        EXPECT_TRUE(BlobOperation(&remove)) << remove.GetErrorDescription().GetString();
    }
}

TYPED_TEST(CloudBlobEmulatorTest, WrongCredentialsAreRefusedWithoutShowingThem)
{
    typename TypeParam::Blob blob;
    auto params = TypeParam::Make(L"recordings", SO_Upload, L"x.wav");
    TypeParam::BreakKey(params);
    EXPECT_FALSE(blob.Open(&params, nullptr));
    const CString text = params.GetErrorDescription();
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(text.Find(L"not-the-secret"), -1);
    EXPECT_EQ(text.Find(cloudtest::kAzuriteKey + 4), -1);

    auto space = TypeParam::Make(L"recordings", SO_None, CString());
    TypeParam::BreakKey(space);
    EXPECT_EQ(GetSpaceUsed(&space), -1);
    EXPECT_FALSE(space.GetErrorDescription().IsEmpty());
}

// An account SAS for the emulator's account, signed with its key, as the
// storage account's owner would hand it out.
std::wstring AccountSas()
{
    const std::string account = platform::WideToUtf8(cloudtest::kAzuriteAccount);
    const std::string keyText = platform::WideToUtf8(cloudtest::kAzuriteKey);
    std::vector<unsigned char> key(keyText.size());
    const int keyLength = EVP_DecodeBlock(key.data(), reinterpret_cast<const unsigned char*>(keyText.data()),
                                          static_cast<int>(keyText.size()));
    key.resize(static_cast<std::size_t>(keyLength) - 2);  // the key text ends in "=="
    const std::string version = "2018-11-09", services = "b", types = "sco", permissions = "rwdlac",
                      expiry = "2099-01-01T00:00:00Z";
    const std::string toSign = account + "\n" + permissions + "\n" + services + "\n" + types + "\n\n" + expiry +
                               "\n\n\n" + version + "\n";
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(toSign.data()),
         toSign.size(), mac, &macLength);
    std::string signature(4 * ((macLength + 2) / 3) + 1, '\0');
    signature.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(signature.data()), mac, static_cast<int>(macLength))));
    std::string encoded;
    for (char c : signature) {
        if (c == '+')
            encoded += "%2B";
        else if (c == '/')
            encoded += "%2F";
        else if (c == '=')
            encoded += "%3D";
        else
            encoded += c;
    }
    return platform::Utf8ToWide("sv=" + version + "&ss=" + services + "&srt=" + types + "&sp=" + permissions +
                                "&se=" + expiry + "&sig=" + encoded);
}

TEST(CloudBlobAzureSasTest, BlobsThroughASharedAccessSignature)
{
    if (!cloudtest::Emulators::Get().AzureUp())
        GTEST_SKIP() << "storage emulator not available: " << cloudtest::Emulators::Get().AzureWhy();
    const std::wstring endpoint = cloudtest::Emulators::Get()
                                      .AzureConnection(L"x")
                                      .GetAppSettings()
                                      .at(KEY_AZ_StorageConnectionString);
    const std::size_t at = endpoint.find(L"BlobEndpoint=");
    const std::wstring blobEndpoint = endpoint.substr(at, endpoint.find(L';', at) - at);
    const std::wstring sas = AccountSas();
    CQorAzConnection connection;
    connection.PutContainerName(L"shared");
    connection.PutStorageConnectionString(blobEndpoint + L";SharedAccessSignature=" + sas);

    CQorAzOperation upload;
    upload.PutOperation(SO_Upload);
    upload.PutSourceName(L"sas.wav");
    {
        CQorAzBlob blob;
        CQorAzParams params(connection, upload);
        ASSERT_TRUE(blob.Open(&params, nullptr)) << params.GetErrorDescription().GetString();
        ASSERT_TRUE(blob.Write("signed", 6, nullptr));
        ASSERT_TRUE(blob.Flush()) << blob.GetErrorDescription().GetString();
    }
    CQorAzOperation download = upload;
    download.PutOperation(SO_Download);
    CQorAzBlob blob;
    CQorAzParams params(connection, download);
    ASSERT_TRUE(blob.Open(&params, nullptr)) << params.GetErrorDescription().GetString();
    char text[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(blob.Read(reinterpret_cast<BYTE*>(text), 8, read));
    EXPECT_EQ(std::string(text, read), "signed");

    CQorAzParams list(connection, CQorAzOperation());
    CStringArray names;
    ASSERT_TRUE(GetAllBlobs(&list, names)) << list.GetErrorDescription().GetString();
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], CString(L"sas.wav"));

    // A signature that does not match is refused, and the text of the
    // refusal does not carry the signature.
    std::wstring forged = sas;
    forged.replace(forged.find(L"sig=") + 4, 3, L"AAA");
    connection.PutStorageConnectionString(blobEndpoint + L";SharedAccessSignature=" + forged);
    CQorAzOperation remove;
    remove.PutOperation(SO_Delete);
    remove.PutSourceName(L"sas.wav");
    CQorAzParams refused(connection, remove);
    EXPECT_FALSE(BlobOperation(&refused));
    EXPECT_FALSE(refused.GetErrorDescription().IsEmpty());
    EXPECT_EQ(refused.GetErrorDescription().Find(CString(forged.substr(forged.find(L"sig=") + 4, 12))), -1);

    connection.PutStorageConnectionString(blobEndpoint + L";SharedAccessSignature=" + sas);
    CQorAzParams deleted(connection, remove);
    EXPECT_TRUE(BlobOperation(&deleted)) << deleted.GetErrorDescription().GetString();
}

}  // namespace
