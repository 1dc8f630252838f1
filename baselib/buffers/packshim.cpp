#include "baselib/buffers/packshim.h"

#include <zlib.h>

#include <climits>
#include <cwctype>
#include <string>

namespace {

constexpr int kWindowBits = 15;
constexpr int kGzipWrapper = 16;
constexpr int kAutoDetectWrapper = 32;
constexpr unsigned int kFirstOutputChunk = 16384;

int LevelOf(const CZLibCompressionSettings& settings)
{
    const int level = settings.GetLevel();
    return level >= 0 && level <= 9 ? level : Z_DEFAULT_COMPRESSION;
}

// Grows the target by about half (at least one chunk), never past `limit`.
bool GrowTarget(CSizedBufferByte& target, unsigned int limit)
{
    const unsigned int size = target.GetSize();
    if (size >= limit)
        return false;
    unsigned long long next = size + (size / 2 > kFirstOutputChunk ? size / 2 : kFirstOutputChunk);
    if (next > limit)
        next = limit;
    return target.Reallocate(static_cast<unsigned int>(next));
}

}  // namespace

bool compress_bytes(const CSizedBufferROByte& source, CSizedBufferByte& target,
                    const CZLibCompressionSettings& settings)
{
    z_stream stream{};
    const int windowBits = kWindowBits + (settings.UseGzip() ? kGzipWrapper : 0);
    if (deflateInit2(&stream, LevelOf(settings), Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const uLong bound = deflateBound(&stream, source.GetSize());
    if (bound > UINT_MAX || !target.Allocate(static_cast<unsigned int>(bound > 0 ? bound : 1))) {
        deflateEnd(&stream);
        return false;
    }
    stream.next_in = const_cast<Bytef*>(source.GetData());
    stream.avail_in = source.GetData() ? source.GetSize() : 0;
    stream.next_out = target.GetWriteData();
    stream.avail_out = target.GetSize();
    // The bound holds the whole output, so one call finishes.
    const int rc = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        return false;
    return produced == target.GetSize() || target.Reallocate(static_cast<unsigned int>(produced));
}

bool decompress_bytes(const CSizedBufferROByte& source, CSizedBufferByte& target,
                      const CZLibCompressionSettings& settings)
{
    const unsigned int limit = settings.GetMaxOutput();
    const Bytef* input = source.GetData();
    unsigned int remaining = input ? source.GetSize() : 0;
    if (remaining == 0)
        return false;
    z_stream stream{};
    const int windowBits = kWindowBits + (settings.UseGzip() ? kAutoDetectWrapper : 0);
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return false;
    unsigned int produced = 0;
    // The output grows only as bytes really come out; nothing from the data
    // (such as the gzip trailer's size) decides an allocation.
    const unsigned int first = limit < kFirstOutputChunk ? limit : kFirstOutputChunk;
    bool ok = first > 0 && target.Allocate(first);
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = remaining;
    while (ok) {
        if (produced == target.GetSize() && !GrowTarget(target, limit)) {
            ok = false;
            break;
        }
        stream.next_out = target.GetWriteData() + produced;
        stream.avail_out = target.GetSize() - produced;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        produced = target.GetSize() - stream.avail_out;
        if (rc == Z_STREAM_END) {
            // gzip allows further members; anything else after the end is
            // not gzip data.
            if (stream.avail_in == 0)
                break;
            if (!settings.UseGzip() || stream.avail_in < 2 || stream.next_in[0] != 0x1F || stream.next_in[1] != 0x8B ||
                inflateReset(&stream) != Z_OK) {
                ok = false;
            }
            continue;
        }
        if (rc == Z_BUF_ERROR && stream.avail_out != 0) {
            // No progress with room to spare: the input ended early.
            ok = false;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            ok = false;
        }
    }
    inflateEnd(&stream);
    if (!ok)
        return false;
    return produced == target.GetSize() || target.Reallocate(produced);
}

namespace {

boost::intrusive_ptr<CSmartBuffer> TakeResult(CSizedBufferByte& target)
{
    unsigned int size = 0;
    unsigned char* bytes = target.Detach(&size);
    if (size > static_cast<unsigned int>(INT_MAX)) {
        std::free(bytes);
        return nullptr;
    }
    if (!bytes) {
        // An empty result still makes a body, with no storage.
        return new CSmartBuffer(CSmartBuffer::DefaultGranularity);
    }
    return new CSmartBuffer(0, bytes, static_cast<int>(size), CSmartBuffer::DefaultGranularity);
}

}  // namespace

boost::intrusive_ptr<CSmartBuffer> CompressSmartBuffer(const CSmartBuffer& body)
{
    const CSizedBufferROByte source(body.GetReadBuffer(0), static_cast<unsigned int>(body.GetUsedSize()));
    CSizedBufferByte target;
    if (!compress_bytes(source, target, CZLibCompressionSettings(true, 7)))
        return nullptr;
    return TakeResult(target);
}

boost::intrusive_ptr<CSmartBuffer> DecompressSmartBuffer(const CSmartBuffer& body)
{
    const CSizedBufferROByte source(body.GetReadBuffer(0), static_cast<unsigned int>(body.GetUsedSize()));
    CSizedBufferByte target;
    if (!decompress_bytes(source, target, CZLibCompressionSettings(true, 7)))
        return nullptr;
    return TakeResult(target);
}

// ------------------------------------------------------------ HTTP helpers

namespace {

const wchar_t* const kCodingNames[] = {L"gzip", L"compress", L"deflate", L"identity", L"br"};

}  // namespace

int GetContentEncodingFromName(const CString& name)
{
    std::wstring lower(name.GetString(), static_cast<std::size_t>(name.GetLength()));
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    for (int i = 0; i < 5; ++i)
        if (lower == kCodingNames[i])
            return i + 1;
    return 0;
}

CString GetContentEncodingName(int coding)
{
    if (coding < 1 || coding > 5)
        return CString();
    return CString(kCodingNames[coding - 1]);
}

std::vector<CString> SplitStringOnHash(const CString& text)
{
    // The pieces a regular-expression token split on "#" yields: the text
    // before each separator, then what follows the last one unless it is
    // empty; a text without separator is one piece, even when empty.
    const std::wstring_view s = text.GetView();
    std::vector<CString> pieces;
    std::size_t start = 0;
    bool separated = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'#') {
            pieces.emplace_back(std::wstring(s.substr(start, i - start)));
            start = i + 1;
            separated = true;
        }
    }
    if (!separated)
        pieces.emplace_back(std::wstring(s));
    else if (start < s.size())
        pieces.emplace_back(std::wstring(s.substr(start)));
    return pieces;
}
