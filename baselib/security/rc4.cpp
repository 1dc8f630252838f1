#include "baselib/security/rc4.h"

#include <openssl/crypto.h>

CQorRC4::CQorRC4(const unsigned char* key, std::size_t keyLength)
{
    for (int i = 0; i < 256; ++i)
        m_s[i] = static_cast<std::uint8_t>(i);
    if (keyLength == 0 || key == nullptr)
        return;
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + m_s[i] + key[static_cast<std::size_t>(i) % keyLength]);
        const std::uint8_t t = m_s[i];
        m_s[i] = m_s[j];
        m_s[j] = t;
    }
}

CQorRC4::~CQorRC4()
{
    // The state reveals the key.
    OPENSSL_cleanse(m_s, sizeof m_s);
}

void CQorRC4::Process(unsigned char* data, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n) {
        m_i = static_cast<std::uint8_t>(m_i + 1);
        m_j = static_cast<std::uint8_t>(m_j + m_s[m_i]);
        const std::uint8_t t = m_s[m_i];
        m_s[m_i] = m_s[m_j];
        m_s[m_j] = t;
        data[n] ^= m_s[static_cast<std::uint8_t>(m_s[m_i] + m_s[m_j])];
    }
}
