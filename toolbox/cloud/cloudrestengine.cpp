#include "toolbox/cloud/cloudrestengine.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <cpprest/http_client.h>

#include "platform/textconv.h"
#include "toolbox/cloud/qorcloudengine.h"
#include "baselib/paths/qorstorageparams.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};
using MetaMap = std::map<std::string, std::string, NoCaseLess>;
using HeaderList = std::map<std::string, std::string>;  // lower-case names

std::string Utf8(const CString& text)
{
    return platform::WideToUtf8(text.GetStdString());
}
CString Wide(const std::string& text)
{
    return CString(platform::Utf8ToWide(text));
}
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool IsTrue(const std::string& value)
{
    const std::string v = Lower(value);
    return v == "true" || v == "1" || v == "yes";
}

// ---- crypto

std::string Hex(const unsigned char* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

Bytes Sha256(const void* data, std::size_t size)
{
    Bytes out(32);
    unsigned int length = 0;
    EVP_Digest(data, size, out.data(), &length, EVP_sha256(), nullptr);
    out.resize(length);
    return out;
}

Bytes HmacSha256(const Bytes& key, const std::string& data)
{
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out.data(), &length);
    out.resize(length);
    return out;
}

std::string Base64(const Bytes& data)
{
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

bool Base64Decode(const std::string& text, Bytes& out)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    out.assign(text.size() / 4 * 3, 0);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0)
        return false;
    std::size_t size = static_cast<std::size_t>(n);
    if (text[text.size() - 1] == '=')
        --size;
    if (text[text.size() - 2] == '=')
        --size;
    out.resize(size);
    return true;
}

// ---- text helpers

// Percent-encoding of everything but the unreserved characters (and '/'
// when asked).
std::string UriEncode(const std::string& text, bool keepSlash)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::string XmlUnescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string::npos) {
            out.push_back('&');
            continue;
        }
        const std::string entity = text.substr(i + 1, end - i - 1);
        if (entity == "amp")
            out.push_back('&');
        else if (entity == "lt")
            out.push_back('<');
        else if (entity == "gt")
            out.push_back('>');
        else if (entity == "quot")
            out.push_back('"');
        else if (entity == "apos")
            out.push_back('\'');
        else if (!entity.empty() && entity[0] == '#') {
            const unsigned long cp = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X')
                                         ? std::strtoul(entity.c_str() + 2, nullptr, 16)
                                         : std::strtoul(entity.c_str() + 1, nullptr, 10);
            out += platform::WideToUtf8(std::wstring(1, static_cast<wchar_t>(cp)));
        } else {
            out += "&" + entity + ";";
        }
        i = end;
    }
    return out;
}

// The text of every <tag>...</tag> inside `xml`, in order.
std::vector<std::string> XmlElements(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> out;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    std::size_t pos = 0;
    while ((pos = xml.find(open, pos)) != std::string::npos) {
        const std::size_t start = pos + open.size();
        const std::size_t end = xml.find(close, start);
        if (end == std::string::npos)
            break;
        out.push_back(xml.substr(start, end - start));
        pos = end + close.size();
    }
    return out;
}

std::string XmlFirst(const std::string& xml, const std::string& tag)
{
    auto all = XmlElements(xml, tag);
    return all.empty() ? std::string() : XmlUnescape(all.front());
}

std::string FormatTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[64];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

// ---- HTTP

struct HttpRequest {
    std::string method;
    std::string scheme;    // "http" or "https"
    std::string hostPort;  // host[:port]
    std::string path;      // encoded, starting with '/'
    std::vector<std::pair<std::string, std::string>> query;  // raw (not encoded)
    HeaderList headers;                                      // lower-case names
    Bytes body;
};

struct HttpResponse {
    int status = 0;
    HeaderList headers;  // lower-case names
    Bytes body;
    std::string transportError;
};

std::string EncodedQuery(const std::vector<std::pair<std::string, std::string>>& query)
{
    std::string out;
    for (const auto& [k, v] : query) {
        if (!out.empty())
            out += '&';
        out += UriEncode(k, false) + "=" + UriEncode(v, false);
    }
    return out;
}

