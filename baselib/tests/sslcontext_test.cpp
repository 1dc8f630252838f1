#include "baselib/security/qorstreamreader.h"
#include "baselib/security/sslcontext.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A throwaway CA and a server certificate for "localhost" signed by it, made
// with OpenSSL's command line in a temporary folder; a second CA that nobody
// trusts signs a certificate for the same name.
class SslContextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/qorsslXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = new fs::path(tmpl);
        const std::string d = dir->string();
        std::ofstream(*dir / "ext.cnf") << "subjectAltName=DNS:localhost\n";
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
        const std::string cmds[] = {
            "openssl req -x509" + key + "-keyout " + d + "/ca.key -out " + d + "/ca.pem -subj /CN=TestCA -days 2",
            "openssl req -x509" + key + "-keyout " + d + "/evil.key -out " + d + "/evil.pem -subj /CN=EvilCA -days 2",
            "openssl req" + key + "-keyout " + d + "/srv.key -out " + d + "/srv.csr -subj /CN=localhost",
            "openssl x509 -req -in " + d + "/srv.csr -CA " + d + "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial -out " + d +
                "/srv.pem -days 2 -extfile " + d + "/ext.cnf",
            "openssl x509 -req -in " + d + "/srv.csr -CA " + d + "/evil.pem -CAkey " + d + "/evil.key -CAcreateserial -out " +
                d + "/evilsrv.pem -days 2 -extfile " + d + "/ext.cnf",
        };
        for (const std::string& c : cmds)
            ASSERT_EQ(std::system((c + " >/dev/null 2>&1").c_str()), 0) << c;
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*dir);
        delete dir;
    }
    static std::string F(const char* name) { return (*dir / name).string(); }

    // Runs the handshake between a client and a server over a BIO pair;
    // returns the client's final code.
    static int Handshake(CSSLConnection& client, CSSLConnection& server)
    {
        BIO* c = nullptr;
        BIO* s = nullptr;
        BIO_new_bio_pair(&c, 0, &s, 0);
        client.SetBIO(c, c);
        server.SetBIO(s, s);
        int rc = SSL_ERROR_WANT_READ;
        int rs = SSL_ERROR_WANT_READ;
        for (int i = 0; i < 20 && (rc != 0 || rs != 0); ++i) {
            if (rc != 0)
                rc = client.Connect();
            if (rs != 0)
                rs = server.Accept();
            if ((rc != 0 && rc != SSL_ERROR_WANT_READ && rc != SSL_ERROR_WANT_WRITE) ||
                (rs != 0 && rs != SSL_ERROR_WANT_READ && rs != SSL_ERROR_WANT_WRITE))
                break;
        }
        return rc;
    }

    std::shared_ptr<CSSLContext> Server(const char* cert)
    {
        auto ctx = CSSLContext::CreateServer();
        EXPECT_TRUE(ctx->Configure(F(cert), F("srv.key")));
        return ctx;
    }

    static fs::path* dir;
};
fs::path* SslContextTest::dir = nullptr;

TEST_F(SslContextTest, ConfigureChecksThatKeyAndCertificateBelongTogether)
{
    auto ctx = CSSLContext::CreateServer();
    ASSERT_NE(ctx->GetOpenSSLContext(), nullptr);
    EXPECT_TRUE(ctx->Configure("", ""));
    EXPECT_FALSE(ctx->IsInit());
    EXPECT_TRUE(ctx->Configure(F("srv.pem"), F("srv.key")));
    EXPECT_TRUE(ctx->IsInit());
    EXPECT_FALSE(ctx->Configure(F("srv.pem"), F("ca.key")));
    EXPECT_FALSE(ctx->IsInit());
    EXPECT_FALSE(ctx->Configure(F("missing.pem"), F("srv.key")));
}

TEST_F(SslContextTest, ConnectionWithoutSslObjectAnswersOne)
{
    CSSLConnection none;
    int n = 7;
    unsigned char b[4];
    std::string line = "keep";
    EXPECT_EQ(none.Accept(), 1);
    EXPECT_EQ(none.Read(b, 4, n), 1);
    EXPECT_EQ(none.Write(b, 4, n), 1);
    EXPECT_EQ(none.PeekLine(line, "\r\n", 0), 1);
    EXPECT_EQ(line, "keep");
    EXPECT_TRUE(none.EOB());
    EXPECT_FALSE(none.IsTLS_ST_OK());
    // A connection with neither BIOs nor peer reports OpenSSL's error.
    auto conn = Server("srv.pem")->CreateNewConnection();
    ASSERT_TRUE(conn);
    EXPECT_NE(conn->Accept(), 0);
}

