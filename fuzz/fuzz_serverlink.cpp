// The server link's readers of outside bytes: byte 0 picks one, the rest is
// its input. Link frames come from the server (the message reader and the
// payload decoding, then the log masking of the text); broadcast bodies come
// from datagrams or from 313 relays (the broadcast reader and the record
// loaders). No input may crash, hang or allocate beyond what the bytes back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "netlink/protocol/packetcacher.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/linkprotocol.h"

namespace {

void ReadLinkFrames(const uint8_t* data, size_t size)
{
    boost::intrusive_ptr<CServerLinkProtocol> protocol(new CServerLinkProtocol(nullptr));
    CPacketData reader;
    if (!reader.m_pCacher->AddNewPacket(data, static_cast<int>(size)))
        return;
    for (int guard = 0; guard < 64; ++guard) {
        CSockMessagePtr message;
        if (!reader.ReadData(protocol.get(), message) || !message)
            return;
        CServerLinkPayload payload;
        if (QorReadLinkMessage(message.get(), payload).IsSuccess() && !payload.IsBinary())
            QorMaskLinkBodyForLog(payload.id, payload.text);
    }
}

void ReadBroadcast(const uint8_t* data, size_t size, bool relayed)
{
    if (relayed) {
        // A 313 payload: the id, then the body.
        if (size < 4)
            return;
        data += 4;
        size -= 4;
    }
    CAgentInfoMsg direct;
    direct.InitFromBody(data, static_cast<int>(size));
    CSockMessagePtr message = CBroadcastProtocol::ReadBroadcastBody(data, static_cast<int>(size));
    if (!message)
        return;
    CAgentInfoMsg info;
    info.InitFromSockMessage(message.get());
    CChatBroadcast chat;
    CBroadcastChat::ReadChatMsg(message.get(), chat);
    CExtensionStateBase extension;
    extension.LoadFromMessage(message.get());
    CLineInputStateBase line;
    line.LoadFromMessage(message.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    switch (data[0] % 3) {
    case 0: ReadLinkFrames(data + 1, size - 1); break;
    case 1: ReadBroadcast(data + 1, size - 1, false); break;
    default: ReadBroadcast(data + 1, size - 1, true); break;
    }
    return 0;
}