HttpResponse Send(const HttpRequest& request, const std::string& extraQuery = std::string())
{
    HttpResponse response;
    try {
        web::http::client::http_client_config config;
        config.set_timeout(std::chrono::seconds(120));
        web::http::client::http_client client(request.scheme + "://" + request.hostPort, config);
        web::http::http_request message(request.method);
        std::string uri = request.path;
        std::string query = EncodedQuery(request.query);
        if (!extraQuery.empty())
            query += (query.empty() ? "" : "&") + extraQuery;
        if (!query.empty())
            uri += "?" + query;
        message.set_request_uri(web::uri(uri));
        for (const auto& [name, value] : request.headers)
            if (name != "content-length")
                message.headers().add(name, value);
        if (!request.body.empty() || request.method == "PUT") {
            const std::string contentType =
                request.headers.count("content-type") ? request.headers.at("content-type") : "application/octet-stream";
            message.set_body(concurrency::streams::bytestream::open_istream(request.body), request.body.size(),
                             contentType);
        }
        web::http::http_response answer = client.request(message).get();
        response.status = answer.status_code();
        for (const auto& [name, value] : answer.headers())
            response.headers[Lower(name)] = value;
        // Every answer's body is waited for, also when nothing of it is
        // wanted: its stream would otherwise still be completing on the
        // library's threads after the request (and maybe the engine) is gone.
        if (request.method != "HEAD")
            response.body = answer.extract_vector().get();
        else
            answer.content_ready().wait();
    } catch (const std::exception& e) {
        response.status = 0;
        response.transportError = e.what();
    } catch (...) {
        response.status = 0;
        response.transportError = "unknown transport failure";
    }
    return response;
}

bool Ok(const HttpResponse& r)
{
    return r.status >= 200 && r.status < 300;
}

// The reason a store gave, without anything of the request (which may
// carry a signature).
CString Failure(const char* store, const HttpResponse& r)
{
    if (r.status == 0)
        return Wide(std::string("The ") + store + " storage could not be reached: " + r.transportError);
    const std::string body(r.body.begin(), r.body.end());
    std::string code = XmlFirst(body, "Code");
    std::string message = XmlFirst(body, "Message");
    if (code.empty() && r.headers.count("x-ms-error-code"))
        code = r.headers.at("x-ms-error-code");
    const auto newline = message.find('\n');
    if (newline != std::string::npos)
        message = message.substr(0, newline);
    std::string text = std::string("The ") + store + " storage answered " + std::to_string(r.status);
    if (!code.empty())
        text += " (" + code + ")";
    if (!message.empty())
        text += ": " + message;
    return Wide(text);
}

// ---- store clients

struct ListedBlob {
    std::string name;
    unsigned long long size = 0;
};

class CStoreClient
{
public:
    virtual ~CStoreClient() = default;
    // False with a reason when the settings do not name a usable store.
    virtual bool Configure(const std::map<std::string, std::string>& settings, CString& error) = 0;
    virtual const char* StoreName() const = 0;
    HttpResponse Head(const std::string& container, const std::string& blob)
    {
        HttpRequest r = Make("HEAD", container, blob);
        return SignAndSend(r);
    }
    // The bytes first to last (both included).
    HttpResponse Get(const std::string& container, const std::string& blob, unsigned long long first,
                     unsigned long long last)
    {
        HttpRequest r = Make("GET", container, blob);
        r.headers[RangeHeader()] = "bytes=" + std::to_string(first) + "-" + std::to_string(last);
        return SignAndSend(r);
    }
    virtual HttpResponse Put(const std::string& container, const std::string& blob, const Bytes& data,
                             const MetaMap& meta) = 0;
    HttpResponse Delete(const std::string& container, const std::string& blob)
    {
        HttpRequest r = Make("DELETE", container, blob);
        return SignAndSend(r);
    }
    virtual HttpResponse CreateContainer(const std::string& container) = 0;
    // Every blob of the container (all pages).
    virtual bool List(const std::string& container, std::vector<ListedBlob>& out, CString& error) = 0;
    virtual bool IsContainerMissing(const HttpResponse& r) const = 0;
    // The blob's metadata from a HEAD answer.
    virtual MetaMap Metadata(const HttpResponse& r) const = 0;

    // Why a request failed, with every credential of the client taken out
    // (a store or a transport may echo parts of the request).
    CString Explain(const HttpResponse& r) const
    {
        std::string text = platform::WideToUtf8(Failure(StoreName(), r).GetStdString());
        for (const std::string& secret : Secrets()) {
            if (secret.size() < 4)
                continue;
            for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
                text.replace(at, secret.size(), "***");
        }
        return Wide(text);
    }

protected:
    virtual std::vector<std::string> Secrets() const = 0;
    // A request for the container, or for one of its blobs when blob is not
    // empty, without the store's signature.
    virtual HttpRequest Make(const char* method, const std::string& container, const std::string& blob) const = 0;
    virtual HttpResponse SignAndSend(HttpRequest& r) = 0;
    // The header that asks for a byte range.
    virtual const char* RangeHeader() const = 0;

    static bool ParseEndpoint(std::string url, bool defaultHttp, std::string& scheme, std::string& hostPort,
                              std::string& basePath)
    {
        scheme = defaultHttp ? "http" : "https";
        const std::size_t sep = url.find("://");
        if (sep != std::string::npos) {
            scheme = Lower(url.substr(0, sep));
            url = url.substr(sep + 3);
        }
        if (scheme != "http" && scheme != "https")
            return false;
        const std::size_t slash = url.find('/');
        hostPort = url.substr(0, slash);
        basePath = slash == std::string::npos ? std::string() : url.substr(slash);
        while (!basePath.empty() && basePath.back() == '/')
            basePath.pop_back();
        return !hostPort.empty();
    }

