// The update protocol: version negotiation, templates, builders, field
// readers and the golden bytes of the messages.
#include <gtest/gtest.h>

#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/filemodulesender.h"
#include "autoupdate/common/launchmodule.h"
#include "autoupdate/tests/autoupdate_test_util.h"
#include "corevalues/values/qorvaluesimple.h"
#include "netlink/protocol/packetcacher.h"

namespace {

using updtest::Bytes;
using updtest::Hex;

using MessagePtr = boost::intrusive_ptr<CSockMessage>;

Bytes BodyOf(CSockMessage* message)
{
    CPacketCacher writer;
    writer.WriteBag(message);
    const CSmartBuffer& buffer = *writer.GetBuffer();
    return Bytes(buffer.GetReadBuffer(0), buffer.GetReadBuffer(0) + buffer.GetUsedSize());
}

// Reads a body through the protocol's receive templates, as a connection
// does; null when it cannot be read.
MessagePtr ReadBody(CApplicationProtocol* protocol, const Bytes& body)
{
    CPacketData data;
    data.GetCacher()->AddNewPacket(body.data(), static_cast<int>(body.size()));
    MessagePtr message;
    if (!data.ReadData(protocol, message))
        return nullptr;
    return message;
}

boost::intrusive_ptr<CApplicationProtocol> Manager() { return new CApplicationProtocol(nullptr, 0); }
boost::intrusive_ptr<CApplicationProtocol> Client() { return new CApplicationProtocol(nullptr, 1); }

}  // namespace

TEST(UpdateProtocol, VersionNegotiation)
{
    const struct {
        int client;
        int peer;
        int remote;
        int internal;
    } cases[] = {
        {1, 5, 1, 1},    // client meeting a client
        {0, -5, 1, 1},   // manager meeting a manager
        {0, 7, 7, 5},    // a newer client
        {0, 4, 1, 1},    // a client below 5 counts as version 1
        {1, -5, 5, 5},   // client meeting a manager
        {1, -9, 9, 5},
    };
    for (const auto& c : cases) {
        boost::intrusive_ptr<CApplicationProtocol> protocol(new CApplicationProtocol(nullptr, c.client));
        EXPECT_EQ(protocol->AcceptRemoteVersion(c.peer), 1);
        EXPECT_EQ(protocol->GetRemoteVersion(), c.remote) << c.client << " " << c.peer;
        EXPECT_EQ(protocol->GetInternalVersion(), c.internal);
    }
    EXPECT_EQ(Client()->GetVersion(), 5u);
    EXPECT_EQ(Manager()->GetVersion(), static_cast<UINT>(-5));
    EXPECT_EQ(CApplicationProtocol::GetInternalVersion(nullptr), 1);
}

TEST(UpdateProtocol, UpdateRequestsRaiseTheRemoteVersionBelowFive)
{
    boost::intrusive_ptr<CApplicationProtocol> manager = Manager();
    manager->UpdateRemoteVersion(GetUpdateRequestVersion(SOCK_MSG_APP_REQUEST_UPDATE_V3));
    EXPECT_EQ(manager->GetRemoteVersion(), 3);
    boost::intrusive_ptr<CApplicationProtocol> old = Manager();
    old->UpdateRemoteVersion(GetUpdateRequestVersion(SOCK_MSG_APP_REQUEST_UPDATE_V1));
    EXPECT_EQ(old->GetRemoteVersion(), 1);
    boost::intrusive_ptr<CApplicationProtocol> current = Manager();
    current->AcceptRemoteVersion(5);
    current->UpdateRemoteVersion(GetUpdateRequestVersion(SOCK_MSG_APP_REQUEST_UPDATE_V2));
    EXPECT_EQ(current->GetRemoteVersion(), 5);
    EXPECT_EQ(GetUpdateRequestVersion(12), 2);
    EXPECT_EQ(GetUpdateRequestVersion(33), 4);
    EXPECT_EQ(GetUpdateRequestVersion(34), 5);
    EXPECT_EQ(GetUpdateRequestVersion(99), 1);
}

