// Blobs and one-shot store operations over engine doubles registered in
// place of the REST engines: what toolbox passes to the engine, and how it
// turns the engine's answers into TRUE/FALSE and error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/cloud/qorblob.h"

namespace {

// What the doubles saw, and how they answer.
struct Script {
    std::vector<std::wstring> calls;
    std::vector<std::pair<std::wstring, std::wstring>> settings;
    LONG openResult = 0;
    CString openError;
    HRESULT failWith = S_OK;  // returned by ReadBlob, RunOperation and AddSetting when set
    std::vector<CString> blobs;
    LONGLONG spaceUsed = 0;
    CString sourceSeen;
    CString operationSeen;
};

Script g_script;

template <class TParams>
class CFakeOperations final : public IQorStorageOperationsT<TParams>
{
public:
    HRESULT RunOperation(TParams* params, LONG* result) override
    {
        g_script.calls.push_back(L"RunOperation");
        params->get_SourceName(&g_script.sourceSeen);
        params->get_Operation(&g_script.operationSeen);
        if (FAILED(g_script.failWith))
            return g_script.failWith;
        *result = 0;
        return S_OK;
    }
    HRESULT QuerySpaceUsed(TParams*, LONGLONG* bytes) override
    {
        *bytes = g_script.spaceUsed;
        return S_OK;
    }
    HRESULT ListBlobs(TParams*, std::vector<CString>* names, LONG*) override
    {
        *names = g_script.blobs;
        return S_OK;
    }
    HRESULT AddSetting(const CString& key, const CString& value) override
    {
        g_script.settings.emplace_back(key.GetStdString(), value.GetStdString());
        return S_OK;
    }
};

template <class TParams>
class CFakeBlob final : public IQorStorageBlobT<TParams>
{
public:
    HRESULT OpenBlob(TParams* params, LONG* result) override
    {
        g_script.calls.push_back(L"OpenBlob");
        m_params = params;
        if (!g_script.openError.IsEmpty())
            params->put_ErrorDescription(g_script.openError);
        *result = g_script.openResult;
        return S_OK;
    }
    HRESULT CloseBlob() override
    {
        g_script.calls.push_back(L"CloseBlob");
        return S_OK;
    }
    HRESULT FlushBlob(VARIANT_BOOL* ok) override { return Yes(ok); }
    HRESULT IsBlobOpen(VARIANT_BOOL* ok) override { return Yes(ok); }
    HRESULT SeekBlob(LONGLONG distance, LONG, LONGLONG* position, VARIANT_BOOL* ok) override
    {
        g_script.calls.push_back(L"SeekBlob");
        *position = distance;
        return Yes(ok);
    }
    HRESULT GetBlobPosition(LONGLONG* position, VARIANT_BOOL* ok) override
    {
        *position = 5;
        return Yes(ok);
    }
    HRESULT GetBlobSize(LONGLONG*, VARIANT_BOOL* ok) override
    {
        // Answers "no" and leaves the size alone.
        *ok = QOR_VARIANT_FALSE;
        return S_OK;
    }
    HRESULT ReadBlob(LONG count, std::vector<BYTE>* data, LONG* read, VARIANT_BOOL* ok) override
    {
        if (FAILED(g_script.failWith))
            return g_script.failWith;
        // Claims more than asked: toolbox copies no more than the count.
        data->assign(static_cast<std::size_t>(count) + 4, 0xAB);
        *read = count + 4;
        return Yes(ok);
    }
    HRESULT WriteBlob(const std::vector<BYTE>&, LONG length, LONG* written, VARIANT_BOOL* ok) override
    {
        *written = length;
        // Only 1 is not a COM true.
        *ok = 1;
        return S_OK;
    }
    HRESULT AddSetting(const CString& key, const CString& value) override
    {
        g_script.settings.emplace_back(key.GetStdString(), value.GetStdString());
        return S_OK;
    }
    HRESULT AddMetadata(const CString&, const CString&, VARIANT_BOOL* ok) override
    {
        // The engine may explain itself at any time.
        m_params->put_ErrorDescription(L"metadata refused");
        *ok = QOR_VARIANT_FALSE;
        return S_OK;
    }
    HRESULT GetMetadata(const CString&, CString* value, VARIANT_BOOL* ok) override
    {
        *value = L"from engine";
        return Yes(ok);
    }

private:
    static HRESULT Yes(VARIANT_BOOL* ok)
    {
        *ok = QOR_VARIANT_TRUE;
        return S_OK;
    }
    TParams* m_params = nullptr;
};

class QorBlobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_aws = GetRegisteredAwsEngine();
        m_az = GetRegisteredAzEngine();
        g_script = Script();
        QorAzEngineClass az;
        az.createOperations = [] { return std::make_unique<CFakeOperations<IQorAzStorageParams>>(); };
        az.createBlob = [] { return std::make_unique<CFakeBlob<IQorAzStorageParams>>(); };
        RegisterAzEngine(az);
        QorAwsEngineClass aws;
        aws.createOperations = [] { return std::make_unique<CFakeOperations<IQorAwsStorageParams>>(); };
        aws.createBlob = [] { return std::make_unique<CFakeBlob<IQorAwsStorageParams>>(); };
        RegisterAwsEngine(aws);
    }
    void TearDown() override
    {
        RegisterAwsEngine(m_aws);
        RegisterAzEngine(m_az);
    }

    static CQorAzParams AzParams(StorageOperation op, const CString& name)
    {
        CQorAzConnection connection;
        connection.PutContainerName(L"c");
        connection.PutAccountName(L"acct");
        CQorAzOperation operation;
        operation.PutOperation(op);
        operation.PutSourceName(name);
        return CQorAzParams(connection, operation);
    }

    QorAwsEngineClass m_aws;
    QorAzEngineClass m_az;
};