    static MetaMap MetaFromHeaders(const HeaderList& headers, const std::string& prefix)
    {
        MetaMap meta;
        for (const auto& [name, value] : headers)
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
                meta[name.substr(prefix.size())] = value;
        return meta;
    }
};

class CAzureClient final : public CStoreClient
{
public:
    bool Configure(const std::map<std::string, std::string>& settings, CString& error) override
    {
        std::map<std::string, std::string> parts;
        auto it = settings.find("StorageConnectionString");
        if (it != settings.end()) {
            std::size_t pos = 0;
            const std::string& text = it->second;
            while (pos <= text.size()) {
                std::size_t end = text.find(';', pos);
                if (end == std::string::npos)
                    end = text.size();
                const std::string part = text.substr(pos, end - pos);
                const std::size_t eq = part.find('=');
                if (eq != std::string::npos)
                    parts[Lower(part.substr(0, eq))] = part.substr(eq + 1);
                pos = end + 1;
            }
        }
        auto value = [&](const char* csKey, const char* settingKey) {
            auto p = parts.find(csKey);
            if (p != parts.end() && !p->second.empty())
                return p->second;
            auto s = settings.find(settingKey);
            return s != settings.end() ? s->second : std::string();
        };
        m_account = value("accountname", "AccountName");
        const std::string key = value("accountkey", "AccountKey");
        m_keyText = key;
        m_sas = parts.count("sharedaccesssignature") ? parts["sharedaccesssignature"] : std::string();
        if (!m_sas.empty() && m_sas[0] == '?')
            m_sas.erase(0, 1);
        const std::string protocol = parts.count("defaultendpointsprotocol") ? Lower(parts["defaultendpointsprotocol"]) : "https";
        std::string endpoint = parts.count("blobendpoint") ? parts["blobendpoint"] : std::string();
        if (endpoint.empty()) {
            if (m_account.empty()) {
                error = L"The Azure storage account is not configured";
                return false;
            }
            const std::string suffix = parts.count("endpointsuffix") ? parts["endpointsuffix"] : "core.windows.net";
            endpoint = protocol + "://" + m_account + ".blob." + suffix;
        }
        if (!ParseEndpoint(endpoint, protocol == "http", m_scheme, m_hostPort, m_basePath)) {
            error = L"The Azure blob endpoint is not a valid address";
            return false;
        }
        if (m_sas.empty()) {
            if (m_account.empty() || key.empty() || !Base64Decode(key, m_key)) {
                error = L"The Azure storage account name or key is missing or not valid";
                return false;
            }
        }
        return true;
    }

    const char* StoreName() const override { return "Azure"; }

    HttpResponse Put(const std::string& container, const std::string& blob, const Bytes& data,
                     const MetaMap& meta) override
    {
        HttpRequest r = Make("PUT", container, blob);
        r.headers["x-ms-blob-type"] = "BlockBlob";
        r.headers["content-type"] = "application/octet-stream";
        for (const auto& [name, value] : meta)
            r.headers["x-ms-meta-" + name] = value;
        r.body = data;
        return SignAndSend(r);
    }
    HttpResponse CreateContainer(const std::string& container) override
    {
        HttpRequest r = Make("PUT", container, std::string());
        r.query.emplace_back("restype", "container");
        return SignAndSend(r);
    }
    bool List(const std::string& container, std::vector<ListedBlob>& out, CString& error) override
    {
        std::string marker;
        for (;;) {
            HttpRequest r = Make("GET", container, std::string());
            r.query.emplace_back("restype", "container");
            r.query.emplace_back("comp", "list");
            if (!marker.empty())
                r.query.emplace_back("marker", marker);
            HttpResponse answer = SignAndSend(r);
            if (!Ok(answer)) {
                error = Explain(answer);
                return false;
            }
            const std::string xml(answer.body.begin(), answer.body.end());
            for (const std::string& blob : XmlElements(xml, "Blob")) {
                ListedBlob item;
                item.name = XmlFirst(blob, "Name");
                item.size = std::strtoull(XmlFirst(blob, "Content-Length").c_str(), nullptr, 10);
                out.push_back(item);
            }
            marker = XmlFirst(xml, "NextMarker");
            if (marker.empty())
                return true;
        }
    }
    bool IsContainerMissing(const HttpResponse& r) const override
    {
        if (r.status != 404)
            return false;
        auto it = r.headers.find("x-ms-error-code");
        if (it != r.headers.end())
            return it->second == "ContainerNotFound";
        const std::string body(r.body.begin(), r.body.end());
        return body.find("ContainerNotFound") != std::string::npos;
    }
    MetaMap Metadata(const HttpResponse& r) const override { return MetaFromHeaders(r.headers, "x-ms-meta-"); }

private:
    HttpRequest Make(const char* method, const std::string& container, const std::string& blob) const override
    {
        HttpRequest r;
        r.method = method;
        r.scheme = m_scheme;
        r.hostPort = m_hostPort;
        r.path = m_basePath + "/" + UriEncode(container, false);
        if (!blob.empty())
            r.path += "/" + UriEncode(blob, true);
        return r;
    }

