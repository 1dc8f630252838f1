// Update messages from a peer, read through the update protocol's receive
// templates at each protocol version and minor version, then every field
// read with the protocol's field readers and, for a version 5 request, the
// extra-data block decoded. Nothing may crash, throw or read past the bytes.
//
// Input: byte 0 chooses the protocol version (bits 0-2, 1 to 5), the minor
// version (bit 3) and the side (bit 4: manager templates, else client
// templates); the rest is one message body (id and field values).
#include <cstdint>
#include <vector>

#include "autoupdate/common/applicationprotocol.h"
#include "netlink/protocol/packetcacher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int version = 1 + (data[0] & 0x7) % 5;
    const bool manager = (data[0] & 0x10) != 0;
    boost::intrusive_ptr<CApplicationProtocol> protocol(new CApplicationProtocol(nullptr, manager ? 0 : 1));
    protocol->UpdateRemoteVersion(version);
    protocol->GetExtraData()->m_dwMinorVersion = (data[0] & 0x8) != 0 ? 1 : 0;

    CPacketData reader;
    reader.GetCacher()->AddNewPacket(data + 1, static_cast<int>(size - 1));
    boost::intrusive_ptr<CSockMessage> message;
    if (!reader.ReadData(protocol.get(), message) || !message)
        return 0;
    for (int field = 1; field <= 12; ++field) {
        DWORD dword = 0;
        int number = 0;
        bool flag = false;
        CString text;
        boost::intrusive_ptr<CSmartBuffer> buffer;
        ExtractDWORD(message.get(), field, dword);
        ExtractInt(message.get(), field, number);
        ExtractBool(message.get(), field, flag);
        ExtractString(message.get(), field, text);
        ExtractBuffer(message.get(), field, buffer);
    }
    if (message->GetMsgID() == SOCK_MSG_APP_REQUEST_UPDATE) {
        boost::intrusive_ptr<CSmartBuffer> extra;
        ExtractBuffer(message.get(), 10, extra);
        protocol->OnReceiveExtraData(extra, nullptr);
    }
    return 0;
}
