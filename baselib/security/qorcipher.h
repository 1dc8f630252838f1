#pragma once
// The symmetric cipher layer: keys derived from pass phrases by MD5, DES (one
// 8-byte key) and two-key triple DES (16-byte key) in electronic-code-book
// mode with zero padding, and the lower-case hexadecimal text form in which
// cipher text is stored and sent. Peers and stored settings hold texts
// enciphered this way, so the block function is FIPS 46-3 byte for byte and
// the digest RFC 1321 byte for byte.
//
// Nothing here throws, logs or keeps state between calls; every function may
// run on any thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/cstring.h"
#include "platform/wintypes.h"

// A cipher key of exactly N raw bytes: 8 (one DES key) or 16 (K1 = bytes 0-7,
// K2 = bytes 8-15).
template <int N>
struct QOR_KEY_ENC
{
    static_assert(N == 8 || N == 16, "DES keys are 8 or 16 bytes");
    static constexpr int size = N;

    BYTE key[N] = {};

    const BYTE* data() const { return key; }
    BYTE* data() { return key; }
    bool operator==(const QOR_KEY_ENC& other) const { return std::memcmp(key, other.key, N) == 0; }
    bool operator!=(const QOR_KEY_ENC& other) const { return !(*this == other); }
};

// --- MD5 (RFC 1321) over exactly the given bytes, no terminator

// The whole 16-byte digest into `out`.
void QorComputeMD5(const unsigned char* data, int length, BYTE out[16]);
// The first 8 digest bytes, or all 16, as a key.
void QorComputeMD5Code8(const unsigned char* data, int length, QOR_KEY_ENC<8>& key);
void QorComputeMD5Code16(const unsigned char* data, int length, QOR_KEY_ENC<16>& key);
// Hex forms: 16 characters (first 8 bytes) or 32 characters (whole digest).
// A narrow text is hashed as its bytes; a wide text as its UTF-8 form.
void QorComputeMD5Code8(const CStringA& text, CStringA& code);
void QorComputeMD5Code16(const CStringA& text, CStringA& code);
void QorComputeMD5Code8(const CString& text, CStringA& code);
void QorComputeMD5Code16(const CString& text, CStringA& code);

// Keys made from a pass phrase: all bytes zeroed, then filled from the digest.
struct CQOR_KEY_ENC8 : QOR_KEY_ENC<8>
{
    explicit CQOR_KEY_ENC8(const CStringA& phrase);
};
struct CQOR_KEY_ENC16 : QOR_KEY_ENC<16>
{
    explicit CQOR_KEY_ENC16(const CStringA& phrase);
};

// --- block ciphers (one 8-byte block at a time)

class BlockTransformation
{
public:
    BlockTransformation() = default;
    BlockTransformation(const BlockTransformation&) = default;
    BlockTransformation& operator=(const BlockTransformation&) = default;
    virtual ~BlockTransformation();
    // `in` and `out` may be the same memory.
    virtual void TransformBlock(const BYTE* in, BYTE* out) const = 0;
    virtual void TransformBlock(BYTE* inOut) const = 0;
    virtual unsigned int GetBlockSize() const = 0;
};

class DES : public BlockTransformation
{
public:
    enum CipherDir { ENCRYPTION, DECRYPTION };

    // Parity bits are ignored; weak keys are not refused.
    DES(const BYTE* userKey, CipherDir dir);
    DES(const DES&) = delete;
    DES& operator=(const DES&) = delete;
    // Overwrites the subkeys before they go.
    ~DES() override;

    void TransformBlock(const BYTE* in, BYTE* out) const override;
    void TransformBlock(BYTE* inOut) const override;
    unsigned int GetBlockSize() const override { return 8; }

private:
    // Triple DES runs its three stages on the subkeys in one pass.
    friend class DES_EDE_Encryption;
    friend class DES_EDE_Decryption;

    // One 48-bit subkey per round, in the order the rounds use them, split
    // into its six-bit groups the way the rounds read them.
    std::uint64_t m_subkeys[16];
};

class DESEncryption : public DES
{
public:
    explicit DESEncryption(const BYTE* userKey) : DES(userKey, ENCRYPTION) {}
};

class DESDecryption : public DES
{
public:
    explicit DESDecryption(const BYTE* userKey) : DES(userKey, DECRYPTION) {}
};

