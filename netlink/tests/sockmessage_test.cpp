// Socket messages and socket values: numbering, the id property, versions,
// socket strings of every kind, encrypted strings and their key setting, and
// the global-memory buffer value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "baselib/security/qorcipher.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/socksettings.h"
#include "netlink/protocol/sockvalues.h"
#include "netlink/socket/sockaddr.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "proto_test_util.h"

using prototest::BodyOf;
using prototest::Hex;

namespace {

UINT Md5Version(const char* text)
{
    QOR_KEY_ENC<8> digest;
    QorComputeMD5Code8(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)), digest);
    return digest.key[0] | (digest.key[1] << 8) | (digest.key[2] << 16) | (static_cast<UINT>(digest.key[3]) << 24);
}

}  // namespace

TEST(SockMessage, IdPropertyComesFirstAndValuesAreNumberedFromOne)
{
    boost::intrusive_ptr<CSockMessage> message(new CSockMessage(42));
    ASSERT_EQ(message->GetNrProperties(), 1);
    CQorProperty* idProperty = message->GetPropertyByIdx(0);
    EXPECT_EQ(idProperty->GetPropertyID(), PROTOCOL_MESSAGE_ID);
    EXPECT_EQ(idProperty->GetPropType(), QOR_PROPERTY_TYPE_SOCK_DATA);
    EXPECT_EQ(idProperty->GetPropValue()->GetFullType().GetId(), 0x10006u);
    EXPECT_EQ(message->GetMsgID(), 42u);

    message->AddValue(7);
    message->AddValue(CString(L"x"), 1);
    EXPECT_EQ(message->GetPropertyByIdx(1)->GetPropertyID(), 1);
    EXPECT_EQ(message->GetPropertyByIdx(2)->GetPropertyID(), 2);
    EXPECT_EQ(message->AddValue(static_cast<CQorValue*>(nullptr)), 0);
    EXPECT_EQ(message->GetNrProperties(), 3);

    for (int i = 0; i < 3; ++i)
        message->AddValue(i);
    message->Clear();
    ASSERT_EQ(message->GetNrProperties(), 1);
    EXPECT_EQ(message->GetMsgID(), 42u);
    message->AddValue(1);
    EXPECT_EQ(message->GetPropertyByIdx(1)->GetPropertyID(), 1);
}

TEST(SockMessage, PacketNumbersFromThePropertyCountNotTheLargestId)
{
    boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    EXPECT_EQ(packet->GetPropClass(), QORPROPERTY_CLASS_SECTION);
    EXPECT_EQ(packet->GetPropertyID(), -1);
    packet->AddValue(1);
    packet->AddProperty(new CSockDataProperty(100, new CQorValueSimple(5), nullptr, nullptr), 0x7FFFFFFF);
    packet->AddValue(2);
    EXPECT_EQ(packet->GetPropertyByIdx(0)->GetPropertyID(), 1);
    EXPECT_EQ(packet->GetPropertyByIdx(2)->GetPropertyID(), 3);
    EXPECT_FALSE(packet->CloneProperty(nullptr));
}

TEST(SockMessage, MessageIdIsAllOnesWithoutTheIdProperty)
{
    boost::intrusive_ptr<CSockMessage> message(new CSockMessage(5));
    message->RemovePropertyByID(PROTOCOL_MESSAGE_ID);
    EXPECT_EQ(message->GetMsgID(), 0xFFFFFFFFu);
}

TEST(SockMessage, VersionIsTheDigestOfOneDigitPerValue)
{
    boost::intrusive_ptr<CSockMessage> message(new CSockMessage(9));
    message->AddValue(1);
    message->AddValue(2.5);
    message->AddValue(CStringA("a"), 0);
    EXPECT_EQ(message->GetVersion4Sock(), Md5Version("1111"));
    EXPECT_EQ(message->GetVersion4Sock(), 0xBF679CB5u);
    // Cached: a later change does not alter it.
    message->AddValue(3);
    EXPECT_EQ(message->GetVersion4Sock(), 0xBF679CB5u);

    boost::intrusive_ptr<CSockMessage> two(new CSockMessage(100));
    two->AddValue(1);
    two->AddValue(2);
    EXPECT_EQ(two->GetVersion4Sock(), 0xA1518D69u);
}