TEST_F(SslContextTest, TrustedCertificateForTheRightHostIsAcceptedAndLinesFlow)
{
    auto server = Server("srv.pem")->CreateNewConnection();
    auto clientCtx = CSSLContext::CreateClient();
    ASSERT_TRUE(clientCtx->AddTrustedCertificates(F("ca.pem")));
    auto client = clientCtx->CreateNewConnection();
    ASSERT_TRUE(client && server);
    ASSERT_TRUE(client->SetHostName("localhost"));
    ASSERT_EQ(Handshake(*client, *server), 0);
    EXPECT_TRUE(client->IsTLS_ST_OK());
    EXPECT_TRUE(server->IsTLS_ST_OK());

    std::string line = "untouched";
    EXPECT_EQ(server->PeekLine(line, "\r\n", 0), 2);    // nothing arrived
    const std::string text = "GET / HTTP/1.1\r\nHost: x\r\n\r\nrest";
    int written = 0;
    ASSERT_EQ(client->Write(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), written), 0);
    EXPECT_EQ(written, static_cast<int>(text.size()));
    EXPECT_FALSE(server->EOB());
    EXPECT_EQ(server->PeekLine(line, "\r\n\r\n\r\n", 0), 2);  // delimiter absent
    EXPECT_EQ(line, "untouched");
    ASSERT_EQ(server->ReadLine(line, "\r\n", 0), 0);
    EXPECT_EQ(line, "GET / HTTP/1.1");
    ASSERT_EQ(server->ReadLine(line, "\r\n", 0), 0);
    EXPECT_EQ(line, "Host: x");
    EXPECT_EQ(server->PeekLine(line, "\r\n", 0), 2);    // empty line comes first
    unsigned char buf[16] = {};
    int got = 0;
    ASSERT_EQ(server->Read(buf, 16, got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), static_cast<std::size_t>(got)), "\r\nrest");
}

TEST_F(SslContextTest, WrongHostNameOrUntrustedCaIsRefused)
{
    {
        auto server = Server("srv.pem")->CreateNewConnection();
        auto clientCtx = CSSLContext::CreateClient();
        ASSERT_TRUE(clientCtx->AddTrustedCertificates(F("ca.pem")));
        auto client = clientCtx->CreateNewConnection();
        ASSERT_TRUE(client->SetHostName("otherhost.example"));
        EXPECT_EQ(Handshake(*client, *server), SSL_ERROR_SSL);
        EXPECT_NE(SSL_get_verify_result(client->GetSSL()), X509_V_OK);
        EXPECT_FALSE(client->IsTLS_ST_OK());
    }
    {
        auto server = Server("evilsrv.pem")->CreateNewConnection();
        auto clientCtx = CSSLContext::CreateClient();
        ASSERT_TRUE(clientCtx->AddTrustedCertificates(F("ca.pem")));
        auto client = clientCtx->CreateNewConnection();
        ASSERT_TRUE(client->SetHostName("localhost"));
        EXPECT_EQ(Handshake(*client, *server), SSL_ERROR_SSL);
        EXPECT_FALSE(client->IsTLS_ST_OK());
    }
}

TEST_F(SslContextTest, StreamReaderReadsDecryptedBytes)
{
    auto server = Server("srv.pem")->CreateNewConnection();
    auto clientCtx = CSSLContext::CreateClient();
    ASSERT_TRUE(clientCtx->AddTrustedCertificates(F("ca.pem")));
    auto client = clientCtx->CreateNewConnection();
    ASSERT_TRUE(client->SetHostName("localhost"));
    ASSERT_EQ(Handshake(*client, *server), 0);

    CQorStreamReaderSSL reader(server);
    EXPECT_TRUE(reader.EOB());
    const std::string text = "line one\r\nabcdef";
    int written = 0;
    ASSERT_EQ(client->Write(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), written), 0);
    EXPECT_FALSE(reader.EOB());
    std::string line;
    EXPECT_EQ(reader.ReadLine(line, "\r\n", 0), 8);
    EXPECT_EQ(line, "line one");
    unsigned char b[16] = {};
    EXPECT_EQ(reader.Peek(b, 3), 3);
    EXPECT_EQ(reader.Read(b, 16), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 6), "abcdef");
    EXPECT_TRUE(reader.EOB());
    EXPECT_EQ(reader.Read(b, 0), 0);
}

} // namespace