    HttpResponse SignAndSend(HttpRequest& r) override
    {
        // A body always goes with its type, which the signature covers.
        if (r.method == "PUT" && r.headers.count("content-type") == 0)
            r.headers["content-type"] = "application/octet-stream";
        r.headers["x-ms-date"] = FormatTime("%a, %d %b %Y %H:%M:%S GMT");
        r.headers["x-ms-version"] = "2020-10-02";
        if (!m_sas.empty())
            return Send(r, m_sas);
        auto header = [&](const char* name) {
            auto it = r.headers.find(name);
            return it == r.headers.end() ? std::string() : it->second;
        };
        std::string toSign = r.method + "\n";
        toSign += header("content-encoding") + "\n" + header("content-language") + "\n";
        toSign += (r.body.empty() ? std::string() : std::to_string(r.body.size())) + "\n";
        toSign += header("content-md5") + "\n" + header("content-type") + "\n";
        toSign += "\n\n\n\n\n\n";  // Date, If-*, Range
        std::vector<std::pair<std::string, std::string>> canonical;
        for (const auto& [name, value] : r.headers)
            if (name.compare(0, 5, "x-ms-") == 0)
                canonical.emplace_back(Lower(name), value);
        std::sort(canonical.begin(), canonical.end());
        for (const auto& [name, value] : canonical)
            toSign += name + ":" + value + "\n";
        toSign += "/" + m_account + r.path;
        std::vector<std::pair<std::string, std::string>> query = r.query;
        std::sort(query.begin(), query.end());
        for (const auto& [k, v] : query)
            toSign += "\n" + Lower(k) + ":" + v;
        r.headers["authorization"] = "SharedKey " + m_account + ":" + Base64(HmacSha256(m_key, toSign));
        return Send(r);
    }

    const char* RangeHeader() const override { return "x-ms-range"; }

    std::vector<std::string> Secrets() const override
    {
        std::vector<std::string> secrets{m_keyText, m_sas};
        // The signature alone, also in its percent-encoded form.
        const std::size_t sig = m_sas.find("sig=");
        if (sig != std::string::npos) {
            const std::string value = m_sas.substr(sig + 4, m_sas.find('&', sig) - sig - 4);
            secrets.push_back(value);
            secrets.push_back(UriEncode(value, false));
        }
        return secrets;
    }

    std::string m_account;
    std::string m_keyText;
    Bytes m_key;
    std::string m_sas;
    std::string m_scheme, m_hostPort, m_basePath;
};

class CS3Client final : public CStoreClient
{
public:
    bool Configure(const std::map<std::string, std::string>& settings, CString& error) override
    {
        auto value = [&](const char* key) {
            auto it = settings.find(key);
            return it == settings.end() ? std::string() : it->second;
        };
        m_accessKey = value("AccessKey");
        m_secretKey = value("SecretKey");
        m_region = value("Region");
        m_pathStyle = IsTrue(value("ForcePathStyle"));
        const bool useHttp = IsTrue(value("UseHttp"));
        std::string url = value("ServiceURL");
        if (m_region.empty()) {
            // s3.<region>.amazonaws.com names its region.
            const std::size_t at = url.find("s3.");
            const std::size_t end = url.find(".amazonaws.com");
            m_region = (at != std::string::npos && end != std::string::npos && end > at + 3)
                           ? url.substr(at + 3, end - at - 3)
                           : "us-east-1";
        }
        if (url.empty())
            url = m_region == "us-east-1" ? "s3.amazonaws.com" : "s3." + m_region + ".amazonaws.com";
        std::string basePath;
        if (!ParseEndpoint(url, useHttp, m_scheme, m_hostPort, basePath)) {
            error = L"The S3 service address is not valid";
            return false;
        }
        m_basePath = basePath;
        if (m_accessKey.empty() || m_secretKey.empty()) {
            error = L"The S3 access key or secret key is missing";
            return false;
        }
        return true;
    }

    const char* StoreName() const override { return "S3"; }

