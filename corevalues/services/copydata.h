#pragma once
// Copy-data blocks between the desktop programs of the suite.
//
// A program that wants blocks runs a CWMCopyDataReceiver: a Unix stream
// socket in the user's private folder $XDG_RUNTIME_DIR/qorcopydata (0700),
// accepting peers of the same user only (checked with SO_PEERCRED on both
// sides). CWMCopyData::SendCopyData goes through the receivers in the order
// they were created: it asks each whether it answers the discovery message
// (the window answers with the message number itself) and hands every
// receiver that does the block, waiting for its result before the next one.
//
// Wire form, little-endian, one connection per receiver:
//   sender   -> receiver  "QCPD" u32 1, u32 discovery message
//   receiver -> sender    "QCPD" u32 2, u64 answer
//   sender   -> receiver  "QCPD" u32 3, u64 sender window, u64 tag, u32 size, size bytes
//   receiver -> sender    "QCPD" u32 4, u64 result of the handler
// A sender that does not like the answer just closes the connection.
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/msgqueue.h"
#include "platform/wintypes.h"

class CWMCopyData
{
public:
    // Time a receiver has to accept the connection and answer the discovery.
    static constexpr DWORD DISCOVERY_TIMEOUT_MS = 200;
    // A receiver that took the block but does not answer within this time
    // is given up, so that one hung program cannot hang the sender for good.
    static constexpr DWORD DELIVERY_TIMEOUT_MS = 10000;
    // Larger blocks are refused by receivers before anything is allocated.
    static constexpr ULONG MAX_DATA_SIZE = 64u * 1024u * 1024u;
    // As many receivers as a sender serves; further ones are ignored.
    static constexpr int MAX_RECEIVERS = 1024;

    // TRUE when at least one receiver answered the discovery message (then
    // the block went to each of them); FALSE when none did and nothing was
    // sent. The bytes travel unchanged.
    static BOOL SendCopyData(UINT discoveryMessage, HWND sender, ULONG tag, BYTE* data, ULONG size);
    // The same with a discovery time-out of the caller's choice.
    static BOOL SendCopyDataEx(UINT discoveryMessage, HWND sender, ULONG tag, const BYTE* data, ULONG size,
                               DWORD discoveryTimeoutMs, DWORD deliveryTimeoutMs = DELIVERY_TIMEOUT_MS);

    // The folder of the receivers' sockets (without trailing '/'); created
    // owner-only when `create`. Empty when no private folder can be had.
    static CString GetEndpointFolder(bool create);
    // Only peers running as our own user are talked to.
    static BOOL IsPeerUidAllowed(uid_t peerUid);
};

class CWMCopyDataReceiver
{
public:
    // Called on the receiver's thread for every block; the structure and the
    // bytes are valid during the call only. The result goes back to the sender.
    using DataHandler = std::function<LRESULT(HWND sender, const COPYDATASTRUCT& data)>;

    CWMCopyDataReceiver();
    ~CWMCopyDataReceiver();
    CWMCopyDataReceiver(const CWMCopyDataReceiver&) = delete;
    CWMCopyDataReceiver& operator=(const CWMCopyDataReceiver&) = delete;

    // Answers the discovery message `discoveryMessage` (and no other) and
    // hands each block to `handler`.
    CQorError Start(UINT discoveryMessage, DataHandler handler);
    // Delivers to a window as Windows would: the discovery message through
    // SendMessageTimeout (200 ms, skipped when the window hangs) and the
    // block as WM_COPYDATA through SendMessage, both on the window's thread.
    CQorError Start(HWND window);
    // Closes the socket and removes its file; waits for a block being
    // handled, so it must not be called from the handler itself.
    void Stop();

    BOOL IsRunning() const { return m_running.load(); }
    // The socket's path while running.
    CString GetSocketPath() const;

private:
    using DiscoveryHandler = std::function<LRESULT(UINT discoveryMessage)>;

    CQorError StartImpl(DiscoveryHandler discovery, DataHandler handler);
    void Run();
    void Serve(int connection);

    DiscoveryHandler m_discovery;
    DataHandler m_handler;
    int m_listenFd = -1;
    int m_stopFd = -1;
    std::string m_path;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_lock;
};
