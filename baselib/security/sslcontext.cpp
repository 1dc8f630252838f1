#include "baselib/security/sslcontext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>

#include <vector>

namespace {
// OpenSSL 3 sets itself up on first use; this just makes it happen at load,
// as the library always did, so that error texts are there from the start.
const bool g_sslLoaded = OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1;
} // namespace

struct CSSLContext::MakeSharedEnabler : CSSLContext {};

CSSLContext::~CSSLContext() { Clear(); }

std::shared_ptr<CSSLContext> CSSLContext::CreateServer()
{
    std::shared_ptr<CSSLContext> c = std::make_shared<MakeSharedEnabler>();
    c->InitContext(TLS_server_method());
    return c;
}

std::shared_ptr<CSSLContext> CSSLContext::CreateClient()
{
    std::shared_ptr<CSSLContext> c = std::make_shared<MakeSharedEnabler>();
    if (c->InitContext(TLS_client_method())) {
        // Never a client that accepts any certificate.
        SSL_CTX_set_verify(c->m_ctx, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_default_verify_paths(c->m_ctx);
    }
    return c;
}

bool CSSLContext::InitContext(const ssl_method_st* method)
{
    Clear();
    m_ctx = SSL_CTX_new(method);
    return m_ctx != nullptr;
}

bool CSSLContext::Configure(void (*infoCallback)(const ssl_st*, int, int))
{
    if (m_ctx != nullptr)
        SSL_CTX_set_info_callback(m_ctx, infoCallback);
    return true;
}

bool CSSLContext::Configure(const std::string& certificateFile, const std::string& privateKeyFile)
{
    m_init = false;
    if (m_ctx == nullptr)
        return false;
    // A file that does not load fails the call: otherwise a certificate or
    // key configured earlier would still pass the check below.
    bool loaded = true;
    if (!certificateFile.empty())
        loaded = SSL_CTX_use_certificate_file(m_ctx, certificateFile.c_str(), SSL_FILETYPE_PEM) == 1;
    if (!privateKeyFile.empty())
        loaded = SSL_CTX_use_PrivateKey_file(m_ctx, privateKeyFile.c_str(), SSL_FILETYPE_PEM) == 1 && loaded;
    if (certificateFile.empty() && privateKeyFile.empty())
        return true;
    m_init = loaded && SSL_CTX_check_private_key(m_ctx) == 1;
    ERR_clear_error();
    return m_init;
}

bool CSSLContext::AddTrustedCertificates(const std::string& caFile)
{
    return m_ctx != nullptr && SSL_CTX_load_verify_locations(m_ctx, caFile.c_str(), nullptr) == 1;
}

void CSSLContext::Clear()
{
    if (m_ctx != nullptr)
        SSL_CTX_free(m_ctx);
    m_ctx = nullptr;
}

std::shared_ptr<CSSLConnection> CSSLContext::CreateNewConnection()
{
    auto connection = std::make_shared<CSSLConnection>();
    if (!connection->Init(shared_from_this()))
        return nullptr;
    return connection;
}

CSSLConnection::~CSSLConnection() { Clear(); }

bool CSSLConnection::Init(std::shared_ptr<CSSLContext> context)
{
    Clear();
    if (!context || context->GetOpenSSLContext() == nullptr)
        return false;
    m_ssl = SSL_new(context->GetOpenSSLContext());
    if (m_ssl == nullptr)
        return false;
    m_context = std::move(context);
    return true;
}

void CSSLConnection::SetBIO(bio_st* readBio, bio_st* writeBio)
{
    if (m_ssl != nullptr)
        SSL_set_bio(m_ssl, readBio, writeBio);
}

bool CSSLConnection::SetHostName(const std::string& host)
{
    if (m_ssl == nullptr || host.empty())
        return false;
    SSL_set_hostflags(m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // Also sent as SNI so a server with several names picks the right one.
    return SSL_set1_host(m_ssl, host.c_str()) == 1 && SSL_set_tlsext_host_name(m_ssl, host.c_str()) == 1;
}

int CSSLConnection::Accept()
{
    if (m_ssl == nullptr)
        return 1;
    const int r = SSL_accept(m_ssl);
    return r == 1 ? 0 : SSL_get_error(m_ssl, r);
}

int CSSLConnection::Connect()
{
    if (m_ssl == nullptr)
        return 1;
    const int r = SSL_connect(m_ssl);
    return r == 1 ? 0 : SSL_get_error(m_ssl, r);
}

int CSSLConnection::Write(const unsigned char* data, int count, int& written)
{
    if (m_ssl == nullptr)
        return 1;
    const int r = SSL_write(m_ssl, data, count);
    if (r <= 0) {
        written = 0;
        return SSL_get_error(m_ssl, r);
    }
    written = r;
    return 0;
}

int CSSLConnection::Read(unsigned char* buffer, int count, int& read)
{
    if (m_ssl == nullptr)
        return 1;
    const int r = SSL_read(m_ssl, buffer, count);
    if (r <= 0) {
        read = 0;
        return SSL_get_error(m_ssl, r);
    }
    read = r;
    return 0;
}

int CSSLConnection::Peek(unsigned char* buffer, int count, int& peeked)
{
    if (m_ssl == nullptr)
        return 1;
    const int r = SSL_peek(m_ssl, buffer, count);
    if (r <= 0) {
        peeked = 0;
        return SSL_get_error(m_ssl, r);
    }
    peeked = r;
    return 0;
}

int CSSLConnection::PeekLine(std::string& line, const std::string& delimiter, int maxBytes)
{
    std::size_t at = 0;
    return PeekLineAt(line, delimiter, maxBytes, at);
}

int CSSLConnection::PeekLineAt(std::string& line, const std::string& delimiter, int maxBytes, std::size_t& position)
{
    if (m_ssl == nullptr)
        return 1;
    if (EOB())
        return 2;
    int pending = SSL_pending(m_ssl);
    if (pending < 1) {
        unsigned char one = 0;
        int dummy = 0;
        Peek(&one, 1, dummy);
        pending = SSL_pending(m_ssl);
        if (pending < 1)
            return 1;
    }
    const int count = (maxBytes > 0 && maxBytes < pending) ? maxBytes : pending;
    std::vector<unsigned char> scratch(static_cast<std::size_t>(count));
    int peeked = 0;
    const int rc = Peek(scratch.data(), count, peeked);
    if (peeked <= 0)
        return rc != 0 ? rc : 2;
    if (delimiter.empty())
        return 2;
    const std::string window(reinterpret_cast<const char*>(scratch.data()), static_cast<std::size_t>(peeked));
    const std::size_t at = window.find(delimiter);
    if (at == std::string::npos || at == 0)
        return 2;
    const std::size_t zero = window.find('\0');
    line = window.substr(0, std::min(at, zero));
    position = at;
    return 0;
}

int CSSLConnection::ReadLine(std::string& line, const std::string& delimiter, int maxBytes)
{
    std::string found;
    std::size_t at = 0;
    const int rc = PeekLineAt(found, delimiter, maxBytes, at);
    if (rc != 0)
        return rc;
    // Consume the line as it lies in the stream, also when a zero byte
    // shortened the text handed back.
    const std::size_t drop = at + delimiter.size();
    line = found;
    std::vector<unsigned char> sink(drop);
    std::size_t got = 0;
    while (got < drop) {
        const int r = SSL_read(m_ssl, sink.data() + got, static_cast<int>(drop - got));
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

bool CSSLConnection::EOB() const
{
    if (m_ssl == nullptr)
        return true;
    if (SSL_has_pending(m_ssl) == 1)
        return false;
    BIO* rbio = SSL_get_rbio(m_ssl);
    return rbio == nullptr || BIO_ctrl_pending(rbio) == 0;
}

bool CSSLConnection::IsTLS_ST_OK() const { return m_ssl != nullptr && SSL_get_state(m_ssl) == TLS_ST_OK; }

void CSSLConnection::Clear()
{
    if (m_ssl != nullptr)
        SSL_free(m_ssl);
    m_ssl = nullptr;
}
