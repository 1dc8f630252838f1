#pragma once
// RC4 as the Windows CryptoAPI's CALG_RC4 applies it to the encrypted-file
// format: one key schedule, then one keystream over the whole content. Kept
// here rather than in OpenSSL's legacy provider so that reading old files
// does not depend on how the system's OpenSSL is configured; pinned by the
// RFC 6229 vectors.
#include <cstddef>
#include <cstdint>

class CQorRC4
{
public:
    CQorRC4(const unsigned char* key, std::size_t keyLength);
    ~CQorRC4();
    CQorRC4(const CQorRC4&) = delete;
    CQorRC4& operator=(const CQorRC4&) = delete;

    // XORs the next count keystream bytes into data (enciphers or deciphers).
    void Process(unsigned char* data, std::size_t count);

private:
    std::uint8_t m_s[256];
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};
