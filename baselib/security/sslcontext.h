#pragma once
// Thin owners of OpenSSL objects: CSSLContext holds an SSL_CTX for the server
// or the client side with an optional certificate and key; CSSLConnection
// holds one SSL made from it, is given its BIOs by the caller, and offers
// accept, connect, read, write, peek and the delimiter-based line operations.
// A client context always verifies the peer's chain; a client connection is
// given the expected host name (SetHostName) before it connects, and then a
// certificate for another name is refused.
//
// Result codes of connection operations: 0 success, otherwise SSL_get_error's
// code; 1 (SSL_ERROR_SSL) without an SSL object; for the line operations also
// 2 when no whole line has arrived yet. No locking: one thread per object.
#include <memory>
#include <string>

struct ssl_ctx_st;
struct ssl_st;
struct ssl_method_st;
struct bio_st;

class CSSLConnection;

class CSSLContext : public std::enable_shared_from_this<CSSLContext>
{
public:
    static std::shared_ptr<CSSLContext> CreateServer();
    static std::shared_ptr<CSSLContext> CreateClient();
    virtual ~CSSLContext();
    CSSLContext(const CSSLContext&) = delete;
    CSSLContext& operator=(const CSSLContext&) = delete;

    bool Configure(void (*infoCallback)(const ssl_st*, int, int));
    bool Configure(const std::string& certificateFile, const std::string& privateKeyFile);
    // Trusted certificates beyond OpenSSL's default locations (a PEM file).
    bool AddTrustedCertificates(const std::string& caFile);
    bool IsInit() const { return m_init; }
    ssl_ctx_st* GetOpenSSLContext() const { return m_ctx; }
    void Clear();
    std::shared_ptr<CSSLConnection> CreateNewConnection();

protected:
    CSSLContext() = default;
    bool InitContext(const ssl_method_st* method);

private:
    struct MakeSharedEnabler;
    ssl_ctx_st* m_ctx = nullptr;
    bool m_init = false;
};

class CSSLConnection
{
public:
    CSSLConnection() = default;
    ~CSSLConnection();
    CSSLConnection(const CSSLConnection&) = delete;
    CSSLConnection& operator=(const CSSLConnection&) = delete;

    bool Init(std::shared_ptr<CSSLContext> context);
    // The connection owns the BIOs afterwards (OpenSSL's rule).
    void SetBIO(bio_st* readBio, bio_st* writeBio);
    // The name the server's certificate must carry (client side).
    bool SetHostName(const std::string& host);
    int Accept();
    int Connect();
    int Write(const unsigned char* data, int count, int& written);
    int Read(unsigned char* buffer, int count, int& read);
    int Peek(unsigned char* buffer, int count, int& peeked);
    int PeekLine(std::string& line, const std::string& delimiter, int maxBytes);
    int ReadLine(std::string& line, const std::string& delimiter, int maxBytes);
    bool EOB() const;
    bool IsTLS_ST_OK() const;
    void Clear();
    ssl_st* GetSSL() const { return m_ssl; }

private:
    int PeekLineAt(std::string& line, const std::string& delimiter, int maxBytes, std::size_t& position);

    std::shared_ptr<CSSLContext> m_context;
    ssl_st* m_ssl = nullptr;
};
