#pragma once
// The server's client connections as its broadcast 126 reports them, one
// state per connection, and the sorted list the socket-state window keeps.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CSockMessage;

inline constexpr int BCAST_SOCKET_STATE = 126;

// What the receiving window does with the state.
enum SOCKET_EVENTS_DIALOG : int {
    SOCKET_EVENT_ADD = 0,
    SOCKET_EVENT_UPDATE = 1,
    SOCKET_EVENT_REMOVE = 2,
    SOCKET_EVENT_REMOVE_ALL = 3,
};

// The attribute a list is sorted by; the window's column i sorts by i.
enum E_SOCK_STATE_ATTR : int {
    SOCK_STATE_ATTR_NAME = 0,
    SOCK_STATE_ATTR_EXTENSION = 1,
    SOCK_STATE_ATTR_TYPE = 2,
    SOCK_STATE_ATTR_IP = 3,
    SOCK_STATE_ATTR_VERSION = 4,
    SOCK_STATE_ATTR_REALTIME = 5,
    SOCK_STATE_ATTR_RTC_VERSION = 6,
    SOCK_STATE_ATTR_BROWSER_VERSION = 7,
    SOCK_STATE_ATTR_CONNECTION_ID = 9,
};

class CSocketState : public CGenericData
{
public:
    explicit CSocketState(SOCKET_EVENTS_DIALOG event = SOCKET_EVENT_ADD) : m_event(event) {}
    CSocketState(const CSocketState& other) = default;
    // Copies every field but the event, which stays.
    CSocketState& operator=(const CSocketState& other);
    ~CSocketState() override = default;

    // The event takes no part.
    bool operator==(const CSocketState& other) const;
    bool operator!=(const CSocketState& other) const { return !(*this == other); }

    // -1, 0 or 1; ties (and unknown attributes) are decided by the names.
    int compare(E_SOCK_STATE_ATTR attribute, const CSocketState& other) const;

    // Values missing from the message keep the record's own (the type
    // falls back to the event's value).
    int LoadFromMessage(CSockMessage* message);
    // A new message 126 with the state's values (a default state's for
    // null); size is the wire size of the values.
    static CSockMessage* FormatSocketState(const boost::intrusive_ptr<CSocketState>& state, long& size);

    // The short text of the window's column "Type".
    static CString GetConnectionTypeText(int type);

    SOCKET_EVENTS_DIALOG m_event;
    int m_nConnectionType = 0;
    int m_nConnectionID = -1;
    CString m_strName;
    CString m_strExtension;
    CString m_strIP;
    CString m_strVersion;
    CString m_strRealTime;
    CString m_strRTCVersion;
    CString m_strBrowserVersion;
};

using CSocketStatePtr = boost::intrusive_ptr<CSocketState>;

class CSocketStateArraySorted : public CArray<CSocketStatePtr, const CSocketStatePtr&>
{
public:
    CSocketStateArraySorted() = default;
    virtual ~CSocketStateArraySorted() = default;

    // By connection id, whatever the order; -1 when absent.
    static int Find(E_SOCK_STATE_ATTR attribute, const CSocketStatePtr& state, const CSocketStateArraySorted& array);
    static int FindPos(E_SOCK_STATE_ATTR attribute, const CSocketStatePtr& state,
                       const CSocketStateArraySorted& array);
    // Inserts at the state's place unless an equal state is there already;
    // the position, or -1 for a null state.
    int AddSorted(E_SOCK_STATE_ATTR attribute, const CSocketStatePtr& state);
};