    HttpResponse Put(const std::string& container, const std::string& blob, const Bytes& data,
                     const MetaMap& meta) override
    {
        HttpRequest r = Make("PUT", container, blob);
        r.headers["content-type"] = "application/octet-stream";
        for (const auto& [name, value] : meta)
            r.headers["x-amz-meta-" + Lower(name)] = value;
        r.body = data;
        return SignAndSend(r);
    }
    HttpResponse CreateContainer(const std::string& container) override
    {
        HttpRequest r = Make("PUT", container, std::string());
        return SignAndSend(r);
    }
    bool List(const std::string& container, std::vector<ListedBlob>& out, CString& error) override
    {
        std::string marker;
        for (;;) {
            HttpRequest r = Make("GET", container, std::string());
            if (!marker.empty())
                r.query.emplace_back("marker", marker);
            HttpResponse answer = SignAndSend(r);
            if (!Ok(answer)) {
                error = Explain(answer);
                return false;
            }
            const std::string xml(answer.body.begin(), answer.body.end());
            std::string last;
            for (const std::string& entry : XmlElements(xml, "Contents")) {
                ListedBlob item;
                item.name = XmlFirst(entry, "Key");
                item.size = std::strtoull(XmlFirst(entry, "Size").c_str(), nullptr, 10);
                last = item.name;
                out.push_back(item);
            }
            if (XmlFirst(xml, "IsTruncated") != "true" || last.empty())
                return true;
            const std::string next = XmlFirst(xml, "NextMarker");
            marker = next.empty() ? last : next;
        }
    }
    bool IsContainerMissing(const HttpResponse& r) const override
    {
        const std::string body(r.body.begin(), r.body.end());
        return r.status == 404 && body.find("NoSuchBucket") != std::string::npos;
    }
    MetaMap Metadata(const HttpResponse& r) const override { return MetaFromHeaders(r.headers, "x-amz-meta-"); }

private:
    HttpRequest Make(const char* method, const std::string& container, const std::string& blob) const override
    {
        HttpRequest r;
        r.method = method;
        r.scheme = m_scheme;
        if (m_pathStyle) {
            r.hostPort = m_hostPort;
            r.path = m_basePath + "/" + UriEncode(container, false);
            if (!blob.empty())
                r.path += "/" + UriEncode(blob, true);
            else
                r.path += "/";
        } else {
            r.hostPort = container + "." + m_hostPort;
            r.path = m_basePath + "/" + UriEncode(blob, true);
        }
        return r;
    }

    HttpResponse SignAndSend(HttpRequest& r) override
    {
        const std::string amzDate = FormatTime("%Y%m%dT%H%M%SZ");
        const std::string date = amzDate.substr(0, 8);
        if (r.method == "PUT" && r.headers.count("content-type") == 0)
            r.headers["content-type"] = "application/octet-stream";
        const Bytes payload = Sha256(r.body.data(), r.body.size());
        r.headers["host"] = r.hostPort;
        r.headers["x-amz-date"] = amzDate;
        r.headers["x-amz-content-sha256"] = Hex(payload.data(), payload.size());
        std::vector<std::pair<std::string, std::string>> query;
        for (const auto& [k, v] : r.query)
            query.emplace_back(UriEncode(k, false), UriEncode(v, false));
        std::sort(query.begin(), query.end());
        std::string canonicalQuery;
        for (const auto& [k, v] : query)
            canonicalQuery += (canonicalQuery.empty() ? "" : "&") + k + "=" + v;
        std::string canonicalHeaders, signedHeaders;
        for (const auto& [name, value] : r.headers) {
            if (name != "host" && name.compare(0, 6, "x-amz-") != 0 && name != "content-type" && name != "range")
                continue;
            canonicalHeaders += name + ":" + value + "\n";
            signedHeaders += (signedHeaders.empty() ? "" : ";") + name;
        }
        const std::string canonicalRequest = r.method + "\n" + r.path + "\n" + canonicalQuery + "\n" +
                                             canonicalHeaders + "\n" + signedHeaders + "\n" +
                                             r.headers["x-amz-content-sha256"];
        const Bytes requestHash = Sha256(canonicalRequest.data(), canonicalRequest.size());
        const std::string scope = date + "/" + m_region + "/s3/aws4_request";
        const std::string toSign = "AWS4-HMAC-SHA256\n" + amzDate + "\n" + scope + "\n" + Hex(requestHash.data(), requestHash.size());
        const std::string secret = "AWS4" + m_secretKey;
        Bytes key(secret.begin(), secret.end());
        key = HmacSha256(key, date);
        key = HmacSha256(key, m_region);
        key = HmacSha256(key, "s3");
        key = HmacSha256(key, "aws4_request");
        const Bytes signature = HmacSha256(key, toSign);
        r.headers["authorization"] = "AWS4-HMAC-SHA256 Credential=" + m_accessKey + "/" + scope +
                                     ", SignedHeaders=" + signedHeaders + ", Signature=" +
                                     Hex(signature.data(), signature.size());
        return Send(r);
    }

    const char* RangeHeader() const override { return "range"; }

