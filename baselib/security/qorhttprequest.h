#pragma once
// CQorHttpRequest: an HTTP/1.1 request as a server receives it. Parse takes
// bytes from a stream reader as they arrive: it waits for the whole header
// (taking nothing until then), cuts the request line and the fields, reads
// the body by "Content-Length" or by chunks, and once the request is whole
// removes a gzip coding from the body and fills the verb and URI texts.
//
// Everything read from the peer is bounded by the connection's HTTPOptions
// before anything is allocated for it. A request that breaks the rules makes
// Parse return HTTP_PARSE_ERROR, and GetParseError names the status to
// answer with: 400 (malformed framing), 413 (body too large), 414 (request
// line too long), 431 (header too large), 501 (a transfer coding other than
// chunked). Nothing is thrown.
#include <cstdint>
#include <string>
#include <string_view>

#include "baselib/security/qorhttpmessage.h"

class CLogWriter;

class CQorHttpRequest : public CQorHttpMessage
{
public:
    // Parse results below 0.
    static constexpr int HTTP_PARSE_NO_READER = -1;
    static constexpr int HTTP_PARSE_ERROR = -2;

    CQorHttpRequest() = default;
    CQorHttpRequest(const CQorHttpRequest&) = default;
    CQorHttpRequest& operator=(const CQorHttpRequest&) = default;
    CQorHttpRequest(CQorHttpRequest&&) noexcept = default;
    CQorHttpRequest& operator=(CQorHttpRequest&&) noexcept = default;
    ~CQorHttpRequest() override;

    // The bytes taken from the reader in this call (0 while the header is
    // incomplete, and on a request already complete); HTTP_PARSE_NO_READER
    // without a reader; HTTP_PARSE_ERROR for a request that breaks the rules
    // (also on every later call). With a writer the header is logged at
    // debug level, credentials and cookies left out.
    int Parse(CQorStreamReader* reader, const HTTPOptions& options, CLogWriter* writer);
    int IsComplete() const;
    // The status to answer a refused request with; 0 while it is sound.
    int GetParseError() const { return m_parseError; }

    void clear() override;

    std::string GetVerbLine() const { return verbLine; }
    std::string GetVerb() const { return verbText; }
    std::string GetResourceUri() const { return resourceUri; }
    HttpResource& GetResource() { return resource; }
    const HttpResource& GetResource() const { return resource; }
    const HttpAuthorization& GetAuthorization() const { return authorization; }
    const HTTPParsedHeader& GetHeaders() const { return headers; }
    int GetHeaderField(HTTP_Headers_Fields id, std::vector<T_HeaderField>& out) const
    {
        return headers.GetHeaderField(id, out);
    }
    int GetHeaderField(const std::string& name, std::vector<T_HeaderField>& out) const
    {
        return headers.GetHeaderField(name, out);
    }
    using CQorHttpMessage::GetHeaderField;

protected:
    void OnReceiveComplete(const HTTPOptions& options);
    void ParseVerb();
    void ParseResourceUri();

private:
    enum BodyMode : int { BODY_NONE, BODY_LENGTH, BODY_CHUNKED };
    enum ChunkState : int { CHUNK_SIZE, CHUNK_DATA, CHUNK_DATA_END, CHUNK_TRAILER, CHUNK_DONE };

    // 1 parsed, 0 not all there yet, HTTP_PARSE_ERROR refused.
    int ParseHeader(CQorStreamReader* reader, const HTTPOptions& options, CLogWriter* writer, int& taken);
    int ParseFieldLine(std::string_view line, const HTTPOptions& options);
    int DecideBodyMode(const HTTPOptions& options);
    // 1 body whole, 0 more needed, HTTP_PARSE_ERROR refused.
    int ReadChunked(CQorStreamReader* reader, const HTTPOptions& options, int& taken);
    int Fail(int status);
    void LogHeader(CLogWriter* writer, const std::string& head) const;

    std::string verbLine;
    std::string verbText;
    std::string resourceUri;
    HttpResource resource;
    HttpAuthorization authorization;
    HTTPParsedHeader headers;

    bool m_headerDone = false;
    bool m_complete = false;
    int m_parseError = 0;
    // Bytes already searched for the end of the header.
    std::size_t m_scanned = 0;
    int m_fieldLines = 0;
    BodyMode m_bodyMode = BODY_NONE;
    std::uint32_t m_contentLength = 0;
    bool m_haveContentLength = false;
    std::string m_transferEncoding;
    ChunkState m_chunkState = CHUNK_SIZE;
    std::uint32_t m_chunkLeft = 0;
    std::uint32_t m_trailerBytes = 0;
};
