#pragma once
// Socket messages: a CSocketPacket is a property bag whose values are
// numbered 1, 2, 3 ... in the order they are added, and only those values
// travel (sub-sections never do); a CSockMessage is a packet whose first
// property is the message id, PROTOCOL_MESSAGE_ID. The bytes of a message are
// its values in property order (packetcacher.h), so every message body
// starts with the 4-byte little-endian message id.
//
// Encrypted socket strings use KEY_SOCK_ENCRYPT (sockencryptkey.h).
#include <cstdint>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "corevalues/values/qorpropertybag.h"
#include "netlink/protocol/sockvalues.h"
#include "netlink/socket/sockaddr.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The id of the property that carries a socket message's id.
inline constexpr int PROTOCOL_MESSAGE_ID = 819171;

class CSocketPacket : public CQorPropertyBag
{
public:
    // Class 1, type 1, id -1, no name.
    CSocketPacket();
    ~CSocketPacket() override;

    // Packets are never cloned: build a new one and copy what is needed.
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;

    // Each appends one value property (class 0, type 2, id GetNextValueID())
    // and returns 1.
    int AddValue(int value);
    int AddValue(WORD value);
    int AddValue(std::int64_t value);
    int AddValue(std::uint64_t value);
    int AddValue(long long value) { return AddValue(static_cast<std::int64_t>(value)); }
    int AddValue(unsigned long long value) { return AddValue(static_cast<std::uint64_t>(value)); }
    int AddValue(double value);
    // Travels as a double.
    int AddValue(float value);
    int AddValue(const CQorTime& value);
    int AddValue(DWORD value);
    int AddValue(const wchar_t* text, int sized);
    int AddValue(const CString& text, int sized);
    int AddValue(const char* text, int sized);
    int AddValue(const CStringA& text, int sized);
    int AddValue(const CSockStringWArray& items, int sized);
    int AddValue(const CSockStringAArray& items, int sized);
    int AddValue(const CArray<int>& items);
    // Adopts the value; 0 and nothing added for null.
    int AddValue(CQorValue* value);

    // Declarations of values still to be read: an empty array when isArray
    // is nonzero, else false, 0, 0.0 or time 0.
    void AddBool(int isArray);
    void AddInt(int isArray);
    void AddDouble(int isArray);
    void AddTime(int isArray);
    // An empty socket string of the kind the two flags choose.
    void AddStringW(int sized, int isArray);
    void AddStringA(int sized, int isArray);

    // encrypt != 0: the text as UTF-8 with its terminator, DES-ECB with
    // KEY_SOCK_ENCRYPT, as a buffer value; else the UTF-8 text as a sized
    // 8-bit socket string. wireSize receives the bytes the value takes on
    // the wire (4-byte count included).
    int AddEncryptedString(const CString& text, int encrypt, LONG* wireSize = nullptr);
    // The text of value id in whichever of the two forms it came; "" when
    // there is no such value.
    CString GetEncryptedString(int id) const;
    // Nonzero when property id is a socket string of an array kind; its
    // items are then copied into out (8-bit items widened by the ANSI code
    // page).
    int GetStringArrayValue(int id, CStringArray& out) const;

protected:
    // The id the next added value gets.
    virtual int GetNextValueID() const;
    // Appends a type-2 property around the value with the next id.
    int AppendValue(CQorValue* value);
};

class CSockMessage : public CSocketPacket
{
public:
    explicit CSockMessage(UINT id);
    ~CSockMessage() override;

    // The id property's value, or 0xFFFFFFFF without one.
    UINT GetMsgID() const;
    // Keeps only the id property.
    void Clear() override;

    // The message version, computed on first use and cached.
    UINT GetVersion4Sock();

    // The sender of a datagram (set by the reader); an empty address when
    // there is none.
    void SetAddrFrom(const sockaddr& address);
    CSockAddr GetAddrFrom() const;
    bool HasAddrFrom() const { return m_addrFrom != nullptr; }

protected:
    friend class CSockProtocol;

    int GetNextValueID() const override;
    // The first four bytes (little-endian) of the MD5 digest of one decimal
    // version per property, then per sub-section.
    virtual UINT ComputeVersion();
    static CStringA ComputeVersion(CQorPropertyBag* bag);

private:
    UINT m_version;
    std::shared_ptr<CSockAddr> m_addrFrom;
};

using CSockMessagePtr = boost::intrusive_ptr<CSockMessage>;
using CSocketPacketPtr = boost::intrusive_ptr<CSocketPacket>;

// The id of a bag's PROTOCOL_MESSAGE_ID property read as int, or def
// without one.
int QorGetProtocolMessageID(const CQorPropertyBag* bag, int def = -1);
