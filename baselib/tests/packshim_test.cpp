// Sized buffers, gzip compression of message bodies (checked against
// Python's gzip module both ways), corrupt input, and the HTTP content-coding
// and entity-tag helpers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "baselib/buffers/packshim.h"
#include "testsupport/files.h"

namespace {

using Bytes = std::vector<unsigned char>;
using qortest::TempFolder;

Bytes Used(const CSmartBuffer& b)
{
    const unsigned char* p = b;
    return p ? Bytes(p, p + b.GetUsedSize()) : Bytes();
}

Bytes Compress(const Bytes& plain, const CZLibCompressionSettings& settings = CZLibCompressionSettings(true, 7))
{
    const CSizedBufferROByte source(plain.data(), static_cast<unsigned int>(plain.size()));
    CSizedBufferByte target;
    EXPECT_TRUE(compress_bytes(source, target, settings));
    return Bytes(target.GetData(), target.GetData() + target.GetSize());
}

bool Decompress(const Bytes& packed, Bytes& plain,
                const CZLibCompressionSettings& settings = CZLibCompressionSettings(true, 7))
{
    const CSizedBufferROByte source(packed.data(), static_cast<unsigned int>(packed.size()));
    CSizedBufferByte target;
    if (!decompress_bytes(source, target, settings))
        return false;
    plain.assign(target.GetData(), target.GetData() + target.GetSize());
    return true;
}

Bytes Sample(std::size_t size, bool random)
{
    Bytes b(size);
    std::mt19937 gen(42);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = random ? static_cast<unsigned char>(gen()) : static_cast<unsigned char>("message body "[i % 13]);
    return b;
}

TEST(SizedBuffer, OwnershipAndAllocation)
{
    const unsigned char borrowed[3] = {1, 2, 3};
    CSizedBufferROByte view(borrowed, 3);
    EXPECT_EQ(view.GetData(), borrowed);
    EXPECT_EQ(view.Data(), borrowed);
    EXPECT_EQ(view.GetWriteData(), nullptr);
    EXPECT_FALSE(view.Allocate(10));
    EXPECT_FALSE(view.Reallocate(10));
    EXPECT_FALSE(view.IsOwner());
    view.Release();  // borrowed bytes stay
    EXPECT_EQ(view.GetSize(), 3u);

    CSizedBufferByte block;
    EXPECT_TRUE(block.IsOwner());
    ASSERT_TRUE(block.Allocate(100));
    block.WriteData()[0] = 9;
    ASSERT_TRUE(block.Reallocate(200));
    EXPECT_EQ(block.GetData()[0], 9);
    ASSERT_TRUE(block.Allocate(10));  // a shrink happens in place
    EXPECT_EQ(block.GetSize(), 10u);
    EXPECT_EQ(block.GetData()[0], 9);
    unsigned int size = 0;
    unsigned char* taken = block.Detach(&size);
    EXPECT_EQ(size, 10u);
    std::free(taken);
    EXPECT_EQ(block.GetSize(), 0u);
    EXPECT_TRUE(block.IsOwner());
    EXPECT_TRUE(block.Allocate(5));  // can allocate again

    // Attached borrowed memory is never resized or freed.
    unsigned char outside[4] = {};
    ASSERT_TRUE(block.Attach(outside, 4, false));
    EXPECT_FALSE(block.Allocate(8));
    EXPECT_FALSE(block.Reallocate(8));
    EXPECT_EQ(block.Detach(nullptr), outside);
    EXPECT_TRUE(block.IsOwner());
}

TEST(Compression, RoundTripsAndSpeaksGzip)
{
    for (const Bytes& plain : {Bytes(), Sample(1, false), Sample(70000, false), Sample(300000, true)}) {
        const Bytes packed = Compress(plain);
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(packed[0], 0x1F);
        EXPECT_EQ(packed[1], 0x8B);
        Bytes back;
        ASSERT_TRUE(Decompress(packed, back)) << plain.size();
        EXPECT_EQ(back, plain);
    }
    // The zlib form when gzip is off.
    const Bytes zlib = Compress(Sample(1000, false), CZLibCompressionSettings(false, 9));
    EXPECT_EQ(zlib[0], 0x78);
    Bytes back;
    ASSERT_TRUE(Decompress(zlib, back, CZLibCompressionSettings(false, 9)));
    EXPECT_EQ(back, Sample(1000, false));
}

TEST(Compression, InteroperatesWithAnIndependentGzip)
{
    TempFolder dir;
    const Bytes plain = Sample(50000, false);
    qortest::WriteAll(dir.Path() / "ours.gz", std::string(reinterpret_cast<const char*>(Compress(plain).data()),
                                                          Compress(plain).size()));
    const std::string script = R"(
import gzip, sys
d = sys.argv[1]
data = gzip.decompress(open(d + '/ours.gz', 'rb').read())
open(d + '/ours.out', 'wb').write(data)
theirs = gzip.compress(b'first member ', 9) + gzip.compress(b'and second', 1)
open(d + '/theirs.gz', 'wb').write(theirs)
)";
    const auto run = qortest::RunProgram({"python3", "-c", script, dir.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string decoded = qortest::ReadAll(dir.Path() / "ours.out");
    EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), plain);