TEST(UpdateProtocol, TemplatesFollowVersionAndMinorVersion)
{
    boost::intrusive_ptr<CApplicationProtocol> manager = Manager();
    EXPECT_EQ(manager->CreateProtocolMessage(35), nullptr);
    EXPECT_EQ(CApplicationProtocol::GetCmdMessage(35, 5, 1), nullptr);
    const struct {
        UINT id;
        int version;
        int fields;
    } shapes[] = {
        {0, 1, 3},  {2, 1, 1},  {2, 2, 2},   {3, 5, 3},  {5, 1, 4},   {6, 1, 4},  {7, 5, 7},
        {9, 4, 2},  {9, 5, 3},  {10, 5, 0},  {13, 1, 7}, {14, 1, 1},  {15, 1, 2}, {16, 1, 3},
        {22, 1, 6}, {23, 1, 4}, {28, 1, 3},  {30, 1, 2}, {31, 1, 3},  {32, 1, 0}, {33, 1, 7},
        {34, 5, 10}, {34, 1, 10},
    };
    for (const auto& s : shapes) {
        MessagePtr message(CApplicationProtocol::GetCmdMessage(s.id, s.version, 1));
        ASSERT_TRUE(message) << s.id;
        EXPECT_EQ(message->GetMsgID(), s.id);
        EXPECT_EQ(message->GetNrProperties() - 1, s.fields) << s.id << " v" << s.version;
    }
    // Field 3 of the launch response: a bool at minor version 0, a DWORD from 1.
    MessagePtr minor0(CApplicationProtocol::GetCmdMessage(23, 5, 0));
    MessagePtr minor1(CApplicationProtocol::GetCmdMessage(23, 5, 1));
    EXPECT_EQ(GetFieldSimpleType(minor0.get(), 3), QORVALUE_SIMPLE_BOOL);
    EXPECT_EQ(GetFieldSimpleType(minor1.get(), 3), QORVALUE_SIMPLE_DWORD);
    MessagePtr request(CApplicationProtocol::GetCmdMessage(34, 5, 1));
    int version = 0;
    EXPECT_EQ(ExtractInt(request.get(), 9, version), 1);
    EXPECT_EQ(version, 5);
}

TEST(UpdateProtocol, ExtraDataBlock)
{
    boost::intrusive_ptr<CApplicationProtocol> client = Client();
    boost::intrusive_ptr<CSmartBuffer> block;
    ASSERT_TRUE(client->OnGetExtraData(block, nullptr));
    EXPECT_EQ(Bytes(block->GetReadBuffer(0), block->GetReadBuffer(0) + block->GetUsedSize()),
              Hex("00 01000000 00"));
    client->SetIsHelper(true);
    ASSERT_TRUE(client->OnGetExtraData(block, nullptr));
    EXPECT_EQ(Bytes(block->GetReadBuffer(0), block->GetReadBuffer(0) + block->GetUsedSize()),
              Hex("00 01000000 01"));

    boost::intrusive_ptr<CApplicationProtocol> manager = Manager();
    EXPECT_TRUE(manager->OnReceiveExtraData(block, nullptr));
    EXPECT_TRUE(manager->IsHelper());
    EXPECT_EQ(manager->GetMinorVersion(), 1);
    const Bytes unknown = Hex("01 01000000 01");
    boost::intrusive_ptr<CSmartBuffer> other(new CSmartBuffer(64));
    other->GetBufferForWrite(0, 6);
    std::copy(unknown.begin(), unknown.end(), other->GetAt(0));
    EXPECT_TRUE(manager->OnReceiveExtraData(other, nullptr));
    EXPECT_FALSE(manager->IsHelper());
    EXPECT_EQ(manager->GetMinorVersion(), 0);
    EXPECT_FALSE(manager->OnReceiveExtraData(nullptr, nullptr));
    EXPECT_EQ(manager->GetMinorVersion(), 0);
    // A shared second owner, not a copy.
    std::shared_ptr<CUpdaterExtraData> extra = client->GetExtraData();
    extra->m_dwMinorVersion = 3;
    EXPECT_EQ(client->GetMinorVersion(), 3);
}

