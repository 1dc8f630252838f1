#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "baselib/buffers/smartbuffer.h"

namespace {

std::vector<unsigned char> Used(const CSmartBuffer& b)
{
    const unsigned char* p = b;
    return std::vector<unsigned char>(p, p + b.GetUsedSize());
}

unsigned char* MallocBytes(std::initializer_list<unsigned char> bytes)
{
    auto* p = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(p, bytes.begin(), bytes.size());
    return p;
}

}  // namespace

TEST(SmartBuffer, GranularityRules)
{
    EXPECT_EQ(CSmartBuffer(0).GetGranularity(), 8);
    EXPECT_EQ(CSmartBuffer(3).GetGranularity(), 8);
    EXPECT_EQ(CSmartBuffer(2000000).GetGranularity(), 1048576);
    EXPECT_EQ(CSmartBuffer().GetGranularity(), 4096);
    unsigned char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CSmartBuffer copy(1, data, 10, 0);
    EXPECT_EQ(copy.GetGranularity(), 4096);
    EXPECT_EQ(copy.GetUsedSize(), 10);
    EXPECT_EQ(copy.GetTotalAllocatedSize(), 4096);
    EXPECT_EQ(Used(copy), std::vector<unsigned char>(data, data + 10));
}

TEST(SmartBuffer, BuiltFromDataReadsNothingUntilWritePointerMoves)
{
    CSmartBuffer owned(0, MallocBytes({1, 2, 3}), 3, 16);
    unsigned char source[3] = {1, 2, 3};
    CSmartBuffer copied(1, source, 3, 16);
    for (CSmartBuffer* b : {&owned, &copied}) {
        unsigned char out[3] = {};
        EXPECT_EQ(b->GetAvailableReadSize(), 0);
        EXPECT_EQ(b->Read(out, 3), 0);
        ASSERT_EQ(b->SetWritePointer(0, SMART_BUFFER_END), 1);
        EXPECT_EQ(b->Read(out, 3), 3);
        EXPECT_EQ(out[2], 3);
    }
}

TEST(SmartBuffer, WritersProduceTheirByteForms)
{
    CSmartBuffer b(16);
    ASSERT_EQ(b.Write(CStringW(L"abc")), 1);
    EXPECT_EQ(Used(b), (std::vector<unsigned char>{3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}));

    CSmartBuffer a(16);
    ASSERT_EQ(a.Write(CStringA("")), 1);
    EXPECT_EQ(Used(a), (std::vector<unsigned char>{0, 0, 0, 0}));

    CSmartBuffer w1, w0;
    ASSERT_EQ(w1.WriteWithoutSize(CStringW(L"xy"), 1), 1);
    ASSERT_EQ(w0.WriteWithoutSize(CStringW(L"xy"), 0), 1);
    EXPECT_EQ(Used(w1), (std::vector<unsigned char>{'x', 0, 'y', 0, 0, 0}));
    EXPECT_EQ(w0.GetUsedSize(), 4);

    // A character outside the BMP counts as two UTF-16 units.
    CSmartBuffer s;
    ASSERT_EQ(s.Write(CStringW(L"\U0001F600")), 1);
    EXPECT_EQ(Used(s), (std::vector<unsigned char>{2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}));

    CSmartBuffer n;
    ASSERT_EQ(n.Write(-2), 1);
    ASSERT_EQ(n.Write(1.5), 1);
    EXPECT_EQ(n.GetUsedSize(), 12);
    EXPECT_EQ(Used(n)[0], 0xFE);
}

TEST(SmartBuffer, GrowthAndPointers)
{
    CSmartBuffer b(4096);
    std::vector<unsigned char> bytes(5000, 7);
    ASSERT_EQ(b.Write(bytes.data(), 5000), 1);
    EXPECT_EQ(b.GetUsedSize(), 5000);
    EXPECT_EQ(b.GetWritePointer(), 5000);
    EXPECT_EQ(b.GetTotalAllocatedSize(), 8192);
    EXPECT_EQ(b.Write(bytes.data(), -1), 0);
    EXPECT_EQ(b.Write(bytes.data(), 0), 1);

    CSmartBuffer p(8);
    ASSERT_EQ(p.SetUsedSize(4), 1);
    EXPECT_EQ(p.SetReadPointer(10, SMART_BUFFER_BEGIN), 1);
    EXPECT_EQ(p.GetUsedSize(), 10);
    EXPECT_EQ(p.SetWritePointer(-1, SMART_BUFFER_BEGIN), 0);
    EXPECT_EQ(p.SetWritePointer(0, static_cast<SMART_BUFFER_OFFSET>(3)), 0);
    EXPECT_EQ(p.SetWritePointer(0x7FFFFFFF, SMART_BUFFER_END), 0);  // would overflow

    CSmartBuffer s(8);
    ASSERT_EQ(s.SetUsedSize(8), 1);
    ASSERT_EQ(s.SetWritePointer(6, SMART_BUFFER_BEGIN), 1);
    ASSERT_EQ(s.SetReadPointer(5, SMART_BUFFER_BEGIN), 1);
    ASSERT_EQ(s.SetUsedSize(2), 1);
    EXPECT_EQ(s.GetWritePointer(), 2);
    EXPECT_EQ(s.GetReadPointer(), 2);
}

