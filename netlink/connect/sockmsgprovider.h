#pragma once
// Message providers: the outgoing traffic of a managed connection. A
// provider hands out the packets of one transmission one at a time; the
// connection's data manager writes them in order, waits for an
// acknowledgement after each when the provider asks for it, ends the
// provider when it has no more packets and closes the connection afterwards
// when the provider asks for that.
//
// CQorSockMessageSimple sends one message. CQorSockMessageProviderFile sends
// a file in chunks of 1 MiB: each chunk is the template message followed by
// the chunk index (file position / 1 MiB, an int) and the chunk's bytes (a
// buffer value). Receivers prepare the message a chunk is read into with
// UpdateSockMessage and read it with ExtractChunkIndex/ExtractChunkBuffer.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/referencecount.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/cstring.h"

// Bytes per file chunk.
inline constexpr int SOCK_FILE_CHUNK_SIZE = 1048576;

class CQorSockMessageProvider : public CGenericData
{
public:
    explicit CQorSockMessageProvider(int closeConnOnEnd);
    ~CQorSockMessageProvider() override;

    UINT GetAckMessageID() const { return m_nAckMessageID; }
    // Nonzero: each packet written waits for OnMessageAckReceived before the
    // next one goes (the id is for the data manager that recognises it).
    void SetAckMessageID(UINT id) { m_nAckMessageID = id; }
    int IsCloseConnOnEnd() const { return m_bCloseConnOnEnd; }

    // Called once the provider gave its last packet (or was dropped).
    virtual int EndSend();
    // The next packet, or null at the end.
    virtual boost::intrusive_ptr<CSocketPacket> GetNextPacket() = 0;

private:
    int m_bCloseConnOnEnd;
    UINT m_nAckMessageID = 0;
};

// A connection id and a provider: the unit CMultiSockConnectManager::
// PostWriteMessages takes.
class CQorSockMessageProviderData : public CReferenceCount
{
public:
    CQorSockMessageProviderData(int connectionID = -1,
                                boost::intrusive_ptr<CQorSockMessageProvider> provider = nullptr);
    CQorSockMessageProviderData(const CQorSockMessageProviderData& other);
    CQorSockMessageProviderData(CQorSockMessageProviderData&& other) noexcept;
    CQorSockMessageProviderData& operator=(const CQorSockMessageProviderData& other);
    CQorSockMessageProviderData& operator=(CQorSockMessageProviderData&& other) noexcept;
    ~CQorSockMessageProviderData() override;

    int m_nConnectionID;
    boost::intrusive_ptr<CQorSockMessageProvider> m_pProvider;
};

class CQorSockMessageSimple : public CQorSockMessageProvider
{
public:
    // A null message with close-at-end set closes the connection once what
    // was queued before it has gone.
    CQorSockMessageSimple(int closeConnOnEnd, boost::intrusive_ptr<CSockMessage> message);
    ~CQorSockMessageSimple() override;

    // The message the first time, null afterwards.
    boost::intrusive_ptr<CSocketPacket> GetNextPacket() override;

private:
    boost::intrusive_ptr<CSockMessage> m_pMessage;
};

class CQorSockMessageProviderFile : public CQorSockMessageProvider
{
public:
    CQorSockMessageProviderFile(int closeConnOnEnd, const CString& filePath, int deleteAtEnd);
    // Closes the file (and deletes it when asked) as EndSend does.
    ~CQorSockMessageProviderFile() override;

    // The message every chunk starts with; without one no chunk is made.
    void SetMessageTemplate(boost::intrusive_ptr<CSocketPacket> message);

    boost::intrusive_ptr<CSocketPacket> GetNextPacket() override;
    // Closes the file; deletes it when asked and it had been opened.
    int EndSend() override;

    // Appends to a message the two values a chunk adds, empty (index -1, no
    // bytes), so that a chunk can be read into it.
    static void UpdateSockMessage(CSocketPacket* packet);
    // The chunk index (second-to-last value), or -1.
    static int ExtractChunkIndex(CSocketPacket* packet);
    // The chunk's bytes (last value, a buffer value), or null.
    static boost::intrusive_ptr<CSmartBuffer> ExtractChunkBuffer(CSocketPacket* packet);

    BOOL IsFileOpen() const { return m_hFile >= 0; }

protected:
    // TRUE when the path is empty, the file was open or opened now.
    int OpenFile();
    void CloseFile();

private:
    boost::intrusive_ptr<CSocketPacket> m_pTemplate;
    CString m_strFilePath;
    int m_bDeleteAtEnd;
    // The open file's descriptor, -1 while closed.
    int m_hFile = -1;
    // The template's bytes, written once.
    boost::intrusive_ptr<CSmartBuffer> m_pTemplateBytes;
};
