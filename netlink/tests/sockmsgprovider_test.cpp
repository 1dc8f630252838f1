// Message providers: the single message and the file in 1-MiB chunks.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "connect_test_util.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/connect/sockmsgprovider.h"
#include "netlink/protocol/packetcacher.h"

using namespace conntest;

namespace {

class TempFile
{
public:
    explicit TempFile(size_t size)
    {
        char path[] = "/tmp/netlink_providerXXXXXX";
        const int fd = ::mkstemp(path);
        m_path = path;
        Bytes content(size);
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<std::uint8_t>(i % 251);
        if (size > 0) {
            EXPECT_EQ(::write(fd, content.data(), size), static_cast<ssize_t>(size));
        }
        ::close(fd);
    }
    ~TempFile() { ::unlink(m_path.c_str()); }
    CString Path() const { return CString(m_path.c_str()); }
    bool Exists() const { return ::access(m_path.c_str(), F_OK) == 0; }

private:
    std::string m_path;
};

boost::intrusive_ptr<CSocketPacket> Template()
{
    boost::intrusive_ptr<CSockMessage> header(new CSockMessage(200));
    header->AddValue(7);
    return header;
}

TEST(SockMessageProviderFile, ChunksFollowTheFileSize)
{
    struct Case {
        size_t size;
        std::vector<int> chunkSizes;
    };
    const Case cases[] = {
        {0, {}},
        {1, {1}},
        {SOCK_FILE_CHUNK_SIZE, {SOCK_FILE_CHUNK_SIZE}},
        {SOCK_FILE_CHUNK_SIZE + 1, {SOCK_FILE_CHUNK_SIZE, 1}},
    };
    for (const Case& c : cases) {
        TempFile file(c.size);
        boost::intrusive_ptr<CQorSockMessageProviderFile> provider(
            new CQorSockMessageProviderFile(FALSE, file.Path(), TRUE));
        provider->SetMessageTemplate(Template());
        std::vector<int> sizes;
        for (int index = 0;; ++index) {
            boost::intrusive_ptr<CSocketPacket> chunk = provider->GetNextPacket();
            if (!chunk)
                break;
            EXPECT_EQ(CQorSockMessageProviderFile::ExtractChunkIndex(chunk.get()), index);
            boost::intrusive_ptr<CSmartBuffer> bytes = CQorSockMessageProviderFile::ExtractChunkBuffer(chunk.get());
            ASSERT_TRUE(bytes);
            sizes.push_back(bytes->GetUsedSize());
            // On the wire a chunk is the template's values, the index and the
            // bytes.
            CPacketCacher writer;
            ASSERT_TRUE(writer.WriteBag(chunk.get()));
            const Bytes wire(writer.GetBuffer()->GetReadBuffer(0),
                             writer.GetBuffer()->GetReadBuffer(0) + writer.GetSize());
            const Bytes head = Body(200, {7, static_cast<std::uint32_t>(index),
                                          static_cast<std::uint32_t>(bytes->GetUsedSize())});
            ASSERT_GE(wire.size(), head.size());
            EXPECT_TRUE(std::equal(head.begin(), head.end(), wire.begin())) << c.size;
            EXPECT_EQ(wire.size(), head.size() + static_cast<size_t>(bytes->GetUsedSize()));
        }
        EXPECT_EQ(sizes, c.chunkSizes) << c.size;
        // The file was opened, so it is deleted at the end, empty or not.
        EXPECT_TRUE(provider->EndSend());
        EXPECT_FALSE(file.Exists()) << c.size;
    }
}

TEST(SockMessageProviderFile, NothingIsSentOrDeletedWithoutTemplateOrFile)
{
    TempFile file(10);
    boost::intrusive_ptr<CQorSockMessageProviderFile> noTemplate(
        new CQorSockMessageProviderFile(FALSE, file.Path(), TRUE));
    EXPECT_FALSE(noTemplate->GetNextPacket());
    EXPECT_TRUE(noTemplate->EndSend());
    EXPECT_TRUE(file.Exists());
    noTemplate.reset();
    EXPECT_TRUE(file.Exists());

    boost::intrusive_ptr<CQorSockMessageProviderFile> missing(
        new CQorSockMessageProviderFile(TRUE, CString(L"/tmp/netlink_no_such_file_here"), TRUE));
    missing->SetMessageTemplate(Template());
    EXPECT_FALSE(missing->GetNextPacket());
    EXPECT_TRUE(missing->IsCloseConnOnEnd());
}

TEST(SockMessageProviderFile, ChunkValuesOfPreparedAndShortPackets)
{
    boost::intrusive_ptr<CSockMessage> prepared(new CSockMessage(200));
    prepared->AddInt(0);
    CQorSockMessageProviderFile::UpdateSockMessage(prepared.get());
    EXPECT_EQ(prepared->GetNrProperties(), 4);
    EXPECT_EQ(CQorSockMessageProviderFile::ExtractChunkIndex(prepared.get()), -1);
    boost::intrusive_ptr<CSmartBuffer> empty = CQorSockMessageProviderFile::ExtractChunkBuffer(prepared.get());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetUsedSize(), 0);

