#include "baselib/security/sslhelpers.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <memory>
#include <vector>

namespace {

constexpr int kMaxHexBytes = 510;

struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
struct CipherCtxFree { void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };
using BioPtr = std::unique_ptr<BIO, BioFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string Digest(const EVP_MD* md, const std::string& data)
{
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out, &len) != 1)
        return std::string();
    return digest_to_hex_string(out, static_cast<int>(len));
}

PkeyPtr ReadKey(const std::string& pem, bool isPrivate)
{
    if (pem.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || BIO_write(bio.get(), pem.data(), static_cast<int>(pem.size())) != static_cast<int>(pem.size()))
        return nullptr;
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    if (key != nullptr && EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return PkeyPtr(key);
}

std::string BioText(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? std::string(data, static_cast<std::size_t>(n)) : std::string();
}

enum class RsaOp { PublicEncrypt, PrivateDecrypt, PrivateEncrypt, PublicDecrypt };

// The four raw RSA operations with PKCS #1 v1.5 padding. The private-key
// "encryption" is the signature primitive over the bytes as given (no digest
// wrapping), and the public "decryption" recovers them.
std::string RsaRaw(const std::string& data, const std::string& pem, RsaOp op)
{
    const bool isPrivate = op == RsaOp::PrivateDecrypt || op == RsaOp::PrivateEncrypt;
    PkeyPtr key = ReadKey(pem, isPrivate);
    if (!key)
        return std::string();
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx)
        return std::string();
    int ok = 0;
    switch (op) {
    case RsaOp::PublicEncrypt: ok = EVP_PKEY_encrypt_init(ctx.get()); break;
    case RsaOp::PrivateDecrypt: ok = EVP_PKEY_decrypt_init(ctx.get()); break;
    case RsaOp::PrivateEncrypt: ok = EVP_PKEY_sign_init(ctx.get()); break;
    case RsaOp::PublicDecrypt: ok = EVP_PKEY_verify_recover_init(ctx.get()); break;
    }
    if (ok != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return std::string();
    const int size = EVP_PKEY_get_size(key.get());
    if (size <= 0)
        return std::string();
    // Padding needs 11 bytes; longer input fails rather than being cut.
    if ((op == RsaOp::PublicEncrypt || op == RsaOp::PrivateEncrypt) && data.size() > static_cast<std::size_t>(size - 11))
        return std::string();
    std::vector<unsigned char> out(static_cast<std::size_t>(size));
    std::size_t outLen = out.size();
    switch (op) {
    case RsaOp::PublicEncrypt: ok = EVP_PKEY_encrypt(ctx.get(), out.data(), &outLen, Bytes(data), data.size()); break;
    case RsaOp::PrivateDecrypt: ok = EVP_PKEY_decrypt(ctx.get(), out.data(), &outLen, Bytes(data), data.size()); break;
    case RsaOp::PrivateEncrypt: ok = EVP_PKEY_sign(ctx.get(), out.data(), &outLen, Bytes(data), data.size()); break;
    case RsaOp::PublicDecrypt:
        ok = EVP_PKEY_verify_recover(ctx.get(), out.data(), &outLen, Bytes(data), data.size());
        break;
    }
    if (ok != 1 || outLen == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(out.data()), outLen);
}

std::string AesRun(const std::string& input, const std::string& password, bool encrypt)
{
    if (input.size() > static_cast<std::size_t>(INT32_MAX - 32))
        return std::string();
    const std::string key = sha256(password).substr(0, 32);
    const std::string iv = sha256("kfw_ql_" + password).substr(0, 16);
    if (key.size() != 32 || iv.size() != 16)
        return std::string();
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::string();
    std::vector<unsigned char> out(input.size() + 16);
    int n1 = 0;
    int n2 = 0;
    const int inLen = static_cast<int>(input.size());
    if (encrypt) {
        if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv)) != 1 ||
            EVP_EncryptUpdate(ctx.get(), out.data(), &n1, Bytes(input), inLen) != 1)
            return std::string();
        if (EVP_EncryptFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
            n2 = 0;
    } else {
        if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv)) != 1 ||
            EVP_DecryptUpdate(ctx.get(), out.data(), &n1, Bytes(input), inLen) != 1)
            return std::string();
        // A wrong password or damaged data fails the padding check here; the
        // bytes before the last block are what the callers get.
        if (EVP_DecryptFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
            n2 = 0;
    }
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n1 + n2));
}

} // namespace

