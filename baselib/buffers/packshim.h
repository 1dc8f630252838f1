#pragma once
// The compression functions message bodies go through, on zlib. Output is
// allocated through the target buffer's own Allocate and Reallocate, so it
// lives in the caller's C run-time heap. The compressed form is gzip
// (RFC 1952), which decompress_bytes reads back.
//
// Also the callers' side of it for CSmartBuffer bodies, the content-coding
// names of HTTP messages, and the '#' split of entity-tag texts.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/sizedbuffer.h"
#include "baselib/buffers/smartbuffer.h"
#include "platform/cstring.h"

class CZLibCompressionSettings
{
public:
    // The most a decompression produces unless told otherwise: input that
    // would inflate beyond it is refused, not allocated.
    static constexpr unsigned int DefaultMaxOutput = 512u * 1024u * 1024u;

    // gzip: compress into the gzip format (otherwise the zlib format);
    // decompression then accepts gzip and zlib data (otherwise zlib only).
    // level: 0 (store) to 9 (smallest); anything else means zlib's default.
    // Every caller of the system uses (true, 7).
    CZLibCompressionSettings(bool gzip, int level, unsigned int maxOutput = DefaultMaxOutput)
        : m_gzip(gzip), m_level(level), m_maxOutput(maxOutput)
    {
    }

    bool UseGzip() const { return m_gzip; }
    int GetLevel() const { return m_level; }
    unsigned int GetMaxOutput() const { return m_maxOutput; }

private:
    bool m_gzip;
    int m_level;
    unsigned int m_maxOutput;
};

// True with the whole result in `target`; false when the target cannot
// allocate, the data is not valid compressed data (truncated, corrupt,
// trailing bytes), or the output would pass the settings' limit. On false the
// target may hold a partial result, which it frees when released.
bool compress_bytes(const CSizedBufferROByte& source, CSizedBufferByte& target,
                    const CZLibCompressionSettings& settings);
bool decompress_bytes(const CSizedBufferROByte& source, CSizedBufferByte& target,
                      const CZLibCompressionSettings& settings);

// The used bytes of `body` compressed with the settings (true, 7) into a new
// buffer that owns them (used size = their length, both pointers 0); null on
// failure, `body` untouched either way.
boost::intrusive_ptr<CSmartBuffer> CompressSmartBuffer(const CSmartBuffer& body);
// The used bytes of a gzip (or zlib) body decompressed into a new buffer; null
// on failure, when the received body is to be kept as it was.
boost::intrusive_ptr<CSmartBuffer> DecompressSmartBuffer(const CSmartBuffer& body);

// Content codings of HTTP messages: "gzip" 1, "compress" 2, "deflate" 3,
// "identity" 4, "br" 5. A name is matched whole, ignoring letter case;
// anything else (empty included) is 0. The number to name direction gives the
// lower-case names, and an empty text for any other number.
int GetContentEncodingFromName(const CString& name);
CString GetContentEncodingName(int coding);

// The pieces of `text` between '#' characters, in order: empty pieces in front
// of and between separators are kept, an empty piece after the last one is
// not ("a#b##c" gives a, b, "", c; "a#" gives a; "#a" gives "", a); an empty
// text gives one empty piece, as the regular-expression split does.
std::vector<CString> SplitStringOnHash(const CString& text);