TEST(SmartBuffer, InsertDeleteAppend)
{
    CSmartBuffer b(8);
    const unsigned char ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(b.Write(ten, 10), 1);
    const unsigned char two[2] = {0xAA, 0xBB};
    EXPECT_EQ(b.Insert(10, two, 2), 12);
    EXPECT_EQ(b.Insert(13, two, 2), -1);
    EXPECT_EQ(b.Insert(0, two, 0), -1);
    EXPECT_EQ(b.Delete(10, 2), 2);
    EXPECT_EQ(b.Delete(10, 1), -1);
    EXPECT_EQ(b.Delete(2, 100), 8);
    EXPECT_EQ(Used(b), (std::vector<unsigned char>{0, 1}));

    // Appending to itself doubles the content (the source moves while growing).
    CSmartBuffer self(8);
    std::vector<unsigned char> seven(7, 3);
    ASSERT_EQ(self.Write(seven.data(), 7), 1);
    ASSERT_EQ(self.Append(self), 1);
    EXPECT_EQ(Used(self), std::vector<unsigned char>(14, 3));
}

TEST(SmartBuffer, ExternalStorageIsNeverResized)
{
    unsigned char mem[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CSmartBuffer b(8);
    b.Attach(mem, 8, 1);
    EXPECT_EQ(b.GetAvailableReadSize(), 8);
    ASSERT_EQ(b.SetWritePointer(0, SMART_BUFFER_BEGIN), 1);
    const unsigned char four[4] = {9, 9, 9, 9};
    EXPECT_EQ(b.Write(four, 4), 1);
    const unsigned char eight[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(b.Write(eight, 8), 0);
    b.Clear();
    EXPECT_EQ(b.GetUsedSize(), 8);
    EXPECT_EQ(b.SetUsedSize(2), 0);
    EXPECT_EQ(b.EnsureMinSize(100), 0);
    // A pointer into memory that cannot grow: null, and nothing advances.
    int wp = b.GetWritePointer();
    EXPECT_EQ(b.GetBufferAtWritePointer(100), nullptr);
    EXPECT_EQ(b.GetWritePointer(), wp);
    EXPECT_EQ(b.GetBuffer(4, 100), nullptr);
    EXPECT_NE(b.GetBuffer(4, 4), nullptr);

    // A copy owns its storage and can grow.
    CSmartBuffer copy(b);
    EXPECT_EQ(copy.IsExternal(), 0);
    EXPECT_EQ(copy.Write(four, 4), 1);
    EXPECT_TRUE(b == CSmartBuffer(b));
    CSmartBuffer assigned;
    assigned = b;
    EXPECT_EQ(assigned.IsExternal(), 0);
    EXPECT_EQ(Used(assigned), Used(b));
    // And assigning over an external buffer never writes the foreign memory.
    CSmartBuffer other(8);
    ASSERT_EQ(other.Write(four, 4), 1);
    b = other;
    EXPECT_EQ(mem[4], 5);
    EXPECT_EQ(b.IsExternal(), 0);
}

TEST(SmartBuffer, CopiesMovesAndCompare)
{
    CSmartBuffer a(16), c(4096);
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(a.Write(bytes, 5), 1);
    ASSERT_EQ(c.Write(bytes, 5), 1);
    ASSERT_EQ(c.SetReadPointer(2, SMART_BUFFER_BEGIN), 1);
    EXPECT_TRUE(a.Compare(c));
    EXPECT_TRUE(a.Compare(a));

    CSmartBuffer moved(std::move(a));
    EXPECT_EQ(moved.GetUsedSize(), 5);
    EXPECT_EQ(a.GetUsedSize(), 0);
    EXPECT_EQ(static_cast<const unsigned char*>(a), nullptr);

    CSmartBuffer empty(8);
    moved = empty;
    EXPECT_EQ(moved.GetUsedSize(), 0);
    EXPECT_NE(static_cast<const unsigned char*>(moved), nullptr);
    EXPECT_EQ(moved.Write(bytes, 5), 1);

    unsigned char* detached = moved.Detach();
    EXPECT_EQ(detached[4], 5);
    std::free(detached);
    EXPECT_EQ(moved.GetUsedSize(), 0);

    CSmartBuffer text;
    ASSERT_EQ(text.WriteWithoutSize(CStringW(L"hi"), 0), 1);
    EXPECT_EQ(static_cast<CStringW>(text), CStringW(L"hi"));
}

TEST(SmartBuffer, SourcesInsideTheBufferSurviveGrowthAndMoves)
{
    // Write from its own bytes while the write forces a reallocation.
    CSmartBuffer b(8);
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(b.Write(eight, 8), 1);
    ASSERT_EQ(b.GetTotalAllocatedSize(), 8);
    ASSERT_EQ(b.Write(b.GetAt(0), 8), 1);
    EXPECT_EQ(Used(b), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Insert bytes of its own in front of themselves: the tail moves over
    // the source.
    CSmartBuffer c(8);
    ASSERT_EQ(c.Write(eight, 8), 1);
    EXPECT_EQ(c.Insert(0, c.GetAt(4), 4), 12);
    EXPECT_EQ(Used(c), (std::vector<unsigned char>{5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(c.GetWritePointer(), 12);

    // Inserting at the used size appends; the read pointer stays.
    ASSERT_EQ(c.SetReadPointer(3, SMART_BUFFER_BEGIN), 1);
    EXPECT_EQ(c.Insert(12, 0xEE), 13);
    EXPECT_EQ(*c.GetAt(12), 0xEE);
    EXPECT_EQ(c.GetReadPointer(), 3);
}

TEST(SmartBuffer, DataConstructorWithoutDataStaysEmpty)
{
    CSmartBuffer copied(1, nullptr, 10, 16);
    EXPECT_EQ(copied.GetUsedSize(), 0);
    CSmartBuffer owned(0, nullptr, 10, 16);
    EXPECT_EQ(owned.GetUsedSize(), 0);
    EXPECT_EQ(owned.GetTotalAllocatedSize(), 0);
}
