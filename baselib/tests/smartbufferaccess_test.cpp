// Cursors over smart buffers: string layout, publishing positions, edges.
#include <gtest/gtest.h>

#include <vector>

#include "baselib/buffers/smartbufferaccess.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Used(const CSmartBuffer& b)
{
    const unsigned char* p = b;
    return p ? Bytes(p, p + b.GetUsedSize()) : Bytes();
}

TEST(SmartBufferCursor, WriterLaysOutAndPublishesOnDetach)
{
    CSmartBufferWriter writer;
    ASSERT_EQ(writer.Write(CStringA("ab")), 1);
    CSmartBuffer* raw = writer.GetBuffer();
    EXPECT_EQ(Used(*raw), (Bytes{2, 0, 0, 0, 'a', 'b'}));
    EXPECT_EQ(raw->GetWritePointer(), 0);
    boost::intrusive_ptr<CSmartBuffer> buffer = writer.Detach();
    EXPECT_EQ(buffer->GetWritePointer(), 6);
    EXPECT_EQ(writer.GetBuffer(), nullptr);
    EXPECT_EQ(writer.GetPosition(), 0);
    EXPECT_EQ(writer.Write(CStringA("x")), 0);  // nothing to write to any more

    CSmartBufferReader reader(buffer.get());
    CStringA text;
    ASSERT_EQ(reader.Read(text), 1);
    EXPECT_EQ(text, CStringA("ab"));
    EXPECT_EQ(reader.Read(text), 0);
    EXPECT_TRUE(text.IsEmpty());
    reader.Detach();
    EXPECT_EQ(buffer->GetReadPointer(), 6);
}

TEST(SmartBufferCursor, WideStringsAndTheirLimits)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(8));
    {
        CSmartBufferWriter writer(buffer.get());
        ASSERT_EQ(writer.Write(CStringW(L"h\u00e9\U0001F600")), 1);
        writer.Detach();
    }
    EXPECT_EQ(Used(*buffer), (Bytes{4, 0, 0, 0, 'h', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}));
    CSmartBufferReader reader(buffer.get());
    CStringW text;
    ASSERT_EQ(reader.Read(text), 1);
    EXPECT_EQ(text, CStringW(L"h\u00e9\U0001F600"));

    // Counts that are negative or have bit 30 set fail after the count.
    for (int count : {-1, 0x40000000, 0x40000001}) {
        boost::intrusive_ptr<CSmartBuffer> bad(new CSmartBuffer(8));
        ASSERT_EQ(bad->Write(count), 1);
        ASSERT_EQ(bad->Write(reinterpret_cast<const unsigned char*>("abcdefgh"), 8), 1);
        CSmartBufferReader r(bad.get());
        CStringW w(L"old");
        EXPECT_EQ(r.Read(w), 0) << count;
        EXPECT_TRUE(w.IsEmpty());
        EXPECT_EQ(r.GetPosition(), 4);
    }
}

TEST(SmartBufferCursor, ShortStringConsumesOnlyTheLength)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(8));
    ASSERT_EQ(buffer->Write(10), 1);
    ASSERT_EQ(buffer->Write(reinterpret_cast<const unsigned char*>("xyz"), 3), 1);
    CSmartBufferReader reader(buffer.get());
    CStringA text("old");
    EXPECT_EQ(reader.Read(text), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(reader.GetPosition(), 4);
    // Fewer than 4 bytes left: nothing consumed.
    EXPECT_EQ(reader.Seek(1, SMART_BUFFER_CURRENT), 4);
    EXPECT_EQ(reader.Read(text), 0);
    EXPECT_EQ(reader.GetPosition(), 5);
    // A negative length is refused the same way.
    boost::intrusive_ptr<CSmartBuffer> negative(new CSmartBuffer(8));
    ASSERT_EQ(negative->Write(-5), 1);
    CSmartBufferReader n(negative.get());
    EXPECT_EQ(n.Read(text), 0);
    EXPECT_EQ(n.GetPosition(), 4);
}

