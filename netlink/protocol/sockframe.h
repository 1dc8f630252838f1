#pragma once
// The stream framing of the socket library, apart from any socket.
//
// On a stream created with packet size, every message body travels behind a
// 4-byte length that counts itself (little-endian; big-endian when the
// socket uses network order): total = 4 + body length. A receiver accepts a
// total from 5 (an empty body is refused) up to the configured largest frame
// (QorGetSockMaxFrameSize, default 64 MiB, never above 0x80000003). Without
// packet size the bytes travel as they are.
//
// A message port that also answers HTTP looks at the opening bytes of each
// connection first: when they can start an HTTP verb the connection carries
// HTTP from then on (no framing), else it carries framed messages.
//
// CSockFrameReader applies these rules to bytes arriving in pieces of any
// size. Its body buffers grow with the bytes that actually arrive, never to
// a declared length up front, so a peer announcing a large frame makes us
// hold no more than it sent.
#include <functional>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "platform/wintypes.h"

// --- HTTP verbs

// Whether text can be the start of one of the HTTP verbs (compared
// case-insensitively over the shorter of the two, verbs in their table
// order): 0 for an empty text or one not starting with a letter. On a match
// *moreNeeded (when given) tells whether the text is shorter than the verb.
int QorCanBeHttpRequest(const char* text, unsigned length, int* moreNeeded);
// The longest verb's length (11).
int QorGetHttpVerbSizeMax();

enum SOCK_HTTP_PROBE : int {
    SOCK_HTTP_PROBE_NO = 0,    // not HTTP: framed messages
    SOCK_HTTP_PROBE_YES = 1,   // an HTTP request
    SOCK_HTTP_PROBE_MORE = 2,  // can be one; more bytes are needed
};
// The decision on a connection's opening bytes: the bytes up to the first
// blank, at most QorGetHttpVerbSizeMax() of them.
SOCK_HTTP_PROBE QorProbeHttpRequest(const BYTE* bytes, int length);

// --- length prefix

void QorEncodeFramePrefix(DWORD total, BOOL networkOrder, BYTE prefix[4]);
// The body length the prefix announces, or -1 when the total is below 5 or
// above maxTotal (0: the configured largest frame).
int QorDecodeFramePrefix(const BYTE prefix[4], BOOL networkOrder, DWORD maxTotal = 0);
// A new buffer holding the prefix and the body's used bytes.
boost::intrusive_ptr<CSmartBuffer> QorFrameBody(const CSmartBuffer& body, BOOL networkOrder);

// --- receiving

class CSockFrameReader
{
public:
    struct Options {
        BOOL packetSize = TRUE;
        BOOL networkOrder = FALSE;
        // Examine the opening bytes for an HTTP request first.
        BOOL checkHttp = FALSE;
        // The largest total accepted; 0: the configured largest frame.
        DWORD maxFrameTotal = 0;
    };
    // What the reader hands out: each complete body (framed), each piece of
    // bytes (unframed, or a connection carrying HTTP).
    using Sink = std::function<void(CSmartBuffer& bytes)>;

    explicit CSockFrameReader(const Options& options);

    // 1 while the stream is sound; 0 once a frame was refused (every later
    // call returns 0 and hands out nothing).
    int Feed(const BYTE* bytes, int length, const Sink& sink);

    // The HTTP state: 0 deciding, 1 HTTP, 2 framed messages.
    int GetHttpState() const { return m_nHttpState; }
    BOOL IsFailed() const { return m_bFailed; }
    // The body length of the refused frame (as announced, signed).
    int GetRefusedBodyLength() const { return m_nRefusedBody; }
    // Bytes held for a frame not yet complete.
    int GetPendingBodyBytes() const;

private:
    int FeedFramed(const BYTE* bytes, int length, const Sink& sink);

    Options m_options;
    DWORD m_dwMaxTotal;
    int m_nHttpState;
    BOOL m_bFailed = FALSE;
    int m_nRefusedBody = 0;
    // The opening bytes while the HTTP decision is open.
    BYTE m_probe[16] = {};
    int m_nProbe = 0;
    // The length prefix being gathered.
    BYTE m_prefix[4] = {};
    int m_nPrefix = 0;
    // The body being gathered and its announced length (-1: none yet).
    boost::intrusive_ptr<CSmartBuffer> m_pBody;
    int m_nBodyLength = -1;
};
