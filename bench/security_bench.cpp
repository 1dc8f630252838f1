// Security layer side by side with the libraries it is measured against:
// - HTTP request parsing: our CQorHttpRequest against Node's http-parser
//   (Debian's libhttp-parser), both collecting the request line, the header
//   fields and the body of the same requests;
// - two-key triple DES in ECB: our cipher against OpenSSL's EVP des-ede-ecb;
// - MD5: ours against OpenSSL's EVP MD5.
//
// Reported per pair: ours and theirs in nanoseconds per item and ours /
// theirs in time as "ratio" (below 1 means ours is faster); at the end the
// pairs "http-parse", "des-ecb" and "md5" in throughput (above 1 means ours is
// faster), over all runs.
#include <benchmark/benchmark.h>
#include <http_parser.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/security/qorcipher.h"
#include "baselib/security/qorhttprequest.h"
#include "baselib/security/qorstreamreader.h"
#include "ratios.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- HTTP ----

std::string SampleRequests()
{
    std::string requests;
    for (int i = 0; i < 16; ++i) {
        requests +=
            "GET /api/v1/agents/" + std::to_string(i) +
            "/state?fields=name,team,skill&since=2024-01-01 HTTP/1.1\r\n"
            "Host: supervisor.example.test:8443\r\n"
            "User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)\r\n"
            "Accept: application/json, text/plain, */*\r\n"
            "Accept-Language: en-GB,en;q=0.9,de;q=0.8\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "Authorization: Basic c3VwZXJ2aXNvcjpzZWNyZXQ=\r\n"
            "Cookie: session=0123456789abcdef0123456789abcdef; theme=dark\r\n"
            "If-None-Match: \"qor#1a2b3c4d#5e6f\"\r\n"
            "Connection: keep-alive\r\n"
            "\r\n";
        const std::string body = "{\"agent\":" + std::to_string(i) + ",\"state\":\"ready\",\"reason\":\"\"}";
        requests += "POST /api/v1/agents/" + std::to_string(i) +
                    "/state HTTP/1.1\r\n"
                    "Host: supervisor.example.test:8443\r\n"
                    "Content-Type: application/json\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) +
                    "\r\n"
                    "Connection: keep-alive\r\n"
                    "\r\n" +
                    body;
    }
    return requests;
}

constexpr int kRequestsPerRun = 32;

// Nanoseconds per request through our parser.
double ParseOurs(const std::string& stream, int& parsed)
{
    const auto start = Clock::now();
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(static_cast<int>(stream.size()) + 64));
    buffer->Write(reinterpret_cast<const unsigned char*>(stream.data()), static_cast<int>(stream.size()));
    CQorStreamReaderBuff reader(buffer);
    const CQorHttpMessage::HTTPOptions options;
    parsed = 0;
    while (!reader.EOB()) {
        CQorHttpRequest request;
        if (request.Parse(&reader, options, nullptr) <= 0 || !request.IsComplete())
            break;
        benchmark::DoNotOptimize(request.GetResourceUri());
        ++parsed;
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRequestsPerRun;
}

// What the anchor keeps of a request: the same things ours gives back.
struct AnchorRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    bool inValue = false;
};

struct AnchorState {
    AnchorRequest current;
    int complete = 0;
};

int OnUrl(http_parser* p, const char* at, size_t length)
{
    static_cast<AnchorState*>(p->data)->current.url.append(at, length);
    return 0;
}

int OnField(http_parser* p, const char* at, size_t length)
{
    auto& request = static_cast<AnchorState*>(p->data)->current;
    if (request.inValue || request.fields.empty()) {
        request.fields.emplace_back();
        request.inValue = false;
    }
    request.fields.back().first.append(at, length);
    return 0;
}

int OnValue(http_parser* p, const char* at, size_t length)
{
    auto& request = static_cast<AnchorState*>(p->data)->current;
    request.inValue = true;
    request.fields.back().second.append(at, length);
    return 0;
}

int OnBody(http_parser* p, const char* at, size_t length)
{
    static_cast<AnchorState*>(p->data)->current.body.append(at, length);
    return 0;
}

int OnComplete(http_parser* p)
{
    auto* state = static_cast<AnchorState*>(p->data);
    benchmark::DoNotOptimize(state->current.url);
    state->current = AnchorRequest{};
    ++state->complete;
    return 0;
}

double ParseAnchor(const std::string& stream, int& parsed)
{
    http_parser_settings settings;
    http_parser_settings_init(&settings);
    settings.on_url = OnUrl;
    settings.on_header_field = OnField;
    settings.on_header_value = OnValue;
    settings.on_body = OnBody;
    settings.on_message_complete = OnComplete;
    const auto start = Clock::now();
    AnchorState state;
    http_parser parser;
    http_parser_init(&parser, HTTP_REQUEST);
    parser.data = &state;
    http_parser_execute(&parser, &settings, stream.data(), stream.size());
    parsed = state.complete;
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRequestsPerRun;
}