TEST(UpdateProtocol, FieldReaders)
{
    MessagePtr message(CApplicationProtocol::GetCmdMessage(SOCK_MSG_FILE_CRC_RESPONSE, 5, 1));
    ASSERT_EQ(SetFieldString(message.get(), 1, L"C:\\x"), 1);
    ASSERT_EQ(SetFieldDWORD(message.get(), 3, 7), 1);
    EXPECT_EQ(SetFieldDWORD(message.get(), 1, 7), 0);
    CString text = L"keep";
    EXPECT_EQ(ExtractString(message.get(), 3, text), 0);
    EXPECT_EQ(text, CString(L"keep"));
    int number = -1;
    EXPECT_EQ(ExtractInt(message.get(), 1, number), 0);
    EXPECT_EQ(number, -1);
    bool flag = false;
    EXPECT_EQ(ExtractBool(message.get(), 3, flag), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(ExtractString(message.get(), 1, text), 1);
    EXPECT_EQ(text, CString(L"C:\\x"));
    EXPECT_EQ(ExtractString(message.get(), 9, text), 0);
    EXPECT_EQ(ExtractString(nullptr, 1, text), 0);
    DWORD value = 0;
    MessagePtr end(CApplicationProtocol::GetCmdMessage(SOCK_MSG_UPDATE_END, 5, 1));
    EXPECT_EQ(ExtractDWORD(end.get(), 1, value), 1);
    EXPECT_EQ(value, 1u);
}

TEST(UpdateProtocol, GoldenBytes)
{
    MessagePtr unknown(CApplicationProtocol::GetUnknownMessage(5));
    EXPECT_EQ(BodyOf(unknown.get()), Hex("0E000000 05000000"));
    MessagePtr result5(CApplicationProtocol::GetCmdMessage(SOCK_MSG_LAUNCH_MODULE_RESULT, 5, 1));
    EXPECT_EQ(BodyOf(result5.get()), Hex("02000000 01000000 00000000"));
    MessagePtr result1(CApplicationProtocol::GetCmdMessage(SOCK_MSG_LAUNCH_MODULE_RESULT, 1, 1));
    EXPECT_EQ(BodyOf(result1.get()), Hex("02000000 01000000"));
    MessagePtr error(CApplicationProtocol::GetErrorMessage(7, CStringA("bad")));
    EXPECT_EQ(BodyOf(error.get()), Hex("0F000000 07000000 03000000 626164"));

    MessagePtr v1(CApplicationProtocol::GetCmdMessage(SOCK_MSG_APP_REQUEST_UPDATE_V1, 1, 1));
    SetFieldString(v1.get(), 1, L"Sup");
    SetFieldString(v1.get(), 2, L"1.2");
    SetFieldInt(v1.get(), 3, 11212);
    EXPECT_EQ(BodyOf(v1.get()), Hex("00000000 03000000 537570 03000000 3100 2E00 3200 CC2B0000"));

    MessagePtr request(CApplicationProtocol::GetCmdMessage(SOCK_MSG_APP_REQUEST_UPDATE, 5, 1));
    SetFieldString(request.get(), 1, L"A");
    boost::intrusive_ptr<CApplicationProtocol> client = Client();
    boost::intrusive_ptr<CSmartBuffer> block;
    client->OnGetExtraData(block, nullptr);
    SetFieldBuffer(request.get(), 10, block);
    EXPECT_EQ(BodyOf(request.get()), Hex("22000000 01000000 41 00000000 00000000 00000000 00000000 00000000 00000000"
                                         "00000000 05000000 06000000 00 01000000 00"));

    MessagePtr end(CApplicationProtocol::GetCmdMessage(SOCK_MSG_UPDATE_END, 5, 1));
    SetFieldBool(end.get(), 3, true);
    EXPECT_EQ(BodyOf(end.get()), Hex("09000000 01000000 00000000 01000000"));

    boost::intrusive_ptr<CLaunchModule> launch(new CLaunchModule(1, L"l"));
    launch->SetModulePath(L"P");
    launch->SetModuleFile(L"F");
    launch->SetCMD(L"-c");
    MessagePtr run(CApplicationProtocol::GetCmdMessage(launch));
    EXPECT_EQ(BodyOf(run.get()), Hex("16000000 01000000 50 01000000 46 02000000 2D63 00000000 FFFFFFFF 00000000"));
}

TEST(UpdateProtocol, ReceivedMessagesRoundTripAtEachVersion)
{
    for (int version = 1; version <= 5; ++version) {
        boost::intrusive_ptr<CApplicationProtocol> client = Client();
        client->AcceptRemoteVersion(-5);
        boost::intrusive_ptr<CApplicationProtocol> manager = Manager();
        manager->AcceptRemoteVersion(5);
        manager->UpdateRemoteVersion(version);
        if (version < 5) {
            manager = Manager();
            manager->UpdateRemoteVersion(version);
            client = Client();
            client->UpdateRemoteVersion(version);
        }
        ASSERT_EQ(manager->GetInternalVersion(), version);
        MessagePtr sent(CApplicationProtocol::GetCmdMessage(SOCK_MSG_FILE_CHUNK_RESULT, version, 1));
        SetFieldBool(sent.get(), 1, false);
        SetFieldString(sent.get(), 2, L"disk full");
        MessagePtr got = ReadBody(manager.get(), BodyOf(sent.get()));
        ASSERT_TRUE(got) << version;
        bool success = true;
        EXPECT_EQ(ExtractBool(got.get(), 1, success), 1);
        EXPECT_FALSE(success);
        CString text;
        EXPECT_EQ(ExtractString(got.get(), 2, text), version >= 2 ? 1 : 0);
    }
    // An id above 34 cannot be read.
    EXPECT_FALSE(ReadBody(Manager().get(), Hex("23000000")));
}

TEST(UpdateProtocol, ChunkBuilderAndBinaryFile)
{
    updtest::TempDir dir;
    updtest::WriteFile(dir / "a.bin", "0123456789");
    boost::intrusive_ptr<CFileModule> module(new CFileModule(1, L"m"));
    module->SetModulePath(L"%TEMP%\\x");
    module->SetModuleFile(L"a.bin");
    boost::intrusive_ptr<CFileModuleSender> sender(new CFileModuleSender(module.get(), dir.Text()));
    MessagePtr first(CApplicationProtocol::GetCmdMessage(sender.get(), 1, 2, 4, CString()));
    ASSERT_TRUE(first);
    CString folder;
    ExtractString(first.get(), 1, folder);
    EXPECT_EQ(folder, CString(L"%TEMP%\\x"));
    boost::intrusive_ptr<CSmartBuffer> chunk;
    ASSERT_EQ(ExtractBuffer(first.get(), 7, chunk), 1);
    EXPECT_EQ(chunk->GetUsedSize(), 4);
    MessagePtr rest(CApplicationProtocol::GetCmdMessage(sender.get(), 1, 2, UPDATE_CHUNK_SIZE_WHOLE, L"T"));
    ExtractString(rest.get(), 1, folder);
    EXPECT_EQ(folder, CString(L"T"));
    ExtractBuffer(rest.get(), 7, chunk);
    EXPECT_EQ(chunk->GetUsedSize(), 6);
    EXPECT_TRUE(sender->IsEOF());
    // No chunk: no message.
    boost::intrusive_ptr<CFileModuleSender> broken(new CFileModuleSender(module.get(), dir.Text("missing")));
    EXPECT_EQ(CApplicationProtocol::GetCmdMessage(broken.get(), 0, 0, 4, CString()), nullptr);

    const CStringA source(dir.Text());
    MessagePtr binary(CApplicationProtocol::GetBinaryFileMessage(source, CStringA("P"), CStringA("a.bin")));
    ASSERT_TRUE(binary);
    ExtractBuffer(binary.get(), 3, chunk);
    EXPECT_EQ(chunk->GetUsedSize(), 10);
    MessagePtr none(CApplicationProtocol::GetBinaryFileMessage(source, CStringA("P"), CStringA("nothing.bin")));
    ASSERT_TRUE(none);
    ExtractBuffer(none.get(), 3, chunk);
    EXPECT_EQ(chunk ? chunk->GetUsedSize() : 0, 0);
}

TEST(UpdateProtocol, GuidTexts)
{
    GUID guid{};
    guid.Data1 = 0x12ABCDEF;
    guid.Data2 = 0xBEEF;
    guid.Data3 = 0x4ABC;
    const BYTE tail[8] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x0A, 0x0B};
    std::copy(tail, tail + 8, guid.Data4);
    wchar_t buffer[512];
    GetFormattedGuid(GUID_FORMAT_REGISTRY, guid, buffer);
    EXPECT_EQ(CString(buffer), CString(L"12ABCDEF-BEEF-4abc-DEAD-BEEF01020A0B"));
    GetFormattedGuid(GUID_FORMAT_DEFINE_GUID, guid, buffer);
    EXPECT_EQ(CString(buffer).Find(L"DEFINE_GUID(<<name>>, \r\n0x12abcdef, 0xbeef, 0x4abc, 0xde,"), 43);
    CString id;
    ASSERT_EQ(GetNewID(GUID_FORMAT_REGISTRY, id), 1);
    EXPECT_EQ(id.GetLength(), 36);
    CString second;
    GetNewID(GUID_FORMAT_REGISTRY, second);
    EXPECT_NE(id, second);
}