TEST_F(QorBlobTest, WithoutAnEngineCallsFailWithAnErrorText)
{
    RegisterAzEngine(QorAzEngineClass());
    EXPECT_FALSE(IsAzEngineAvailable());
    EXPECT_TRUE(IsAwsEngineAvailable());
    CQorAzParams params = AzParams(SO_Delete, L"x");
    EXPECT_FALSE(BlobOperation(&params));
    const std::wstring text = params.GetErrorDescription().GetStdString();
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(0, 2), L"<<");
    EXPECT_EQ(text.substr(text.size() - 2), L">>");
    EXPECT_EQ(GetSpaceUsed(&params), -1);
    CQorAzBlob blob;
    EXPECT_FALSE(blob.Open(&params, nullptr));
    EXPECT_EQ(params.GetErrorDescription(), CString(L"<<Class not registered>>"));
}

TEST_F(QorBlobTest, ErrorTextsOfCodes)
{
    EXPECT_EQ(QorComErrorText(static_cast<HRESULT>(0x80040201)), CString(L"<<IDispatch error #1>>"));
    EXPECT_EQ(QorComErrorText(static_cast<HRESULT>(0x8004FFFF)), CString(L"<<IDispatch error #65023>>"));
    EXPECT_EQ(QorComErrorText(static_cast<HRESULT>(0x80050001)), CString(L"<<Unknown error 0x80050001>>"));
    // A code with a system text carries that text without its line break.
    const CString known = QorComErrorText(E_INVALIDARG);
    EXPECT_EQ(known.Find(L"<<"), 0);
    EXPECT_EQ(known.Find(L"\n"), -1);
    EXPECT_EQ(known.Find(L"Unknown error"), -1);
}

TEST_F(QorBlobTest, DeleteAsksTheEngineForThatBlob)
{
    CQorAzParams params = AzParams(SO_Delete, L"a\\b.wav");
    QorStorageSettings extra{{L"Region", L"north"}};
    EXPECT_TRUE(BlobOperation(&params, nullptr, &extra));
    EXPECT_EQ(g_script.sourceSeen, CString(L"a\\b.wav"));
    EXPECT_EQ(g_script.operationSeen, CString(L"delete"));
    // The record's own settings first, then the extra map.
    ASSERT_EQ(g_script.settings.size(), 2u);
    EXPECT_EQ(g_script.settings[0].first, L"AccountName");
    EXPECT_EQ(g_script.settings[1].first, L"Region");

    g_script.failWith = static_cast<HRESULT>(0x80040203);
    EXPECT_FALSE(BlobOperation(&params));
    EXPECT_EQ(params.GetErrorDescription(), CString(L"<<IDispatch error #3>>"));
}

TEST_F(QorBlobTest, ListAppendsAndSpaceIsTheEnginesCount)
{
    g_script.blobs = {L"x.wav", L"y.wav"};
    g_script.spaceUsed = 1234567;
    CQorAwsParams params;
    CStringArray names;
    names.Add(L"first");
    names.Add(L"second");
    ASSERT_TRUE(GetAllBlobs(&params, names));
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names[1], CString(L"second"));
    EXPECT_EQ(names[2], CString(L"x.wav"));
    EXPECT_EQ(names[3], CString(L"y.wav"));
    EXPECT_EQ(GetSpaceUsed(&params), 1234567);
}

