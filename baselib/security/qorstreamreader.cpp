#include "baselib/security/qorstreamreader.h"

#include "baselib/security/sslcontext.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <cstring>

unsigned int CQorStreamReader::Read(unsigned char* buffer, unsigned int count)
{
    return static_cast<unsigned int>(Read(buffer, static_cast<int>(count)));
}

unsigned int CQorStreamReader::Peek(unsigned char* buffer, unsigned int count)
{
    return static_cast<unsigned int>(Peek(buffer, static_cast<int>(count)));
}

int CQorStreamReaderBuff::Read(unsigned char* buffer, int count)
{
    if (!m_buffer)
        return -1;
    if (count <= 0)
        return 0;
    return m_buffer->Read(buffer, count);
}

int CQorStreamReaderBuff::Peek(unsigned char* buffer, int count)
{
    if (!m_buffer)
        return -1;
    const int unread = std::max(0, m_buffer->GetWritePointer() - m_buffer->GetReadPointer());
    const int n = std::min(count, unread);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, static_cast<const unsigned char*>(*m_buffer) + m_buffer->GetReadPointer(), static_cast<std::size_t>(n));
    return n;
}

int CQorStreamReaderBuff::PeekLine(std::string& line, const std::string& delimiter, int maxBytes)
{
    if (!m_buffer)
        return -1;
    int window = std::max(0, m_buffer->GetWritePointer() - m_buffer->GetReadPointer());
    // 0 or less: no limit beyond the unread bytes.
    if (maxBytes > 0 && maxBytes < window)
        window = maxBytes;
    if (window <= 0 || delimiter.empty())
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(static_cast<const unsigned char*>(*m_buffer)) + m_buffer->GetReadPointer(),
                                 static_cast<std::size_t>(window));
    const std::size_t at = bytes.find(delimiter);
    if (at == std::string_view::npos)
        return 0;
    line.assign(bytes.data(), at);
    return static_cast<int>(at + delimiter.size());
}

int CQorStreamReaderBuff::ReadLine(std::string& line, const std::string& delimiter, int maxBytes)
{
    const int r = PeekLine(line, delimiter, maxBytes);
    if (r > 0)
        m_buffer->SetReadPointer(m_buffer->GetReadPointer() + r, SMART_BUFFER_BEGIN);
    return r;
}

bool CQorStreamReaderBuff::EOB()
{
    return !m_buffer || m_buffer->GetWritePointer() - m_buffer->GetReadPointer() <= 0;
}

int CQorStreamReaderSSL::Read(unsigned char* buffer, int count)
{
    if (!m_connection)
        return -1;
    if (count <= 0)
        return 0;
    int total = 0;
    while (SSL* ssl = m_connection->GetSSL()) {
        const int r = SSL_read(ssl, buffer + total, count);
        if (r <= 0) {
            SSL_get_error(ssl, r);
            break;
        }
        count -= r;
        total += r;
        BIO* rbio = SSL_get_rbio(ssl);
        if (count <= 0 || !(SSL_has_pending(ssl) == 1 || (rbio != nullptr && BIO_ctrl_pending(rbio) > 0)))
            break;
    }
    return total;
}

int CQorStreamReaderSSL::Peek(unsigned char* buffer, int count)
{
    if (!m_connection)
        return -1;
    if (count <= 0)
        return 0;
    int peeked = 0;
    if (m_connection->Peek(buffer, count, peeked) != 0)
        return 0;
    return std::max(0, peeked);
}

int CQorStreamReaderSSL::PeekLine(std::string& line, const std::string& delimiter, int maxBytes)
{
    if (!m_connection)
        return -1;
    return m_connection->PeekLine(line, delimiter, maxBytes) != 0 ? 0 : static_cast<int>(line.size());
}

int CQorStreamReaderSSL::ReadLine(std::string& line, const std::string& delimiter, int maxBytes)
{
    if (!m_connection)
        return -1;
    return m_connection->ReadLine(line, delimiter, maxBytes) != 0 ? 0 : static_cast<int>(line.size());
}

bool CQorStreamReaderSSL::EOB()
{
    return !m_connection || m_connection->EOB();
}
