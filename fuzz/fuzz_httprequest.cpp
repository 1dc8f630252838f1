// Bytes from a peer through the HTTP request parser, the way a connection
// receives them: cut into pieces of random sizes, requests one after the
// other on the same stream. Nothing may crash or take memory the limits do
// not allow; the pieces must not change the outcome (the same requests,
// bodies and refusals as when everything arrives at once); every request
// that completes is answered, so the response side (entity tags, gzip,
// header fields from request values) runs on the parsed request too.
//
// Input: byte 0 seeds the piece sizes; bit 0 of byte 1 picks small limits;
// the rest is the stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "baselib/security/qorhttprequest.h"
#include "baselib/security/qorhttpresponse.h"
#include "baselib/security/qorstreamreader.h"

namespace {

struct Parsed {
    std::vector<std::string> requests;
    int error = 0;
    bool operator==(const Parsed&) const = default;
};

std::string Describe(const CQorHttpRequest& request)
{
    std::string text = request.GetVerbLine() + "|" + request.GetVerb() + "|" + request.GetResourceUri() + "|";
    const auto& data = request.GetBody().data;
    if (data)
        text.append(reinterpret_cast<const char*>(data->GetReadBuffer(0)), request.GetBody().GetSize());
    return text;
}

void Answer(const std::shared_ptr<CQorHttpRequest>& request, const CQorHttpMessage::HTTPOptions& options)
{
    CQorHttpResponse response(request, options);
    std::string value;
    if (request->GetHeaderField(HTTP_Host, value))
        response.SetHeaderField("X-Host", value);
    if (request->GetHeaderField(HTTP_ETag, value))
        response.SetHeaderField(HTTP_ETag, value);
    response.SetBody(request->GetResourceUri(), CQorHttpMessage::CONTENT_TYPE_TEXT_PLAIN, 65001);
    for (const auto& block : response.Finalize()) {
        const std::string bytes(reinterpret_cast<const char*>(block->GetReadBuffer(0)),
                                static_cast<std::size_t>(block->GetUsedSize()));
        (void)bytes;
    }
    CQorHttpMessage::HttpEtag tag;
    // A tag of ours whose parts hold no separator reads back as itself.
    if (request->GetHeaderField(HTTP_If_None_Match, value) && value.rfind("qor#", 0) == 0 && tag.Load(value) &&
        !tag.random.empty() && tag.value.find('#') == std::string::npos && tag.random.find('#') == std::string::npos) {
        CQorHttpMessage::HttpEtag again;
        if (!again.Load(tag.Save()) || !(again == tag))
            std::abort();
    }
}

Parsed Run(const std::string& stream, unsigned seed, bool pieces, const CQorHttpMessage::HTTPOptions& options)
{
    Parsed parsed;
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    CQorStreamReaderBuff reader(buffer);
    auto request = std::make_shared<CQorHttpRequest>();
    std::size_t position = 0;
    while (position < stream.size()) {
        std::size_t piece = stream.size() - position;
        if (pieces) {
            seed = seed * 1103515245u + 12345u;
            piece = std::min<std::size_t>(piece, 1 + (seed >> 16) % 64);
        }
        buffer->Write(reinterpret_cast<const unsigned char*>(stream.data() + position), static_cast<int>(piece));
        position += piece;
        for (;;) {
            const int before = buffer->GetReadPointer();
            const int result = request->Parse(&reader, options, nullptr);
            if (result < 0) {
                parsed.error = request->GetParseError();
                if (parsed.error == 0)
                    std::abort();
                return parsed;
            }
            if (buffer->GetReadPointer() - before != result)
                std::abort();
            if (request->GetBody().GetSize() > std::max(options.maxBodySize, options.maxInflatedSize))
                std::abort();
            if (!request->IsComplete())
                break;
            parsed.requests.push_back(Describe(*request));
            Answer(request, options);
            request = std::make_shared<CQorHttpRequest>();
            if (reader.EOB())
                break;
        }
    }
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned seed = data[0];
    CQorHttpMessage::HTTPOptions options;
    if (data[1] & 1) {
        options.maxHeaderSize = 256;
        options.maxHeaderLine = 64;
        options.maxHeaderFields = 8;
        options.maxBodySize = 128;
        options.maxInflatedSize = 1024;
    }
    const std::string stream(reinterpret_cast<const char*>(data + 2), size - 2);
    const Parsed whole = Run(stream, seed, false, options);
    const Parsed split = Run(stream, seed, true, options);
    if (!(whole == split))
        std::abort();

    // The value grammars on their own, with the stream as a field value.
    std::vector<CQorHttpMessage::T_HeaderField> elements;
    ParseHeaderValue(stream, elements);
    CQorHttpMessage::HttpAuthorization authorization;
    authorization.Parse(stream);
    authorization.Parse("Digest " + stream);
    authorization.Parse("Basic " + stream);
    CQorHttpMessage::HttpResource resource;
    resource.Parse(stream);
    std::string path;
    if (resource.GetRelativePath(path)) {
        // No component of a file path may climb or hide a NUL.
        if (path.find('\0') != std::string::npos)
            std::abort();
        std::size_t start = 0;
        for (std::size_t i = 0; i <= path.size(); ++i) {
            if (i < path.size() && path[i] != '/')
                continue;
            if (path.compare(start, i - start, "..") == 0 || i == start)
                std::abort();
            start = i + 1;
        }
    }
    return 0;
}