std::string unite_lines(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

std::string digest_to_hex_string(const unsigned char* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return std::string();
    if (count > kMaxHexBytes)
        count = kMaxHexBytes;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

std::string md5(std::string data) { return Digest(EVP_md5(), data); }
std::string sha1(std::string data) { return Digest(EVP_sha1(), data); }
std::string sha256(std::string data) { return Digest(EVP_sha256(), data); }
std::string sha512(std::string data) { return Digest(EVP_sha512(), data); }

std::string base64_encodestring(std::string data)
{
    if (data.empty() || data.size() > static_cast<std::size_t>(INT32_MAX / 2))
        return std::string();
    EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
    if (ctx == nullptr)
        return std::string();
    // 4 characters per 3 bytes plus one line feed per 48 bytes, and slack.
    std::vector<unsigned char> out(data.size() / 3 * 4 + data.size() / 48 + 80);
    int n1 = 0;
    int n2 = 0;
    EVP_EncodeInit(ctx);
    if (EVP_EncodeUpdate(ctx, out.data(), &n1, Bytes(data), static_cast<int>(data.size())) != 1)
        n1 = 0;
    EVP_EncodeFinal(ctx, out.data() + n1, &n2);
    EVP_ENCODE_CTX_free(ctx);
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n1 + n2));
}

std::string base64_decodestring(std::string text)
{
    const std::string joined = unite_lines(std::move(text));
    if (joined.empty() || joined.size() > static_cast<std::size_t>(INT32_MAX / 2))
        return std::string();
    std::string normal;
    normal.reserve(joined.size() + joined.size() / 64 + 1);
    for (std::size_t i = 0; i < joined.size(); i += 64) {
        normal.append(joined, i, 64);
        normal.push_back('\n');
    }
    EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
    if (ctx == nullptr)
        return std::string();
    std::vector<unsigned char> out(normal.size() / 4 * 3 + 16);
    int n1 = 0;
    int n2 = 0;
    EVP_DecodeInit(ctx);
    // On a fault OpenSSL still reports the bytes decoded before it.
    if (EVP_DecodeUpdate(ctx, out.data(), &n1, Bytes(normal), static_cast<int>(normal.size())) < 0 && n1 < 0)
        n1 = 0;
    if (EVP_DecodeFinal(ctx, out.data() + n1, &n2) != 1 || n2 < 0)
        n2 = 0;
    EVP_ENCODE_CTX_free(ctx);
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n1 + n2));
}

std::string randomstring(int length)
{
    if (length <= 0)
        return std::string();
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), length) != 1)
        return std::string();
    return unite_lines(base64_encodestring(bytes)).substr(0, static_cast<std::size_t>(length));
}

std::string aes_encrypt(std::string data, std::string password) { return AesRun(data, password, true); }
std::string aes_decrypt(std::string cipher, std::string password) { return AesRun(cipher, password, false); }

std::string rsa_genkey(int bits)
{
    if (bits < 512 || bits > 16384)
        return std::string();
    PkeyPtr key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::string();
    return BioText(bio.get());
}

std::string rsa_get_pk(std::string privatePem)
{
    PkeyPtr key = ReadKey(privatePem, true);
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!key || !bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1)
        return std::string();
    return BioText(bio.get());
}

std::string rsa_pkencrypt_raw(std::string data, std::string publicPem) { return RsaRaw(data, publicPem, RsaOp::PublicEncrypt); }
std::string rsa_skdecrypt_raw(std::string data, std::string privatePem) { return RsaRaw(data, privatePem, RsaOp::PrivateDecrypt); }
std::string rsa_skencrypt_raw(std::string data, std::string privatePem) { return RsaRaw(data, privatePem, RsaOp::PrivateEncrypt); }
std::string rsa_pkdecrypt_raw(std::string data, std::string publicPem) { return RsaRaw(data, publicPem, RsaOp::PublicDecrypt); }

std::string xssl_encrypt(std::string data, std::string publicPem)
{
    const std::string k = randomstring(64);
    const std::string keyPart = base64_encodestring(rsa_pkencrypt_raw(k, publicPem));
    const std::string dataPart = base64_encodestring(aes_encrypt(data, k));
    return unite_lines(keyPart + "#" + dataPart);
}

std::string xssl_decrypt(std::string envelope, std::string privatePem)
{
    const std::size_t hash = envelope.find('#');
    const std::string keyPart = hash == std::string::npos ? envelope : envelope.substr(0, hash);
    const std::string dataPart = hash == std::string::npos ? envelope : envelope.substr(hash + 1);
    const std::string k = rsa_skdecrypt_raw(base64_decodestring(keyPart), privatePem);
    return aes_decrypt(base64_decodestring(dataPart), k);
}