    boost::intrusive_ptr<CSockMessage> idOnly(new CSockMessage(200));
    EXPECT_EQ(CQorSockMessageProviderFile::ExtractChunkIndex(idOnly.get()), -1);
    EXPECT_FALSE(CQorSockMessageProviderFile::ExtractChunkBuffer(idOnly.get()));
    EXPECT_EQ(CQorSockMessageProviderFile::ExtractChunkIndex(nullptr), -1);
    CQorSockMessageProviderFile::UpdateSockMessage(nullptr);

    // Read from the wire, a prepared message takes the chunk's values.
    TempFile file(300);
    boost::intrusive_ptr<CQorSockMessageProviderFile> provider(new CQorSockMessageProviderFile(FALSE, file.Path(), FALSE));
    provider->SetMessageTemplate(Template());
    boost::intrusive_ptr<CSocketPacket> chunk = provider->GetNextPacket();
    CPacketCacher writer;
    ASSERT_TRUE(writer.WriteBag(chunk.get()));
    CPacketCacher reader;
    reader.AddNewPacket(writer.GetBuffer().get());
    boost::intrusive_ptr<CSockMessage> into(new CSockMessage(200));
    into->AddInt(0);
    CQorSockMessageProviderFile::UpdateSockMessage(into.get());
    ASSERT_TRUE(reader.ReadBag(into.get(), nullptr, -1));
    EXPECT_EQ(CQorSockMessageProviderFile::ExtractChunkIndex(into.get()), 0);
    EXPECT_EQ(CQorSockMessageProviderFile::ExtractChunkBuffer(into.get())->GetUsedSize(), 300);
    EXPECT_TRUE(provider->EndSend());
    EXPECT_TRUE(file.Exists());
}

TEST(SockMessageSimple, GivesItsMessageOnce)
{
    boost::intrusive_ptr<CSockMessage> message = ValueMessage(1);
    boost::intrusive_ptr<CQorSockMessageSimple> simple(new CQorSockMessageSimple(FALSE, message));
    EXPECT_EQ(simple->GetNextPacket().get(), message.get());
    EXPECT_FALSE(simple->GetNextPacket());
    EXPECT_EQ(simple->GetAckMessageID(), 0u);

    CQorSockMessageProviderData item(3, simple);
    CQorSockMessageProviderData copy(item);
    EXPECT_EQ(copy.m_pProvider.get(), simple.get());
    CQorSockMessageProviderData moved(std::move(item));
    EXPECT_EQ(moved.m_nConnectionID, 3);
    EXPECT_EQ(moved.m_pProvider.get(), simple.get());
    EXPECT_FALSE(item.m_pProvider);
}

}  // namespace