TEST(SockMessage, AddValueChoosesTheValueTypes)
{
    boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    packet->AddValue(1);
    packet->AddValue(static_cast<WORD>(2));
    packet->AddValue(static_cast<std::int64_t>(3));
    packet->AddValue(static_cast<std::uint64_t>(4));
    packet->AddValue(5.0);
    packet->AddValue(6.5f);
    packet->AddValue(CQorTime(7));
    packet->AddValue(static_cast<DWORD>(8));
    CArray<int> ints;
    ints.Add(1);
    packet->AddValue(ints);
    packet->AddBool(0);
    packet->AddBool(1);
    packet->AddInt(1);
    packet->AddDouble(1);
    packet->AddTime(1);
    packet->AddTime(0);
    const unsigned int expected[] = {0x10006, 0x10003, 0x1000D, 0x1000E, 0x1000A, 0x1000A, 0x10008, 0x10005,
                                     0x8006,  0x10009, 0x8009,  0x8006,  0x800A,  0x8008,  0x10008};
    ASSERT_EQ(packet->GetNrProperties(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < packet->GetNrProperties(); ++i)
        EXPECT_EQ(packet->GetPropertyByIdx(i)->GetPropValue()->GetFullType().GetId(), expected[i]) << i;
    EXPECT_DOUBLE_EQ(packet->GetPropertyByIdx(5)->GetPropValue()->GetDoubleValue(), 6.5);
}

TEST(SockStringValue, KindsFollowWidthSizedAndArray)
{
    CSockStringWArray wide;
    wide.Add(CString(L"a"));
    CSockStringAArray narrow;
    narrow.Add(CStringA("b"));
    struct Case {
        boost::intrusive_ptr<CDataSockValue> value;
        QORVALUE_SOCK_TYPE kind;
    } cases[] = {
        {new CDataSockValue(CString(L"x"), 1), SOCKVAL_STRINGW},
        {new CDataSockValue(CStringA("x"), 1), SOCKVAL_STRINGA},
        {new CDataSockValue(L"x", 0), SOCKVAL_STRINGW_ZT},
        {new CDataSockValue("x", 0), SOCKVAL_STRINGA_ZT},
        {new CDataSockValue(wide, 1), SOCKVAL_STRINGW_ARRAY},
        {new CDataSockValue(narrow, 1), SOCKVAL_STRINGA_ARRAY},
        {new CDataSockValue(wide, 0), SOCKVAL_STRINGW_ZT_ARRAY},
        {new CDataSockValue(narrow, 0), SOCKVAL_STRINGA_ZT_ARRAY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value->GetSockValueType(), c.kind);
        EXPECT_EQ(c.value->GetFullType().GetId(), QOR_TYPEID_SOCK_STRING);
        EXPECT_EQ(c.value->Clone(), nullptr);
        const bool single = c.kind <= SOCKVAL_STRINGA_ZT;
        EXPECT_EQ(c.value->GetStringValue(), single ? CString(L"x") : CString()) << c.kind;
        EXPECT_EQ(c.value->GetStringWArray() != nullptr, c.kind == SOCKVAL_STRINGW_ARRAY || c.kind == 6);
        EXPECT_EQ(c.value->GetStringAArray() != nullptr, c.kind == SOCKVAL_STRINGA_ARRAY || c.kind == 7);
    }
    auto constructed = CDataSockValue::Construct();
    EXPECT_EQ(static_cast<CDataSockValue*>(constructed.get())->GetSockValueType(), SOCKVAL_STRINGW);
}

TEST(SockStringValue, ConversionsAndFailuresLeaveTheDestinationAlone)
{
    boost::intrusive_ptr<CDataSockValue> narrow(new CDataSockValue(CStringA("caf\xE9"), 1));  // Windows-1252
    CString wide;
    ASSERT_TRUE(narrow->GetValue(wide));
    EXPECT_EQ(wide, CString(L"caf\u00E9"));
    EXPECT_TRUE(narrow->SetValue(CString(L"d\u00E9j\u00E0")));
    EXPECT_EQ(narrow->GetRawStringA(), CStringA("d\xE9j\xE0"));

    CStringArray untouched;
    untouched.Add(CString(L"keep"));
    EXPECT_FALSE(narrow->GetValue(untouched));
    EXPECT_EQ(untouched.GetSize(), 1);

    CSockStringAArray items;
    items.Add(CStringA("one"));
    items.Add(CStringA("tw\xF6"));
    boost::intrusive_ptr<CDataSockValue> array(new CDataSockValue(items, 1));
    CString single(L"keep");
    EXPECT_FALSE(array->GetValue(single));
    EXPECT_EQ(single, CString(L"keep"));
    EXPECT_FALSE(array->SetValue(CString(L"no")));
    CStringArray out;
    out.Add(CString(L"old"));
    ASSERT_TRUE(array->GetValue(out));
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[1], CString(L"tw\u00F6"));
}

