#include "baselib/security/qorcipher.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string.h>  // explicit_bzero

#include "platform/textconv.h"

namespace {

constexpr std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// ---------------------------------------------------------------- MD5

struct Md5
{
    std::uint32_t a = 0x67452301u, b = 0xefcdab89u, c = 0x98badcfeu, d = 0x10325476u;

    void Block(const unsigned char* p)
    {
        static constexpr std::uint32_t K[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static constexpr int R[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = std::uint32_t(p[i * 4]) | (std::uint32_t(p[i * 4 + 1]) << 8) | (std::uint32_t(p[i * 4 + 2]) << 16) |
                   (std::uint32_t(p[i * 4 + 3]) << 24);
        std::uint32_t A = a, B = b, C = c, D = d;
        // Four loops, one per round function, each unrolled whole so that the
        // message index and the shift are constants.
        auto step = [&](int i, std::uint32_t f, int g) {
            const std::uint32_t t = D;
            D = C;
            C = B;
            B = B + Rotl(A + K[i] + m[g] + f, R[i]);
            A = t;
        };
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            step(i, D ^ (B & (C ^ D)), i);
#pragma GCC unroll 16
        for (int i = 16; i < 32; ++i)  // the two terms share no bit: + is |
            step(i, (C & ~D) + (B & D), (5 * i + 1) % 16);
#pragma GCC unroll 16
        for (int i = 32; i < 48; ++i)
            step(i, B ^ C ^ D, (3 * i + 5) % 16);
#pragma GCC unroll 16
        for (int i = 48; i < 64; ++i)
            step(i, C ^ (B | ~D), (7 * i) % 16);
        a += A;
        b += B;
        c += C;
        d += D;
    }
};

// ---------------------------------------------------------------- DES

constexpr int kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr int kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                          35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                          46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr int kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr int kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr unsigned char kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6, 11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3, 13, 4,  7,  15, 2,
     8,  14, 12, 0,  1, 10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4, 13, 1, 5,  8,  12, 6,
     9,  3,  2,  15, 13, 8, 10, 1,  3,  15, 4, 2,  11, 6,  7, 12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8, 13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3, 0,  11, 1,  2,  12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3, 11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2,  8, 5,  11, 12, 4, 15, 13, 8, 11, 5, 6,  15,
     0,  3,  4,  7, 2,  12, 1,  10, 14, 9,  10, 6, 9,  0,  12, 11, 7, 13, 15, 1, 3,  14,
     5,  2,  8,  4, 3,  15, 0,  6,  10, 1,  13, 8, 9,  4,  5,  11, 12, 7, 2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5,  3,  15, 13, 0, 14, 9, 14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9, 8,  6,  4,  2,  1,  11, 10, 13, 7, 8, 15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7, 1,  14, 2,  13, 6,  15, 0,  9, 10, 4, 5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8, 0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3, 8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7, 5,  10, 6,  1,  13, 0, 11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9, 3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5, 6,  11, 0,  14, 9,  2, 7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8, 2,  1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Output bit i (counted from the most significant of `outBits`) is input bit
// table[i] (1-based, counted from the most significant of `inBits`).
constexpr std::uint64_t Permute(std::uint64_t in, const int* table, int outBits, int inBits)
{
    std::uint64_t out = 0;
    for (int i = 0; i < outBits; ++i)
        out = (out << 1) | ((in >> (inBits - table[i])) & 1u);
    return out;
}

// The rounds work on both halves rotated left by one bit. In that form the
// six-bit groups of the expansion E stand at fixed byte positions: groups 1,
// 3, 5 and 7 (counted from 0) in the top six bits of each byte of the half,
// groups 0, 2, 4 and 6 likewise in the half rotated right by four. A round is
// then eight table look-ups, with no E and no bit-by-bit permutation.
//
// kSp[i][v]: S-box i's output for the six bits v, placed at its four bits of
// the round function's output, put through P and rotated left by one.
struct SpBoxes {
    std::uint32_t box[8][64] = {};
};

constexpr SpBoxes MakeSpBoxes()
{
    SpBoxes sp;
    for (int i = 0; i < 8; ++i) {
        for (unsigned v = 0; v < 64; ++v) {
            const unsigned row = ((v & 0x20) >> 4) | (v & 1);
            const unsigned col = (v >> 1) & 0xF;
            const std::uint32_t s = std::uint32_t(kS[i][row * 16 + col]) << (28 - 4 * i);
            sp.box[i][v] = Rotl(static_cast<std::uint32_t>(Permute(s, kP, 32, 32)), 1);
        }
    }
    return sp;
}

constexpr SpBoxes kSp = MakeSpBoxes();

// A 48-bit subkey split the way the rounds consume it: the even groups in
// the high word, the odd ones in the low word, one group per byte.
constexpr std::uint64_t PackSubkey(std::uint64_t k)
{
    std::uint32_t even = 0;
    std::uint32_t odd = 0;
    for (int i = 0; i < 8; i += 2) {
        even = (even << 8) | static_cast<std::uint32_t>((k >> (42 - 6 * i)) & 0x3F);
        odd = (odd << 8) | static_cast<std::uint32_t>((k >> (36 - 6 * i)) & 0x3F);
    }
    return (std::uint64_t(even) << 32) | odd;
}

inline std::uint32_t RoundFunction(std::uint32_t r, std::uint64_t subkey)
{
    const auto& sp = kSp.box;
    std::uint32_t work = Rotr(r, 4) ^ static_cast<std::uint32_t>(subkey >> 32);
    std::uint32_t f = sp[0][(work >> 24) & 0x3F] | sp[2][(work >> 16) & 0x3F] | sp[4][(work >> 8) & 0x3F] |
                      sp[6][work & 0x3F];
    work = r ^ static_cast<std::uint32_t>(subkey);
    f |= sp[1][(work >> 24) & 0x3F] | sp[3][(work >> 16) & 0x3F] | sp[5][(work >> 8) & 0x3F] | sp[7][work & 0x3F];
    return f;
}

// Sixteen rounds; (l, r) in is (L0, R0), out is (L16, R16).
inline void Rounds(std::uint32_t& l, std::uint32_t& r, const std::uint64_t* subkeys)
{
    for (int round = 0; round < 16; round += 2) {
        l ^= RoundFunction(r, subkeys[round]);
        r ^= RoundFunction(l, subkeys[round + 1]);
    }
}

// Exchanges the bits of `a` selected by mask << shift with those of `b`
// selected by mask.
inline void SwapBits(std::uint32_t& a, std::uint32_t& b, int shift, std::uint32_t mask)
{
    const std::uint32_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

std::uint32_t LoadWord(const BYTE* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void StoreWord(std::uint32_t v, BYTE* p)
{
    p[0] = static_cast<BYTE>(v >> 24);
    p[1] = static_cast<BYTE>(v >> 16);
    p[2] = static_cast<BYTE>(v >> 8);
    p[3] = static_cast<BYTE>(v);
}

// The initial permutation IP as five bit-block exchanges, leaving both
// halves in the rotated form the rounds use.
inline void InitialPermutation(const BYTE* in, std::uint32_t& l, std::uint32_t& r)
{
    l = LoadWord(in);
    r = LoadWord(in + 4);
    SwapBits(l, r, 4, 0x0F0F0F0Fu);
    SwapBits(l, r, 16, 0x0000FFFFu);
    SwapBits(r, l, 2, 0x33333333u);
    SwapBits(r, l, 8, 0x00FF00FFu);
    r = Rotl(r, 1);
    SwapBits(l, r, 0, 0xAAAAAAAAu);
    l = Rotl(l, 1);
}

// IP's inverse, the same steps undone in reverse order, on the halves as the
// rounds leave them (R16 first: the last round does not swap).
inline void FinalPermutation(std::uint32_t hi, std::uint32_t lo, BYTE* out)
{
    hi = Rotr(hi, 1);
    SwapBits(hi, lo, 0, 0xAAAAAAAAu);
    lo = Rotr(lo, 1);
    SwapBits(lo, hi, 8, 0x00FF00FFu);
    SwapBits(lo, hi, 2, 0x33333333u);
    SwapBits(hi, lo, 16, 0x0000FFFFu);
    SwapBits(hi, lo, 4, 0x0F0F0F0Fu);
    StoreWord(hi, out);
    StoreWord(lo, out + 4);
}

// Triple DES in one pass: the final permutation of one stage and the initial
// one of the next cancel out, leaving the halves exchanged.
void TransformEde(const std::uint64_t* first, const std::uint64_t* second, const BYTE* in, BYTE* out)
{
    std::uint32_t l;
    std::uint32_t r;
    InitialPermutation(in, l, r);
    Rounds(l, r, first);
    Rounds(r, l, second);
    Rounds(l, r, first);
    FinalPermutation(r, l, out);
}

// ---------------------------------------------------------------- ECB helpers

template <class Cipher>
void TransformBlocks(const Cipher& cipher, const BYTE* in, int length, BYTE* out)
{
    int whole = length / 8 * 8;
    for (int i = 0; i < whole; i += 8)
        cipher.TransformBlock(in + i, out + i);
    int rest = length - whole;
    if (rest > 0) {
        BYTE last[8] = {};
        std::memcpy(last, in + whole, static_cast<std::size_t>(rest));
        cipher.TransformBlock(last, out + whole);
    }
}

template <class Cipher>
int EncryptAlloc(const Cipher& cipher, const BYTE* data, int length, BYTE** out)
{
    *out = nullptr;
    int size = QorGetEncryptedDataSize(length);
    if (size < 0)
        return 0;
    BYTE* buf = static_cast<BYTE*>(std::calloc(size > 0 ? static_cast<std::size_t>(size) : 1, 1));
    if (!buf)
        return 0;
    TransformBlocks(cipher, data, length, buf);
    *out = buf;
    return size;
}

bool IsWholeBlocks(int length)
{
    return length >= 0 && length % 8 == 0;
}

template <class Cipher>
int DecryptBlocks(const Cipher& cipher, const BYTE* data, int length, BYTE* out)
{
    if (!IsWholeBlocks(length))
        return 0;
    TransformBlocks(cipher, data, length, out);
    return 1;
}

template <class Cipher>
int DecryptAlloc(const Cipher& cipher, const BYTE* data, int length, BYTE** out)
{
    *out = nullptr;
    if (!IsWholeBlocks(length))
        return 0;
    BYTE* buf = static_cast<BYTE*>(std::calloc(length > 0 ? static_cast<std::size_t>(length) : 1, 1));
    if (!buf)
        return 0;
    TransformBlocks(cipher, data, length, buf);
    *out = buf;
    return 1;
}

template <class Cipher>
int EncryptText(const Cipher& cipher, const CStringA& plain, CStringA& hex)
{
    hex.Empty();
    if (plain.IsEmpty())
        return 0;
    int length = plain.GetLength();
    int size = QorGetEncryptedDataSize(length);
    if (size <= 0)
        return 0;
    std::string buf(static_cast<std::size_t>(size), '\0');
    TransformBlocks(cipher, reinterpret_cast<const BYTE*>(plain.GetString()), length,
                    reinterpret_cast<BYTE*>(buf.data()));
    hex = qor::BytesToHex(reinterpret_cast<const BYTE*>(buf.data()), buf.size());
    return 1;
}

template <class Cipher>
int DecryptText(const Cipher& cipher, const CStringA& hex, CStringA& plain)
{
    std::string bytes;
    if (hex.IsEmpty() || !qor::HexToBytes(hex, bytes) || bytes.size() % 8 != 0)
        return 0;
    TransformBlocks(cipher, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()),
                    reinterpret_cast<BYTE*>(bytes.data()));
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    bytes.resize(end);
    plain = CStringA(std::move(bytes));
    return 1;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- MD5 API

void QorComputeMD5(const unsigned char* data, int length, BYTE out[16])
{
    Md5 md5;
    std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::size_t whole = n / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64)
        md5.Block(data + i);
    unsigned char tail[128] = {};
    std::size_t rest = n - whole;
    if (rest)
        std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    std::size_t tailLen = rest + 1 + 8 <= 64 ? 64 : 128;
    std::uint64_t bits = static_cast<std::uint64_t>(n) * 8u;
    for (int i = 0; i < 8; ++i)
        tail[tailLen - 8 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    md5.Block(tail);
    if (tailLen == 128)
        md5.Block(tail + 64);
    const std::uint32_t words[4] = {md5.a, md5.b, md5.c, md5.d};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            out[w * 4 + i] = static_cast<BYTE>(words[w] >> (8 * i));
}

void QorComputeMD5Code8(const unsigned char* data, int length, QOR_KEY_ENC<8>& key)
{
    BYTE digest[16];
    QorComputeMD5(data, length, digest);
    std::memcpy(key.key, digest, 8);
}

void QorComputeMD5Code16(const unsigned char* data, int length, QOR_KEY_ENC<16>& key)
{
    QorComputeMD5(data, length, key.key);
}

void QorComputeMD5Code8(const CStringA& text, CStringA& code)
{
    BYTE digest[16];
    QorComputeMD5(reinterpret_cast<const unsigned char*>(text.GetString()), text.GetLength(), digest);
    code = qor::BytesToHex(digest, 8);
}

void QorComputeMD5Code16(const CStringA& text, CStringA& code)
{
    BYTE digest[16];
    QorComputeMD5(reinterpret_cast<const unsigned char*>(text.GetString()), text.GetLength(), digest);
    code = qor::BytesToHex(digest, 16);
}

void QorComputeMD5Code8(const CString& text, CStringA& code)
{
    QorComputeMD5Code8(CStringA(platform::WideToUtf8(text.GetView())), code);
}

void QorComputeMD5Code16(const CString& text, CStringA& code)
{
    QorComputeMD5Code16(CStringA(platform::WideToUtf8(text.GetView())), code);
}

CQOR_KEY_ENC8::CQOR_KEY_ENC8(const CStringA& phrase)
{
    QorComputeMD5Code8(reinterpret_cast<const unsigned char*>(phrase.GetString()), phrase.GetLength(), *this);
}

CQOR_KEY_ENC16::CQOR_KEY_ENC16(const CStringA& phrase)
{
    QorComputeMD5Code16(reinterpret_cast<const unsigned char*>(phrase.GetString()), phrase.GetLength(), *this);
}

// ---------------------------------------------------------------- block ciphers

BlockTransformation::~BlockTransformation() = default;

DES::DES(const BYTE* userKey, CipherDir dir)
{
    std::uint64_t cd = Permute((std::uint64_t(LoadWord(userKey)) << 32) | LoadWord(userKey + 4), kPC1, 56, 64);
    std::uint32_t c = static_cast<std::uint32_t>(cd >> 28) & 0x0FFFFFFFu;
    std::uint32_t d = static_cast<std::uint32_t>(cd) & 0x0FFFFFFFu;
    for (int round = 0; round < 16; ++round) {
        int s = kShifts[round];
        c = ((c << s) | (c >> (28 - s))) & 0x0FFFFFFFu;
        d = ((d << s) | (d >> (28 - s))) & 0x0FFFFFFFu;
        std::uint64_t k = Permute((std::uint64_t(c) << 28) | d, kPC2, 48, 56);
        m_subkeys[dir == ENCRYPTION ? round : 15 - round] = PackSubkey(k);
    }
    cd = 0;
    c = d = 0;
}

DES::~DES()
{
    explicit_bzero(m_subkeys, sizeof(m_subkeys));
}

void DES::TransformBlock(const BYTE* in, BYTE* out) const
{
    std::uint32_t l;
    std::uint32_t r;
    InitialPermutation(in, l, r);
    Rounds(l, r, m_subkeys);
    FinalPermutation(r, l, out);
}

void DES::TransformBlock(BYTE* inOut) const
{
    TransformBlock(inOut, inOut);
}

DES_EDE_Encryption::DES_EDE_Encryption(const BYTE* userKey16)
    : m_e(userKey16, DES::ENCRYPTION), m_d(userKey16 + 8, DES::DECRYPTION)
{
}

void DES_EDE_Encryption::TransformBlock(const BYTE* in, BYTE* out) const
{
    TransformEde(m_e.m_subkeys, m_d.m_subkeys, in, out);
}

void DES_EDE_Encryption::TransformBlock(BYTE* inOut) const
{
    TransformBlock(inOut, inOut);
}

DES_EDE_Decryption::DES_EDE_Decryption(const BYTE* userKey16)
    : m_d(userKey16, DES::DECRYPTION), m_e(userKey16 + 8, DES::ENCRYPTION)
{
}

void DES_EDE_Decryption::TransformBlock(const BYTE* in, BYTE* out) const
{
    TransformEde(m_d.m_subkeys, m_e.m_subkeys, in, out);
}

void DES_EDE_Decryption::TransformBlock(BYTE* inOut) const
{
    TransformBlock(inOut, inOut);
}

// ---------------------------------------------------------------- buffers

int QorGetEncryptedDataSize(int length)
{
    if (length < 0 || length > std::numeric_limits<int>::max() - 7)
        return -1;
    return (length + 7) / 8 * 8;
}

int QorDESEncrypt8(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE** out)
{
    return EncryptAlloc(DESEncryption(key.key), data, length, out);
}

int QorDESEncrypt8NoAlloc(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE* out, int capacity)
{
    int size = QorGetEncryptedDataSize(length);
    if (size < 0 || capacity < size)
        return -1;
    TransformBlocks(DESEncryption(key.key), data, length, out);
    return size;
}

int QorDESEncrypt16(const QOR_KEY_ENC<16>& key, const BYTE* data, int length, BYTE** out)
{
    return EncryptAlloc(DES_EDE_Encryption(key.key), data, length, out);
}

int QorDESDecrypt8(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE** out)
{
    return DecryptAlloc(DESDecryption(key.key), data, length, out);
}

int QorDESDecrypt8NoAlloc(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE* out)
{
    return DecryptBlocks(DESDecryption(key.key), data, length, out);
}

int QorDESDecrypt16(const QOR_KEY_ENC<16>& key, const BYTE* data, int length, BYTE** out)
{
    return DecryptAlloc(DES_EDE_Decryption(key.key), data, length, out);
}

int QorDESDecrypt16NoAlloc(const QOR_KEY_ENC<16>& key, const BYTE* data, int length, BYTE* out)
{
    return DecryptBlocks(DES_EDE_Decryption(key.key), data, length, out);
}

// ---------------------------------------------------------------- texts

int QorEncryptDataStrDES(const BYTE key[8], const CStringA& plain, CStringA& hex)
{
    return EncryptText(DESEncryption(key), plain, hex);
}

int QorEncryptDataStrDESEDE(const BYTE key[16], const CStringA& plain, CStringA& hex)
{
    return EncryptText(DES_EDE_Encryption(key), plain, hex);
}

int QorDecryptDataStrDES(const BYTE key[8], const CStringA& hex, CStringA& plain)
{
    return DecryptText(DESDecryption(key), hex, plain);
}

int QorDecryptDataStrDESEDE(const BYTE key[16], const CStringA& hex, CStringA& plain)
{
    return DecryptText(DES_EDE_Decryption(key), hex, plain);
}

int QorDESEncrypt8(const CStringA& phrase, const CStringA& plain, CStringA& hex)
{
    return QorDESEncrypt8(CQOR_KEY_ENC8(phrase), plain, hex);
}

int QorDESEncrypt16(const CStringA& phrase, const CStringA& plain, CStringA& hex)
{
    return QorDESEncrypt16(CQOR_KEY_ENC16(phrase), plain, hex);
}

int QorDESDecrypt8(const CStringA& phrase, const CStringA& hex, CStringA& plain)
{
    return QorDESDecrypt8(CQOR_KEY_ENC8(phrase), hex, plain);
}

int QorDESDecrypt16(const CStringA& phrase, const CStringA& hex, CStringA& plain)
{
    return QorDESDecrypt16(CQOR_KEY_ENC16(phrase), hex, plain);
}

int QorIsEncrypted(const CStringA& text)
{
    int length = text.GetLength();
    const char* p = text.GetString();
    for (int i = 0; i < length - 1; i += 2)
        if (HexDigit(p[i]) < 0)
            return 0;
    return 1;
}

namespace qor {

CStringA BytesToHex(const BYTE* data, std::size_t length)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.resize(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0xF];
    }
    return CStringA(std::move(out));
}

bool HexToBytes(const CStringA& hex, std::string& bytes)
{
    int length = hex.GetLength();
    if (length % 2 != 0)
        return false;
    const char* p = hex.GetString();
    std::string out(static_cast<std::size_t>(length / 2), '\0');
    for (int i = 0; i < length; i += 2) {
        int hi = HexDigit(p[i]);
        int lo = HexDigit(p[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[static_cast<std::size_t>(i / 2)] = static_cast<char>((hi << 4) | lo);
    }
    bytes = std::move(out);
    return true;
}

}  // namespace qor