    std::vector<std::string> Secrets() const override { return {m_secretKey}; }

    std::string m_accessKey, m_secretKey, m_region;
    bool m_pathStyle = false;
    std::string m_scheme, m_hostPort, m_basePath;
};

// ---- the engines over a store client

// What the two parameter interfaces share, as the engine reads it.
template <class TParams>
struct ParamsView {
    static std::string Get(HRESULT (TParams::*getter)(CString*), TParams* p)
    {
        CString v;
        (p->*getter)(&v);
        return Utf8(v);
    }
    static bool Encrypted(TParams*) { return false; }
};
template <>
bool ParamsView<IQorAzStorageParams>::Encrypted(IQorAzStorageParams* p)
{
    VARIANT_BOOL v = QOR_VARIANT_FALSE;
    p->get_UseEncryption(&v);
    return v == QOR_VARIANT_TRUE;
}

constexpr unsigned long long kReadAhead = 1024 * 1024;
constexpr LONG kResultFailed = 1;

template <class TParams, class TClient>
class CRestOperations final : public IQorStorageOperationsT<TParams>
{
public:
    HRESULT AddSetting(const CString& key, const CString& value) override
    {
        m_settings[Utf8(key)] = Utf8(value);
        return S_OK;
    }

    HRESULT RunOperation(TParams* params, LONG* result) override
    {
        if (params == nullptr || result == nullptr)
            return E_POINTER;
        *result = kResultFailed;
        TClient client;
        CString error;
        const std::string container = ParamsView<TParams>::Get(&TParams::get_ContainerName, params);
        const std::string blob = ParamsView<TParams>::Get(&TParams::get_SourceName, params);
        const std::string operation = ParamsView<TParams>::Get(&TParams::get_Operation, params);
        if (!client.Configure(m_settings, error))
            return Fail(params, error);
        if (container.empty())
            return Fail(params, L"No container is named");
        if (operation != "delete")
            return Fail(params, Wide("The operation '" + operation + "' is not supported by this engine"));
        if (blob.empty())
            return Fail(params, L"No blob is named");
        HttpResponse answer = client.Delete(container, blob);
        if (!Ok(answer))
            return Fail(params, client.Explain(answer));
        *result = 0;
        return S_OK;
    }

    HRESULT QuerySpaceUsed(TParams* params, LONGLONG* bytes) override
    {
        if (params == nullptr || bytes == nullptr)
            return E_POINTER;
        std::vector<ListedBlob> blobs;
        if (!ListAll(params, blobs))
            return E_FAIL;
        unsigned long long total = 0;
        for (const auto& b : blobs)
            total += b.size;
        *bytes = static_cast<LONGLONG>(total);
        return S_OK;
    }

    HRESULT ListBlobs(TParams* params, std::vector<CString>* names, LONG* reserved) override
    {
        if (params == nullptr || names == nullptr)
            return E_POINTER;
        if (reserved != nullptr)
            *reserved = 0;
        std::vector<ListedBlob> blobs;
        if (!ListAll(params, blobs))
            return E_FAIL;
        for (const auto& b : blobs)
            names->push_back(Wide(b.name));
        return S_OK;
    }

private:
    // The engine's own explanation goes through the parameter object; the
    // result then tells toolbox that the call failed.
    static HRESULT Fail(TParams* params, const CString& text)
    {
        params->put_ErrorDescription(text);
        return S_OK;
    }

    bool ListAll(TParams* params, std::vector<ListedBlob>& blobs)
    {
        TClient client;
        CString error;
        const std::string container = ParamsView<TParams>::Get(&TParams::get_ContainerName, params);
        if (!client.Configure(m_settings, error) || container.empty()) {
            params->put_ErrorDescription(error.IsEmpty() ? CString(L"No container is named") : error);
            return false;
        }
        if (!client.List(container, blobs, error)) {
            params->put_ErrorDescription(error);
            return false;
        }
        return true;
    }

    std::map<std::string, std::string> m_settings;
};

template <class TParams, class TClient>
class CRestBlob final : public IQorStorageBlobT<TParams>
{
public:
    ~CRestBlob() override { CloseBlob(); }

    HRESULT AddSetting(const CString& key, const CString& value) override
    {
        m_settings[Utf8(key)] = Utf8(value);
        return S_OK;
    }

