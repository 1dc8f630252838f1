#include "baselib/buffers/hextextfile.h"

#include "baselib/buffers/file2buff.h"
#include "baselib/buffers/hextext.h"

namespace {

// modeRead | shareDenyWrite | modeNoTruncate | osSequentialScan
constexpr UINT kSourceFlags = 0x82020;
// modeReadWrite | shareDenyWrite | osSequentialScan
constexpr UINT kDestinationFlags = 0x80022;

// Bytes of data converted per step of the wide forms.
constexpr int kPiece = 4096;

enum class Direction { Bin2Char, Char2Bin, Bin2WChar, WChar2Bin };

// Bytes of destination per byte of source (expand) or source bytes per byte of
// destination (shrink).
unsigned int Factor(Direction d)
{
    return (d == Direction::Bin2WChar || d == Direction::WChar2Bin) ? 4u : 2u;
}

bool Expands(Direction d)
{
    return d == Direction::Bin2Char || d == Direction::Bin2WChar;
}

CString InvalidSize(const CString& path, unsigned long long size)
{
    CString text;
    text.Format(L"File '%s' has an invalid size: %I64u", path.GetString(), size);
    return text;
}

BOOL Convert(const CString& sourcePath, const CString& destinationPath, CString& error, Direction direction)
{
    CFile2BuffRead source;
    CQorError result = source.InitFile2Buff(sourcePath, CFile2Buff::kWholeFile, kSourceFlags);
    if (result.IsFailed()) {
        error = result.GetDisplayName();
        return FALSE;
    }
    const unsigned long long sourceSize = source.GetBufferSize();
    const unsigned int factor = Factor(direction);
    if (!Expands(direction) && sourceSize % factor != 0) {
        error = InvalidSize(sourcePath, sourceSize);
        return FALSE;
    }
    // The text of a file must fit in the 32-bit size of a mapping (and the
    // int counts of the converters); a source of 4 GiB or more maps as its
    // first 0xFFFFFFFF bytes, so it is refused here rather than cut short.
    const unsigned long long destinationSize = Expands(direction) ? sourceSize * factor : sourceSize / factor;
    if (sourceSize >= 0xFFFFFFFFull || destinationSize >= 0x7FFFFFFFull) {
        error = InvalidSize(sourcePath, sourceSize);
        return FALSE;
    }
    CFile2BuffWrite destination;
    result = destination.InitFile2Buff(destinationPath, static_cast<DWORD>(destinationSize), kDestinationFlags);
    if (result.IsSuccess())
        result = destination.TrimFileToBufferSize();
    if (result.IsFailed()) {
        error = result.GetDisplayName();
        return FALSE;
    }
    const auto* in = static_cast<const BYTE*>(source.GetReadBuffer());
    auto* out = static_cast<BYTE*>(destination.GetWriteBuffer());
    const int inSize = static_cast<int>(sourceSize);
    const int outSize = static_cast<int>(destinationSize);
    switch (direction) {
    case Direction::Bin2Char:
        Bin2StringA(in, inSize, reinterpret_cast<char*>(out), outSize);
        break;
    case Direction::Char2Bin:
        StringA2Bin(reinterpret_cast<const char*>(in), inSize, out, outSize);
        break;
    case Direction::Bin2WChar: {
        // The file holds UTF-16LE code units and wchar_t is wider here, so
        // the digits go through a small line of their own, piece by piece.
        wchar_t digits[2 * kPiece];
        for (int done = 0; done < inSize; done += kPiece) {
            const int n = inSize - done < kPiece ? inSize - done : kPiece;
            Bin2StringW(in + done, n, digits, 2 * n);
            BYTE* at = out + 4LL * done;
            for (int i = 0; i < 2 * n; ++i) {
                at[2 * i] = static_cast<BYTE>(digits[i]);
                at[2 * i + 1] = static_cast<BYTE>(static_cast<unsigned int>(digits[i]) >> 8);
            }
        }
        break;
    }
    case Direction::WChar2Bin: {
        wchar_t digits[2 * kPiece];
        for (int done = 0; done < outSize; done += kPiece) {
            const int n = outSize - done < kPiece ? outSize - done : kPiece;
            const BYTE* at = in + 4LL * done;
            for (int i = 0; i < 2 * n; ++i)
                digits[i] = static_cast<wchar_t>(at[2 * i] | (at[2 * i + 1] << 8));
            StringW2Bin(digits, 2 * n, out + done, n);
        }
        break;
    }
    }
    destination.Clear(0);
    source.Clear(0);
    return TRUE;
}

}  // namespace

BOOL Bin2CharFile(const CString& source, const CString& destination, CString& error)
{
    return Convert(source, destination, error, Direction::Bin2Char);
}

BOOL Char2BinFile(const CString& source, const CString& destination, CString& error)
{
    return Convert(source, destination, error, Direction::Char2Bin);
}

BOOL Bin2WCharFile(const CString& source, const CString& destination, CString& error)
{
    return Convert(source, destination, error, Direction::Bin2WChar);
}

BOOL WChar2BinFile(const CString& source, const CString& destination, CString& error)
{
    return Convert(source, destination, error, Direction::WChar2Bin);
}

BOOL Bin2TCHARFile(const CString& source, const CString& destination, CString& error)
{
    return Bin2WCharFile(source, destination, error);
}

BOOL TCHAR2BinFile(const CString& source, const CString& destination, CString& error)
{
    return WChar2BinFile(source, destination, error);
}