// Two-key triple DES: E(K1) D(K2) E(K1).
class DES_EDE_Encryption : public BlockTransformation
{
public:
    explicit DES_EDE_Encryption(const BYTE* userKey16);
    void TransformBlock(const BYTE* in, BYTE* out) const override;
    void TransformBlock(BYTE* inOut) const override;
    unsigned int GetBlockSize() const override { return 8; }

private:
    DES m_e;
    DES m_d;
};

// D(K1) E(K2) D(K1).
class DES_EDE_Decryption : public BlockTransformation
{
public:
    explicit DES_EDE_Decryption(const BYTE* userKey16);
    void TransformBlock(const BYTE* in, BYTE* out) const override;
    void TransformBlock(BYTE* inOut) const override;
    unsigned int GetBlockSize() const override { return 8; }

private:
    DES m_d;
    DES m_e;
};

// --- buffers: cipher blocks only, no header, no length

// The plain length rounded up to a multiple of 8 (0 for 0, negative for a
// negative or overflowing length).
int QorGetEncryptedDataSize(int length);

// The allocating forms return memory from malloc that the caller frees with
// free(). On a failed allocation, or a negative length, the encryptors return
// 0 and the decryptors 0, with *out null.
int QorDESEncrypt8(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE** out);
int QorDESEncrypt8NoAlloc(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE* out, int capacity);
int QorDESEncrypt16(const QOR_KEY_ENC<16>& key, const BYTE* data, int length, BYTE** out);
int QorDESDecrypt8(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE** out);
int QorDESDecrypt8NoAlloc(const QOR_KEY_ENC<8>& key, const BYTE* data, int length, BYTE* out);
int QorDESDecrypt16(const QOR_KEY_ENC<16>& key, const BYTE* data, int length, BYTE** out);
int QorDESDecrypt16NoAlloc(const QOR_KEY_ENC<16>& key, const BYTE* data, int length, BYTE* out);

// --- texts: plain bytes to the hex form and back (1 success, 0 failure)

// The output is emptied first; an empty input gives 0.
int QorEncryptDataStrDES(const BYTE key[8], const CStringA& plain, CStringA& hex);
int QorEncryptDataStrDESEDE(const BYTE key[16], const CStringA& plain, CStringA& hex);
// An empty, odd-length or non-hex text, or one that is not whole blocks,
// gives 0 and leaves the output untouched. Trailing zero bytes are stripped
// from the result (the padding, and any zeros the plain text ended with).
int QorDecryptDataStrDES(const BYTE key[8], const CStringA& hex, CStringA& plain);
int QorDecryptDataStrDESEDE(const BYTE key[16], const CStringA& hex, CStringA& plain);

inline int QorDESEncrypt8(const QOR_KEY_ENC<8>& key, const CStringA& plain, CStringA& hex)
{
    return QorEncryptDataStrDES(key.key, plain, hex);
}
inline int QorDESEncrypt16(const QOR_KEY_ENC<16>& key, const CStringA& plain, CStringA& hex)
{
    return QorEncryptDataStrDESEDE(key.key, plain, hex);
}
inline int QorDESDecrypt8(const QOR_KEY_ENC<8>& key, const CStringA& hex, CStringA& plain)
{
    return QorDecryptDataStrDES(key.key, hex, plain);
}
inline int QorDESDecrypt16(const QOR_KEY_ENC<16>& key, const CStringA& hex, CStringA& plain)
{
    return QorDecryptDataStrDESEDE(key.key, hex, plain);
}
int QorDESEncrypt8(const CStringA& phrase, const CStringA& plain, CStringA& hex);
int QorDESEncrypt16(const CStringA& phrase, const CStringA& plain, CStringA& hex);
int QorDESDecrypt8(const CStringA& phrase, const CStringA& hex, CStringA& plain);
int QorDESDecrypt16(const CStringA& phrase, const CStringA& hex, CStringA& plain);

// 1 when the text could be a hex form: every character at an even index below
// length - 1 is a hexadecimal digit (odd indices and the last are not looked
// at); texts of length 0 and 1 give 1.
int QorIsEncrypted(const CStringA& text);

namespace qor {
// Two lower-case hex digits per byte, high nibble first.
CStringA BytesToHex(const BYTE* data, std::size_t length);
// Upper or lower case; false for odd lengths or a non-hex character.
bool HexToBytes(const CStringA& hex, std::string& bytes);
}  // namespace qor