    HRESULT OpenBlob(TParams* params, LONG* result) override
    {
        if (params == nullptr || result == nullptr)
            return E_POINTER;
        CloseBlob();
        *result = kResultFailed;
        CString error;
        const std::string operation = ParamsView<TParams>::Get(&TParams::get_Operation, params);
        m_container = ParamsView<TParams>::Get(&TParams::get_ContainerName, params);
        m_blob = ParamsView<TParams>::Get(&TParams::get_SourceName, params);
        if (!m_client.Configure(m_settings, error))
            return Refuse(params, error, result);
        if (ParamsView<TParams>::Encrypted(params))
            return Refuse(params, L"Key Vault encryption is not available on this platform", result);
        if (m_container.empty() || m_blob.empty())
            return Refuse(params, L"No container or blob is named", result);
        HttpResponse head = m_client.Head(m_container, m_blob);
        if (operation == "download") {
            if (!Ok(head))
                return Refuse(params,
                              head.status == 404 ? CString(L"The blob does not exist") : m_client.Explain(head),
                              result);
            m_size = std::strtoull(head.headers["content-length"].c_str(), nullptr, 10);
            m_meta = m_client.Metadata(head);
            m_upload = false;
        } else if (operation == "upload") {
            if (Ok(head))
                m_meta = m_client.Metadata(head);
            else if (head.status != 404)
                return Refuse(params, m_client.Explain(head), result);
            // Creating the blob now proves that the store takes writes.
            HttpResponse put = m_client.Put(m_container, m_blob, Bytes(), m_meta);
            if (m_client.IsContainerMissing(put)) {
                HttpResponse created = m_client.CreateContainer(m_container);
                if (!Ok(created) && created.status != 409)
                    return Refuse(params, m_client.Explain(created), result);
                put = m_client.Put(m_container, m_blob, Bytes(), m_meta);
            }
            if (!Ok(put))
                return Refuse(params, m_client.Explain(put), result);
            m_upload = true;
            m_size = 0;
            m_dirty = false;
        } else {
            return Refuse(params, Wide("A blob cannot be opened for the operation '" + operation + "'"), result);
        }
        params->AddRef();
        m_params = params;
        m_open = true;
        m_position = 0;
        *result = 0;
        return S_OK;
    }

    HRESULT CloseBlob() override
    {
        HRESULT hr = S_OK;
        if (m_open && m_upload && m_dirty && !Store())
            hr = E_FAIL;
        m_open = false;
        m_data.clear();
        m_cache.clear();
        m_meta.clear();
        if (m_params != nullptr) {
            m_params->Release();
            m_params = nullptr;
        }
        return hr;
    }

    HRESULT FlushBlob(VARIANT_BOOL* ok) override
    {
        *ok = QOR_VARIANT_FALSE;
        if (!m_open)
            return S_OK;
        if (!m_upload || !m_dirty || Store())
            *ok = QOR_VARIANT_TRUE;
        return S_OK;
    }

    HRESULT IsBlobOpen(VARIANT_BOOL* open) override
    {
        *open = m_open ? QOR_VARIANT_TRUE : QOR_VARIANT_FALSE;
        return S_OK;
    }

    HRESULT SeekBlob(LONGLONG distance, LONG moveMethod, LONGLONG* newPosition, VARIANT_BOOL* ok) override
    {
        *ok = QOR_VARIANT_FALSE;
        if (!m_open)
            return S_OK;
        long long base = 0;
        if (moveMethod == 1)
            base = static_cast<long long>(m_position);
        else if (moveMethod == 2)
            base = static_cast<long long>(Size());
        else if (moveMethod != 0)
            return Error(L"Unknown move method");
        const long long target = base + distance;
        if (target < 0)
            return Error(L"The position would be before the start of the blob");
        m_position = static_cast<unsigned long long>(target);
        if (newPosition != nullptr)
            *newPosition = target;
        *ok = QOR_VARIANT_TRUE;
        return S_OK;
    }

    HRESULT GetBlobPosition(LONGLONG* position, VARIANT_BOOL* ok) override
    {
        *ok = m_open ? QOR_VARIANT_TRUE : QOR_VARIANT_FALSE;
        if (m_open)
            *position = static_cast<LONGLONG>(m_position);
        return S_OK;
    }

    HRESULT GetBlobSize(LONGLONG* size, VARIANT_BOOL* ok) override
    {
        *ok = m_open ? QOR_VARIANT_TRUE : QOR_VARIANT_FALSE;
        if (m_open)
            *size = static_cast<LONGLONG>(Size());
        return S_OK;
    }

