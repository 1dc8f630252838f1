#pragma once
// The numbers and names of the server-link messages and of the broadcasts,
// from the one table in netmsgtable.inc, and the questions asked of it.
#include "platform/cstring.h"

enum ENUM_NETWORK_MESSAGES : int {
#define QOR_NETMSG(number, name, direction, kind) NETMSG_##name = number,
#include "sharedcore/serverlink/netmsgtable.inc"
};

// Link messages 0..NETMSG_NAME_TABLE_SIZE-1 all exist (unnamed positions as
// placeholders); numbers from NETMSG_FIRST_LATE_NUMBER on are ours.
inline constexpr int NETMSG_NAME_TABLE_SIZE = 356;
inline constexpr int NETMSG_FIRST_LATE_NUMBER = 400;

enum ENUM_BROADCAST_MESSAGES : int {
#define QOR_BCAST(id, name, encrypted, shape) BCAST_##name = id,
#include "sharedcore/serverlink/netmsgtable.inc"
};

enum class NETMSG_DIRECTION { C2S, S2C, BOTH };
enum class NETMSG_KIND { TEXT, BINARY };

struct QorNetMsgInfo {
    int number;
    const wchar_t* name;  // "NETMSG_..." (a placeholder's is built on demand)
    NETMSG_DIRECTION direction;
    NETMSG_KIND kind;
};

struct QorBroadcastInfo {
    int id;
    const wchar_t* name;
    int encrypted;
    const char* shape;
};

// The row of a named link message, or null (placeholders have no row).
const QorNetMsgInfo* QorFindNetMsg(int number);
// Every number the link registers, ascending: 0..355 and the late rows.
const int* QorGetLinkMessageNumbers(int& count);
// A link message number the table holds (named or placeholder).
bool QorIsLinkMessage(int number);
bool QorIsBinaryNetMsg(int number);

// The broadcast row, or null.
const QorBroadcastInfo* QorFindBroadcast(int id);
const QorBroadcastInfo* QorGetBroadcasts(int& count);

// The message's name ("NETMSG_SUPER_LOGIN_REQ"), or "NETMSG_<n>" for a
// number without a name.
CString GetStringForNetMsg(int id);