TEST(SmartBufferCursor, SeekAndAccessEdges)
{
    boost::intrusive_ptr<CSmartBuffer> held(new CSmartBuffer(8));
    CSmartBuffer& buffer = *held;
    ASSERT_EQ(buffer.SetUsedSize(10), 1);
    CSmartBufferReader reader(&buffer);
    EXPECT_EQ(reader.Seek(3, SMART_BUFFER_BEGIN), 0);
    EXPECT_EQ(reader.Seek(0, SMART_BUFFER_END), 3);
    EXPECT_EQ(reader.GetPosition(), 10);
    EXPECT_EQ(reader.Seek(-1, SMART_BUFFER_BEGIN), -1);
    EXPECT_EQ(reader.Seek(0, static_cast<SMART_BUFFER_OFFSET>(3)), -1);
    EXPECT_EQ(reader.Seek(0x7FFFFFFF, SMART_BUFFER_CURRENT), -1);  // would overflow
    EXPECT_EQ(reader.GetPosition(), 10);
    // A seek past the end extends the used size.
    EXPECT_EQ(reader.Seek(6, SMART_BUFFER_END), 10);
    EXPECT_EQ(buffer.GetUsedSize(), 16);

    const unsigned char* here = reader.AccessBuffer(0);
    EXPECT_EQ(here, buffer.GetAt(16));
    EXPECT_EQ(reader.GetPosition(), 16);
    EXPECT_EQ(reader.CanRead(0), 1);
    EXPECT_EQ(reader.CanRead(1), 0);
    EXPECT_EQ(reader.CanRead(-1), 0);
    unsigned char one = 0;
    EXPECT_EQ(reader.Read(&one, 1), 0);
    EXPECT_EQ(reader.Read(&one, 0), 1);
    EXPECT_EQ(reader.Read(&one, -1), 0);
}

TEST(SmartBufferCursor, DestroyingWithoutDetachLeavesThePointers)
{
    boost::intrusive_ptr<CSmartBuffer> held(new CSmartBuffer(8));
    CSmartBuffer& buffer = *held;
    const unsigned char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(buffer.Write(bytes, 12), 1);
    {
        CSmartBufferReader reader(&buffer);
        unsigned char out[8];
        ASSERT_EQ(reader.Read(out, 8), 1);
        EXPECT_EQ(out[7], 8);
        // A copy shares the buffer and starts at the same position.
        CSmartBufferReader copy(reader);
        EXPECT_EQ(copy.GetBuffer(), &buffer);
        EXPECT_EQ(copy.GetPosition(), 8);
        CSmartBufferReader moved(std::move(copy));
        EXPECT_EQ(copy.GetBuffer(), &buffer);  // moving is copying
        EXPECT_EQ(moved.GetPosition(), 8);
    }
    EXPECT_EQ(buffer.GetReadPointer(), 0);
    {
        CSmartBufferWriter writer(&buffer);  // starts at the write pointer
        EXPECT_EQ(writer.GetPosition(), 12);
        ASSERT_EQ(writer.Write(bytes, 4), 1);
    }
    EXPECT_EQ(buffer.GetWritePointer(), 12);
    EXPECT_EQ(buffer.GetUsedSize(), 16);  // the extension stays
    EXPECT_EQ(buffer.GetRefCount(), 1);  // every cursor let go of its reference
}

TEST(SmartBufferCursor, WorksOverExternalMemoryAsFarAsItReaches)
{
    unsigned char memory[8] = {3, 0, 0, 0, 'a', 'b', 'c', 'd'};
    boost::intrusive_ptr<CSmartBuffer> held(new CSmartBuffer(8));
    CSmartBuffer& buffer = *held;
    buffer.Attach(memory, 8, 1);
    CSmartBufferReader reader(&buffer);
    CStringA text;
    ASSERT_EQ(reader.Read(text), 1);
    EXPECT_EQ(text, CStringA("abc"));
    EXPECT_EQ(reader.Seek(1, SMART_BUFFER_END), -1);  // cannot grow

    CSmartBufferWriter writer(&buffer);
    EXPECT_EQ(writer.Seek(0, SMART_BUFFER_BEGIN), 8);
    EXPECT_EQ(writer.Write(CStringA("x")), 1);
    EXPECT_EQ(writer.Write(CStringA("yz")), 0);  // 6 more bytes do not fit
    EXPECT_EQ(memory[4], 'x');
}

TEST(SmartBufferCursor, NullBufferGetsANewOne)
{
    CSmartBufferWriter writer(nullptr);
    ASSERT_NE(writer.GetBuffer(), nullptr);
    EXPECT_EQ(writer.GetBuffer()->GetGranularity(), 4096);
    CSmartBufferReader reader(nullptr);
    ASSERT_NE(reader.GetBuffer(), nullptr);
    EXPECT_EQ(reader.CanRead(1), 0);
}

}  // namespace