    HRESULT ReadBlob(LONG count, std::vector<BYTE>* data, LONG* read, VARIANT_BOOL* ok) override
    {
        *ok = QOR_VARIANT_FALSE;
        *read = 0;
        data->clear();
        if (!m_open || count < 0)
            return S_OK;
        const unsigned long long size = Size();
        if (m_position >= size || count == 0) {
            *ok = QOR_VARIANT_TRUE;
            return S_OK;
        }
        const unsigned long long n = std::min<unsigned long long>(static_cast<unsigned long long>(count), size - m_position);
        if (m_upload) {
            data->assign(m_data.begin() + static_cast<std::ptrdiff_t>(m_position),
                         m_data.begin() + static_cast<std::ptrdiff_t>(m_position + n));
        } else {
            while (data->size() < n) {
                const unsigned long long at = m_position + data->size();
                if (at < m_cacheStart || at >= m_cacheStart + m_cache.size()) {
                    const unsigned long long want = std::max<unsigned long long>(n - data->size(), kReadAhead);
                    const unsigned long long last = std::min(size, at + want) - 1;
                    HttpResponse answer = m_client.Get(m_container, m_blob, at, last);
                    if (!Ok(answer) || answer.body.empty()) {
                        Error(Ok(answer) ? CString(L"The blob ended early") : m_client.Explain(answer));
                        data->clear();
                        return S_OK;
                    }
                    m_cacheStart = at;
                    m_cache = std::move(answer.body);
                }
                const unsigned long long offset = at - m_cacheStart;
                const unsigned long long take = std::min<unsigned long long>(m_cache.size() - offset, n - data->size());
                data->insert(data->end(), m_cache.begin() + static_cast<std::ptrdiff_t>(offset),
                             m_cache.begin() + static_cast<std::ptrdiff_t>(offset + take));
            }
        }
        m_position += n;
        *read = static_cast<LONG>(n);
        *ok = QOR_VARIANT_TRUE;
        return S_OK;
    }

    HRESULT WriteBlob(const std::vector<BYTE>& bytes, LONG length, LONG* written, VARIANT_BOOL* ok) override
    {
        *ok = QOR_VARIANT_FALSE;
        *written = 0;
        if (!m_open)
            return S_OK;
        if (!m_upload)
            return Error(L"The blob is open for reading");
        if (length < 0 || static_cast<std::size_t>(length) > bytes.size())
            return Error(L"The length is not that of the data");
        const unsigned long long end = m_position + static_cast<unsigned long long>(length);
        try {
            if (end > m_data.size())
                m_data.resize(end);
        } catch (...) {
            return Error(L"Not enough memory for the blob");
        }
        std::copy(bytes.begin(), bytes.begin() + length, m_data.begin() + static_cast<std::ptrdiff_t>(m_position));
        m_position = end;
        m_dirty = true;
        *written = length;
        *ok = QOR_VARIANT_TRUE;
        return S_OK;
    }

    HRESULT AddMetadata(const CString& key, const CString& value, VARIANT_BOOL* ok) override
    {
        *ok = QOR_VARIANT_FALSE;
        if (!m_open)
            return S_OK;
        if (!m_upload)
            return Error(L"The blob is open for reading");
        m_meta[Utf8(key)] = Utf8(value);
        m_dirty = true;
        *ok = QOR_VARIANT_TRUE;
        return S_OK;
    }

    HRESULT GetMetadata(const CString& key, CString* value, VARIANT_BOOL* ok) override
    {
        *ok = QOR_VARIANT_FALSE;
        if (!m_open)
            return S_OK;
        auto it = m_meta.find(Utf8(key));
        *value = it == m_meta.end() ? CString() : Wide(it->second);
        *ok = QOR_VARIANT_TRUE;
        return S_OK;
    }

private:
    static HRESULT Refuse(TParams* params, const CString& text, LONG* result)
    {
        params->put_ErrorDescription(text);
        *result = kResultFailed;
        return S_OK;
    }

    HRESULT Error(const CString& text)
    {
        if (m_params != nullptr)
            m_params->put_ErrorDescription(text);
        return S_OK;
    }

    unsigned long long Size() const { return m_upload ? m_data.size() : m_size; }

    bool Store()
    {
        HttpResponse put = m_client.Put(m_container, m_blob, m_data, m_meta);
        if (!Ok(put)) {
            Error(m_client.Explain(put));
            return false;
        }
        m_dirty = false;
        return true;
    }

    std::map<std::string, std::string> m_settings;
    TClient m_client;
    TParams* m_params = nullptr;
    std::string m_container, m_blob;
    bool m_open = false;
    bool m_upload = false;
    bool m_dirty = false;
    unsigned long long m_size = 0;
    unsigned long long m_position = 0;
    Bytes m_data;
    Bytes m_cache;
    unsigned long long m_cacheStart = 0;
    MetaMap m_meta;
};

}  // namespace

void RegisterRestCloudEngines()
{
    QorAwsEngineClass aws;
    aws.createOperations = [] { return std::make_unique<CRestOperations<IQorAwsStorageParams, CS3Client>>(); };
    aws.createBlob = [] { return std::make_unique<CRestBlob<IQorAwsStorageParams, CS3Client>>(); };
    RegisterAwsEngine(std::move(aws));
    QorAzEngineClass az;
    az.createOperations = [] { return std::make_unique<CRestOperations<IQorAzStorageParams, CAzureClient>>(); };
    az.createBlob = [] { return std::make_unique<CRestBlob<IQorAzStorageParams, CAzureClient>>(); };
    RegisterAzEngine(std::move(az));
}