TEST_F(QorBlobTest, RefusedOpenKeepsTheEnginesTextAndClosesTheBlob)
{
    g_script.openResult = 3;
    g_script.openError = L"container is sealed";
    CQorAzParams params = AzParams(SO_Upload, L"a.wav");
    CQorAzBlob blob;
    EXPECT_FALSE(blob.Open(&params, nullptr));
    EXPECT_EQ(params.GetErrorDescription(), CString(L"container is sealed"));
    ASSERT_FALSE(g_script.calls.empty());
    EXPECT_EQ(g_script.calls.back(), L"CloseBlob");
    EXPECT_FALSE(blob.IsOpen());
}

TEST_F(QorBlobTest, BlobCallsBeforeAndAfterOpen)
{
    CQorAwsBlob blob;
    LONGLONG size = 0;
    EXPECT_FALSE(blob.GetFileSize(size));
    EXPECT_EQ(size, 0x7FFFFFFFFFFFFFFFLL);
    EXPECT_TRUE(blob.Close());
    EXPECT_TRUE(blob.GetErrorDescription().IsEmpty());

    CQorAwsParams params;
    params.PutOperation(SO_Download);
    ASSERT_TRUE(blob.Open(&params, nullptr));
    EXPECT_TRUE(blob.IsOpen());
    EXPECT_TRUE(blob.Seek(42, 0, nullptr));
    EXPECT_EQ(g_script.calls.back(), L"SeekBlob");
    LONGLONG position = 0;
    EXPECT_TRUE(blob.SetFilePointer(7, 0, &position));
    EXPECT_EQ(position, 7);
    EXPECT_FALSE(blob.GetFileSize(size));
    EXPECT_EQ(size, 0x7FFFFFFFFFFFFFFFLL);

    BYTE buffer[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(blob.Read(buffer, 4, read));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(buffer[3], 0xAB);
    EXPECT_EQ(buffer[4], 0);

    DWORD written = 0;
    EXPECT_FALSE(blob.Write("abc", 3, &written));
    EXPECT_EQ(written, 3u);

    CString value = L"before";
    EXPECT_TRUE(blob.GetMetadataValue(L"k", value));
    EXPECT_EQ(value, CString(L"from engine"));
    EXPECT_FALSE(blob.AddMetadataValue(L"k", L"v"));
    EXPECT_EQ(blob.GetErrorDescription(), CString(L"metadata refused"));

    // An engine failure is a FALSE with its text, never an exception.
    g_script.failWith = static_cast<HRESULT>(0x80040210);
    EXPECT_FALSE(blob.Read(buffer, 4, read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(blob.GetErrorDescription(), CString(L"<<IDispatch error #16>>"));
}

TEST_F(QorBlobTest, ParameterObjectMapsTextsAndBooleans)
{
    // The parameter object is reached through an engine double that keeps it.
    static IQorAzStorageParams* seen = nullptr;
    class CKeeping final : public IQorStorageOperationsT<IQorAzStorageParams>
    {
    public:
        HRESULT RunOperation(IQorAzStorageParams* p, LONG* result) override
        {
            seen = p;
            VARIANT_BOOL lower = 0;
            p->get_LowerCase(&lower);
            EXPECT_EQ(lower, QOR_VARIANT_TRUE);
            p->put_LowerCase(1);  // not -1: false
            p->get_LowerCase(&lower);
            EXPECT_EQ(lower, QOR_VARIANT_FALSE);
            VARIANT_BOOL encrypted = 0;
            p->get_UseEncryption(&encrypted);  // the stored flag, not the effective one
            EXPECT_EQ(encrypted, QOR_VARIANT_TRUE);
            p->put_Operation(L"UPLOAD");
            CString op;
            p->get_Operation(&op);
            EXPECT_EQ(op, CString(L"upload"));
            p->put_Operation(L"move");
            p->get_Operation(&op);
            EXPECT_EQ(op, CString());
            p->put_ErrorDescription(L"engine says no");
            *result = 1;
            return S_OK;
        }
        HRESULT QuerySpaceUsed(IQorAzStorageParams*, LONGLONG*) override { return E_NOTIMPL; }
        HRESULT ListBlobs(IQorAzStorageParams*, std::vector<CString>*, LONG*) override { return E_NOTIMPL; }
        HRESULT AddSetting(const CString&, const CString&) override { return S_OK; }
    };
    QorAzEngineClass az;
    az.createOperations = [] { return std::make_unique<CKeeping>(); };
    RegisterAzEngine(az);

    CQorAzParams params = AzParams(SO_Delete, L"x");
    params.PutUseEncryption(true);
    params.PutEncryptionMode(EM_Never);
    EXPECT_FALSE(BlobOperation(&params));
    EXPECT_NE(seen, nullptr);
    // The engine's own text reaches the caller unchanged.
    EXPECT_EQ(params.GetErrorDescription(), CString(L"engine says no"));
    // The caller's record is not changed by the engine's puts.
    EXPECT_TRUE(params.GetLowerCase());
    EXPECT_EQ(params.GetOperation(), SO_Delete);
}

TEST_F(QorBlobTest, SinkHearsTheEnginesNotifications)
{
    struct Sink : IQorStorageSinkEvents {
        std::vector<std::wstring> heard;
        void OnStorageEvent1(const CString& t) override { heard.push_back(L"1:" + t.GetStdString()); }
        void OnStorageEvent2(const CString& t) override { heard.push_back(L"2:" + t.GetStdString()); }
    } sink;
    class CNotifying final : public IQorStorageOperationsT<IQorAwsStorageParams>
    {
    public:
        HRESULT RunOperation(IQorAwsStorageParams* p, LONG* result) override
        {
            p->Notify1(L"start");
            p->Notify2(L"done");
            *result = 0;
            return S_OK;
        }
        HRESULT QuerySpaceUsed(IQorAwsStorageParams*, LONGLONG*) override { return E_NOTIMPL; }
        HRESULT ListBlobs(IQorAwsStorageParams*, std::vector<CString>*, LONG*) override { return E_NOTIMPL; }
        HRESULT AddSetting(const CString&, const CString&) override { return S_OK; }
    };
    QorAwsEngineClass aws;
    aws.createOperations = [] { return std::make_unique<CNotifying>(); };
    RegisterAwsEngine(aws);
    CQorAwsParams params;
    EXPECT_TRUE(BlobOperation(&params, &sink));
    EXPECT_EQ(sink.heard, (std::vector<std::wstring>{L"1:start", L"2:done"}));
    EXPECT_TRUE(BlobOperation(&params, nullptr));  // without a sink: nothing to tell
    // A failing engine call: -1, with the code's text.
    EXPECT_EQ(GetSpaceUsed(&params), -1);
    EXPECT_EQ(params.GetErrorDescription().Find(L"<<"), 0);
}

TEST(QorBlobRestEngine, KeyVaultEncryptionIsNotAvailable)
{
    // The REST engines that toolbox registers when it loads.
    ASSERT_TRUE(IsAzEngineAvailable());
    CQorAzConnection connection;
    connection.PutContainerName(L"c");
    connection.PutStorageConnectionString(
        L"DefaultEndpointsProtocol=http;AccountName=a;AccountKey=AAAA;BlobEndpoint=http://127.0.0.1:9/a");
    connection.PutUseEncryption(true);
    CQorAzParams params(connection, CQorAzOperation());
    params.PutOperation(SO_Upload);
    params.PutSourceName(L"x.wav");
    CQorAzBlob blob;
    EXPECT_FALSE(blob.Open(&params, nullptr));
    EXPECT_EQ(params.GetErrorDescription(), CString(L"Key Vault encryption is not available on this platform"));
}

TEST(QorBlobRestEngine, MissingSettingsAreExplainedWithoutCredentials)
{
    CQorAwsParams params;
    params.PutContainerName(L"c");
    params.Set(KEY_SecretKey, L"hidden-secret");
    params.PutOperation(SO_Delete);
    params.PutSourceName(L"x");
    EXPECT_FALSE(BlobOperation(&params));
    EXPECT_EQ(params.GetErrorDescription(), CString(L"The S3 access key or secret key is missing"));

    // An unreachable store: the reason, not the request.
    params.Set(KEY_AccessKey, L"id");
    params.Set(KEY_ServiceURL, L"http://127.0.0.1:9");
    params.Set(KEY_ForcePathStyle, L"1");
    EXPECT_FALSE(BlobOperation(&params));
    const CString text = params.GetErrorDescription();
    EXPECT_NE(text.Find(L"could not be reached"), -1) << text.GetString();
    EXPECT_EQ(text.Find(L"hidden-secret"), -1);
}

}  // namespace