TEST(SockDataProperty, StringGettersAnswerOnlySocketStringsOfTheirWidth)
{
    boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    packet->AddValue(CString(L"wide"), 0);   // id 1, kind 2
    packet->AddValue(CStringA("narrow"), 1);  // id 2, kind 1
    CSockStringWArray items;
    items.Add(CString(L"i"));
    packet->AddValue(items, 1);  // id 3
    packet->AddValue(5);         // id 4

    const CQorProperty* wide = packet->FindProperty(1);
    const CQorProperty* narrow = packet->FindProperty(2);
    CString w;
    CStringA a;
    EXPECT_TRUE(wide->GetStringValueW(w));
    EXPECT_EQ(w, CString(L"wide"));
    EXPECT_FALSE(wide->GetStringValueA(a));
    EXPECT_TRUE(narrow->GetStringValueA(a));
    EXPECT_EQ(a, CStringA("narrow"));
    EXPECT_FALSE(narrow->GetStringValueW(w));
    EXPECT_TRUE(narrow->GetStringValue(w));
    EXPECT_EQ(w, CString(L"narrow"));
    EXPECT_EQ(packet->FindProperty(3)->GetStringValueDef(CString(L"def")), CString(L"def"));
    EXPECT_EQ(packet->FindProperty(4)->GetStringValueDefW(CString(L"def")), CString(L"def"));

    CString text(L"untouched");
    EXPECT_TRUE(QorGetSockStringValue(packet.get(), 2, text));
    EXPECT_EQ(text, CString(L"narrow"));
    text = L"untouched";
    EXPECT_FALSE(QorGetSockStringValueW(packet.get(), 3, text));
    EXPECT_FALSE(QorGetSockStringValue(packet.get(), 4, text));
    EXPECT_FALSE(QorGetSockStringValue(packet.get(), 99, text));
    EXPECT_EQ(text, CString(L"untouched"));
    CStringA narrowText;
    EXPECT_TRUE(QorGetSockStringValueA(packet.get(), 1, narrowText));
    EXPECT_EQ(narrowText, CStringA("wide"));

    CStringArray list;
    EXPECT_TRUE(packet->GetStringArrayValue(3, list));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_FALSE(packet->GetStringArrayValue(1, list));
    EXPECT_FALSE(packet->GetStringArrayValue(77, list));

    auto made = CSockDataProperty::ConstructSockProperty();
    EXPECT_EQ(made->GetPropertyID(), 0);
    EXPECT_EQ(made->GetPropType(), QOR_PROPERTY_TYPE_SOCK_DATA);
    EXPECT_EQ(made->GetPropValue(), nullptr);
    EXPECT_FALSE(made->CloneProperty(nullptr));
}

TEST(SockMessage, SenderAddressIsKeptAsItsOwnCopy)
{
    boost::intrusive_ptr<CSockMessage> message(new CSockMessage(1));
    EXPECT_FALSE(message->HasAddrFrom());
    EXPECT_EQ(static_cast<CString>(message->GetAddrFrom()), CString());
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(5000);
    in.sin_addr.s_addr = htonl(0x0A010203);
    message->SetAddrFrom(reinterpret_cast<const sockaddr&>(in));
    EXPECT_EQ(message->GetAddrFrom().GetIP(), CString(L"10.1.2.3"));
    EXPECT_EQ(message->GetAddrFrom().GetPort(), 5000);
}

// ------------------------------------------------------ encrypted strings

class SockEncryptedString : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ::unsetenv(SOCK_ENCRYPT_PASSPHRASE_VARIABLE);
        QorMakeSockEncryptKey();
    }
};

TEST_F(SockEncryptedString, KeyIsTheDigestOfTheBuiltInPhraseByDefault)
{
    ::unsetenv(SOCK_ENCRYPT_PASSPHRASE_VARIABLE);
    QorMakeSockEncryptKey();
    const auto expected = Hex("790c387a6b28af26");
    EXPECT_EQ(0, std::memcmp(KEY_SOCK_ENCRYPT.key, expected.data(), 8));
}

TEST_F(SockEncryptedString, ConfiguredPhraseReplacesTheKey)
{
    ::setenv(SOCK_ENCRYPT_PASSPHRASE_VARIABLE, "another phrase", 1);
    QorMakeSockEncryptKey();
    QOR_KEY_ENC<8> expected;
    QorComputeMD5Code8(reinterpret_cast<const unsigned char*>("another phrase"), 14, expected);
    EXPECT_TRUE(KEY_SOCK_ENCRYPT == expected);
}

