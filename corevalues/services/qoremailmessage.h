#pragma once
// The Internet message the e-mail engine hands to the SMTP server: headers,
// a text or HTML body (HTML goes with a text alternative generated from it)
// and file attachments, in MIME form with CRLF line ends. Text parts are
// UTF-8 in quoted-printable, attachments base64; non-ASCII header text is
// written as RFC 2047 encoded words.
#include <ctime>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

struct CEMailAddress {
    CString m_strDisplayName;  // may be empty
    CString m_strAddress;      // "user@domain"
};

struct CEMailAttachment {
    CString m_strFileName;  // the name shown to the reader, no folder
    std::string m_data;     // the file's bytes
};

class CQorEMailMessage
{
public:
    // Splits an address list the way mail programs write them: entries
    // separated by ',' or ';' (outside quotes and angle brackets), each
    // either a bare address or `Display Name <address>`. Empty entries are
    // skipped. FALSE with a reason when an entry is not a usable address.
    static BOOL ParseAddressList(const CString& list, std::vector<CEMailAddress>& addresses, CString* reason);
    // A line break would let a value start a header or command of its own.
    static BOOL HasLineBreak(const CString& text);

    // Base64 (RFC 4648); with `wrap` in lines of 76 characters, each ended
    // by CRLF.
    static std::string EncodeBase64(const void* data, size_t size, bool wrap);
    // Quoted-printable (RFC 2045) of UTF-8 text whose lines end in CRLF.
    static std::string EncodeQuotedPrintable(const std::string& text);
    // The text as it may stand in a header: as it is when it is short
    // printable ASCII, otherwise UTF-8 encoded words folded onto lines.
    static std::string EncodeHeaderText(const CString& text);
    // A readable plain-text rendering of an HTML body.
    static CString HtmlToText(const CString& html);
    // Every line end (CR, LF or CRLF) becomes CRLF.
    static std::string NormalizeLineEnds(const std::string& text);

    CQorEMailMessage() = default;

    std::vector<CEMailAddress> m_from;
    std::vector<CEMailAddress> m_to;
    std::vector<CEMailAddress> m_cc;
    // BCC recipients get the message but are never named in it.
    CString m_strSubject;
    CString m_strBody;
    BOOL m_bHTML = FALSE;
    std::vector<CEMailAttachment> m_attachments;

    // The whole message. `now` stamps the Date header.
    std::string Build(std::time_t now) const;

private:
    static std::string FormatAddressHeader(const char* name, const std::vector<CEMailAddress>& addresses);
    static std::string MakeBoundary();
};
