#include "sharedcore/serverlink/netmessages.h"

#include <algorithm>
#include <vector>

namespace {

constexpr NETMSG_DIRECTION C2S = NETMSG_DIRECTION::C2S;
constexpr NETMSG_DIRECTION S2C = NETMSG_DIRECTION::S2C;
constexpr NETMSG_DIRECTION BOTH = NETMSG_DIRECTION::BOTH;
constexpr NETMSG_KIND TEXT = NETMSG_KIND::TEXT;
constexpr NETMSG_KIND BINARY = NETMSG_KIND::BINARY;

constexpr QorNetMsgInfo kMessages[] = {
#define QOR_NETMSG(number, name, direction, kind) {number, L"NETMSG_" #name, direction, kind},
#include "sharedcore/serverlink/netmsgtable.inc"
};

constexpr QorBroadcastInfo kBroadcasts[] = {
#define QOR_BCAST(id, name, encrypted, shape) {id, L"BCAST_" #name, encrypted, shape},
#include "sharedcore/serverlink/netmsgtable.inc"
};

constexpr bool RowsAscending()
{
    for (size_t i = 1; i < std::size(kMessages); ++i)
        if (kMessages[i - 1].number >= kMessages[i].number)
            return false;
    for (size_t i = 1; i < std::size(kBroadcasts); ++i)
        if (kBroadcasts[i - 1].id >= kBroadcasts[i].id)
            return false;
    for (const QorNetMsgInfo& row : kMessages)
        if (row.number < 0 || (row.number >= NETMSG_NAME_TABLE_SIZE && row.number < NETMSG_FIRST_LATE_NUMBER))
            return false;
    return true;
}
static_assert(RowsAscending(), "message table rows must be unique, ascending and outside 356..399");

const std::vector<int>& LinkNumbers()
{
    static const std::vector<int> numbers = [] {
        std::vector<int> out;
        for (int n = 0; n < NETMSG_NAME_TABLE_SIZE; ++n)
            out.push_back(n);
        for (const QorNetMsgInfo& row : kMessages)
            if (row.number >= NETMSG_FIRST_LATE_NUMBER)
                out.push_back(row.number);
        return out;
    }();
    return numbers;
}

}  // namespace

const QorNetMsgInfo* QorFindNetMsg(int number)
{
    const auto* end = std::end(kMessages);
    const auto* it = std::lower_bound(std::begin(kMessages), end, number,
                                      [](const QorNetMsgInfo& row, int n) { return row.number < n; });
    return it != end && it->number == number ? it : nullptr;
}

const int* QorGetLinkMessageNumbers(int& count)
{
    const std::vector<int>& numbers = LinkNumbers();
    count = static_cast<int>(numbers.size());
    return numbers.data();
}

bool QorIsLinkMessage(int number)
{
    return (number >= 0 && number < NETMSG_NAME_TABLE_SIZE) || QorFindNetMsg(number) != nullptr;
}

bool QorIsBinaryNetMsg(int number)
{
    const QorNetMsgInfo* row = QorFindNetMsg(number);
    return row != nullptr && row->kind == NETMSG_KIND::BINARY;
}

const QorBroadcastInfo* QorFindBroadcast(int id)
{
    for (const QorBroadcastInfo& row : kBroadcasts)
        if (row.id == id)
            return &row;
    return nullptr;
}

const QorBroadcastInfo* QorGetBroadcasts(int& count)
{
    count = static_cast<int>(std::size(kBroadcasts));
    return kBroadcasts;
}

CString GetStringForNetMsg(int id)
{
    if (const QorNetMsgInfo* row = QorFindNetMsg(id))
        return CString(row->name);
    CString text;
    text.Format(L"NETMSG_%d", id);
    return text;
}