void Report(benchmark::State& state, double ours, double theirs, const char* name, const char* pairName)
{
    qorbench::PublishRatio(pairName, ours > 0 ? theirs / ours : 0);
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ns_per_item"] = ours / runs;
    state.counters[std::string(name) + "_ns_per_item"] = theirs / runs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

void BM_HttpRequestParse_vs_HttpParser(benchmark::State& state)
{
    const std::string stream = SampleRequests();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        int oursParsed = 0;
        int theirsParsed = 0;
        const double o = ParseOurs(stream, oursParsed);
        const double t = ParseAnchor(stream, theirsParsed);
        if (oursParsed != kRequestsPerRun || theirsParsed != kRequestsPerRun) {
            state.SkipWithError("a parser did not read every request");
            return;
        }
        ours += o;
        theirs += t;
        state.SetIterationTime(o * kRequestsPerRun / 1e9);
    }
    Report(state, ours, theirs, "http_parser", "http-parse");
    state.SetItemsProcessed(state.iterations() * kRequestsPerRun);
}
BENCHMARK(BM_HttpRequestParse_vs_HttpParser)->UseManualTime()->Iterations(2000);

// ---- ciphers and digests ----

constexpr int kBlockBytes = 64 * 1024;

std::vector<BYTE> SampleBytes()
{
    std::vector<BYTE> bytes(kBlockBytes);
    for (int i = 0; i < kBlockBytes; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<BYTE>(i * 131 + 7);
    return bytes;
}

const BYTE kKey16[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                         0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

double TripleDesOurs(const std::vector<BYTE>& plain, std::vector<BYTE>& out)
{
    const auto start = Clock::now();
    DES_EDE_Encryption cipher(kKey16);
    for (size_t i = 0; i < plain.size(); i += 8)
        cipher.TransformBlock(plain.data() + i, out.data() + i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

double TripleDesOpenSsl(const std::vector<BYTE>& plain, std::vector<BYTE>& out)
{
    const auto start = Clock::now();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int final = 0;
    if (context == nullptr || EVP_EncryptInit_ex(context, EVP_des_ede_ecb(), nullptr, kKey16, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context, 0) != 1 ||
        EVP_EncryptUpdate(context, out.data(), &written, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context, out.data() + written, &final) != 1)
        written = -1;
    EVP_CIPHER_CTX_free(context);
    if (written != static_cast<int>(plain.size()))
        return -1;
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_TripleDesEcb_vs_OpenSslEvp(benchmark::State& state)
{
    const std::vector<BYTE> plain = SampleBytes();
    std::vector<BYTE> ourOut(plain.size());
    std::vector<BYTE> theirOut(plain.size());
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double o = TripleDesOurs(plain, ourOut);
        const double t = TripleDesOpenSsl(plain, theirOut);
        if (t < 0 || ourOut != theirOut) {
            state.SkipWithError("the two ciphers disagree");
            return;
        }
        ours += o;
        theirs += t;
        state.SetIterationTime(o / 1e9);
    }
    Report(state, ours / (kBlockBytes / 8), theirs / (kBlockBytes / 8), "openssl", "des-ecb");
    state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
BENCHMARK(BM_TripleDesEcb_vs_OpenSslEvp)->UseManualTime()->Iterations(200);

void BM_Md5_vs_OpenSslEvp(benchmark::State& state)
{
    const std::vector<BYTE> data = SampleBytes();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        BYTE ourDigest[16];
        BYTE theirDigest[EVP_MAX_MD_SIZE];
        unsigned int theirLength = 0;
        auto start = Clock::now();
        QorComputeMD5(data.data(), static_cast<int>(data.size()), ourDigest);
        const double o = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        start = Clock::now();
        const int ok = EVP_Digest(data.data(), data.size(), theirDigest, &theirLength, EVP_md5(), nullptr);
        const double t = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        if (ok != 1 || theirLength != 16 || std::memcmp(ourDigest, theirDigest, 16) != 0) {
            state.SkipWithError("the two digests disagree");
            return;
        }
        ours += o;
        theirs += t;
        state.SetIterationTime(o / 1e9);
    }
    // Per 64-byte MD5 block.
    Report(state, ours / (kBlockBytes / 64), theirs / (kBlockBytes / 64), "openssl", "md5");
    state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
BENCHMARK(BM_Md5_vs_OpenSslEvp)->UseManualTime()->Iterations(500);

}  // namespace