    const std::string theirs = qortest::ReadAll(dir.Path() / "theirs.gz");
    Bytes back;
    ASSERT_TRUE(Decompress(Bytes(theirs.begin(), theirs.end()), back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "first member and second");
}

TEST(Compression, CorruptInputIsRefused)
{
    const Bytes good = Compress(Sample(20000, true));
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    Bytes badCrc = good;
    badCrc[good.size() - 6] ^= 0x01;
    Bytes trailing = good;
    trailing.push_back(0);
    trailing.push_back(1);
    const std::vector<Bytes> cases = {
        Bytes(),
        Bytes(good.begin(), good.begin() + 10),
        Bytes(good.begin(), good.end() - 1),
        flipped,
        badCrc,
        trailing,
        Bytes{'n', 'o', 't', ' ', 'g', 'z', 'i', 'p'},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Bytes out;
        EXPECT_FALSE(Decompress(cases[i], out)) << i;
    }
}

TEST(Compression, OutputBeyondTheLimitIsRefused)
{
    const Bytes zeros(4u * 1024 * 1024, 0);  // inflates a thousandfold
    const Bytes packed = Compress(zeros);
    ASSERT_LT(packed.size(), 10000u);
    Bytes out;
    EXPECT_FALSE(Decompress(packed, out, CZLibCompressionSettings(true, 7, 1024 * 1024)));
    EXPECT_TRUE(Decompress(packed, out, CZLibCompressionSettings(true, 7, 4u * 1024 * 1024)));
    EXPECT_EQ(out.size(), zeros.size());
}

TEST(Compression, SmartBufferBodies)
{
    CSmartBuffer body(16);
    const Bytes plain = Sample(5000, false);
    ASSERT_EQ(body.Write(plain.data(), static_cast<int>(plain.size())), 1);
    ASSERT_EQ(body.SetReadPointer(100, SMART_BUFFER_BEGIN), 1);  // pointers do not matter
    boost::intrusive_ptr<CSmartBuffer> packed = CompressSmartBuffer(body);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->GetWritePointer(), 0);
    EXPECT_EQ(packed->GetReadPointer(), 0);
    EXPECT_EQ(packed->GetTotalAllocatedSize(), packed->GetUsedSize());
    EXPECT_EQ(Used(body), plain);

    boost::intrusive_ptr<CSmartBuffer> back = DecompressSmartBuffer(*packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(Used(*back), plain);
    EXPECT_EQ(back->GetGranularity(), 4096);

    // A body that is not gzip is kept by the caller: no result.
    EXPECT_FALSE(DecompressSmartBuffer(body));
    EXPECT_EQ(Used(body), plain);
}

TEST(HttpCoding, NamesAndNumbers)
{
    struct Case {
        const wchar_t* name;
        int coding;
    };
    const Case cases[] = {{L"gzip", 1},     {L"GZIP", 1},      {L"Gzip", 1},     {L"compress", 2}, {L"deflate", 3},
                          {L"identity", 4}, {L"br", 5},        {L"BR", 5},       {L"gzip ", 0},    {L"x-gzip", 0},
                          {L"", 0},         {L"brotli", 0},    {L"g", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetContentEncodingFromName(c.name), c.coding) << CStringA(c.name).GetString();
    for (int coding = 1; coding <= 5; ++coding)
        EXPECT_EQ(GetContentEncodingFromName(GetContentEncodingName(coding)), coding);
    EXPECT_EQ(GetContentEncodingName(1), CString(L"gzip"));
    EXPECT_TRUE(GetContentEncodingName(0).IsEmpty());
    EXPECT_TRUE(GetContentEncodingName(6).IsEmpty());
}

TEST(HttpCoding, SplitOnHash)
{
    struct Case {
        const wchar_t* text;
        std::vector<CString> pieces;
    };
    const Case cases[] = {
        {L"a#b##c", {L"a", L"b", L"", L"c"}},
        {L"a#", {L"a"}},
        {L"#a", {L"", L"a"}},
        {L"abc", {L"abc"}},
        {L"", {L""}},  // the regular-expression split yields the empty text itself
        {L"##", {L"", L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitStringOnHash(c.text), c.pieces) << CStringA(c.text).GetString();
}

}  // namespace