TEST_F(SockEncryptedString, PlainAndEncryptedFormsWithTheirWireSizes)
{
    QorMakeSockEncryptKey();
    boost::intrusive_ptr<CSocketPacket> packet(new CSocketPacket());
    LONG plainSize = 0;
    LONG cipherSize = 0;
    ASSERT_EQ(packet->AddEncryptedString(CString(L"hello"), 0, &plainSize), 1);
    ASSERT_EQ(packet->AddEncryptedString(CString(L"hello"), 1, &cipherSize), 1);
    EXPECT_EQ(plainSize, 9);
    EXPECT_EQ(cipherSize, 12);
    EXPECT_EQ(BodyOf(packet.get()), Hex("05000000 68656c6c6f"
                                        "08000000 9a04a568d5ff4867"));
    EXPECT_EQ(packet->GetEncryptedString(1), CString(L"hello"));
    EXPECT_EQ(packet->GetEncryptedString(2), CString(L"hello"));
    EXPECT_EQ(packet->GetEncryptedString(3), CString());

    // Text beyond ASCII travels as UTF-8 in both forms.
    const CString text(L"\u00E9t\u00E9 \U0001F600");
    packet->AddEncryptedString(text, 0, &plainSize);
    packet->AddEncryptedString(text, 1, &cipherSize);
    EXPECT_EQ(plainSize, 4 + 10);
    EXPECT_EQ(cipherSize, 4 + 16);
    EXPECT_EQ(packet->GetEncryptedString(3), text);
    EXPECT_EQ(packet->GetEncryptedString(4), text);
}

// ------------------------------------------------------ global memory value

namespace {

void* MakeBlock(std::size_t size, unsigned char fill)
{
    const QorGlobalMemoryFunctions& memory = QorGetGlobalMemoryFunctions();
    void* block = memory.alloc(size);
    std::memset(memory.lock(block), fill, size);
    memory.unlock(block);
    return block;
}

prototest::Bytes Store(CQorValue& value)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(value.SerializeQor(ar).IsSuccess());
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* bytes = file.Detach();
    prototest::Bytes out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

}  // namespace

TEST(HGlobalValue, SizeIsCutToTheLimit)
{
    void* block = MakeBlock(100, 1);
    {
        CHGLOBALValue whole(block, 0, 0);
        CHGLOBALValue cut(block, 40, 0);
        CHGLOBALValue above(block, 400, 0);
        EXPECT_EQ(whole.GetSize(), 100u);
        EXPECT_EQ(cut.GetSize(), 40u);
        EXPECT_EQ(above.GetSize(), 100u);
        BYTE target[10] = {};
        EXPECT_EQ(cut.CopyTo(target, 10), 10u);
        EXPECT_EQ(target[9], 1);
        EXPECT_EQ(cut.CopyTo(nullptr, 10), 0u);
        ASSERT_NE(cut.GetBuffer(), nullptr);
        EXPECT_EQ(cut.GetBuffer()->GetUsedSize(), 40);
    }
    // None of them owned it.
    QorGetGlobalMemoryFunctions().free(block);
}

TEST(HGlobalValue, ArchiveFormWithAndWithoutABlock)
{
    CHGLOBALValue empty;
    EXPECT_EQ(Store(empty), Hex("00 00 0000"));

    CHGLOBALValue full(MakeBlock(3, 0xAB), 0, 1);
    const auto stored = Store(full);
    EXPECT_EQ(stored, Hex("00 00 0100 03000000 ababab"));

    CMemFile file(const_cast<BYTE*>(stored.data()), static_cast<UINT>(stored.size()));
    CArchive ar(&file, CArchive::load);
    CHGLOBALValue loaded;
    ASSERT_TRUE(loaded.SerializeQor(ar).IsSuccess());
    EXPECT_EQ(loaded.GetSize(), 3u);
    EXPECT_TRUE(loaded.OwnsBlock());

    // A count the archive cannot back is refused.
    const auto lying = Hex("00 00 0100 ffffff7f ab");
    CMemFile lyingFile(const_cast<BYTE*>(lying.data()), static_cast<UINT>(lying.size()));
    CArchive lyingAr(&lyingFile, CArchive::load);
    CHGLOBALValue refused;
    EXPECT_TRUE(refused.SerializeQor(lyingAr).IsFailed());
    EXPECT_EQ(refused.GetData(), nullptr);
}

TEST(HGlobalValue, AttachCopiesAndCopiesNeverFreeTwice)
{
    boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
    const BYTE data[] = {1, 2, 3, 4};
    bytes->Write(data, 4);
    CHGLOBALValue value;
    ASSERT_EQ(value.Attach(bytes), 1);
    EXPECT_EQ(value.GetSize(), 4u);
    EXPECT_EQ(value.Attach(boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer())), 0);
    EXPECT_EQ(value.GetData(), nullptr);
    value.Attach(bytes);
    {
        CHGLOBALValue copy(value);
        CHGLOBALValue assigned;
        assigned = value;
        EXPECT_EQ(copy.GetData(), value.GetData());
        EXPECT_FALSE(copy.OwnsBlock());
        EXPECT_FALSE(assigned.OwnsBlock());
    }
    EXPECT_EQ(value.GetSize(), 4u);
}
