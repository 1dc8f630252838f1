#include "chatrelay.h"

#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/sysinfo/utils.h"
#include "centrestore.h"
#include "linksession.h"
#include "platform/textconv.h"
#include "serverlog.h"
#include "sharedcore/entities/agentmessages.h"
#include "sharedcore/serverlink/netmessages.h"

namespace chatrelay {
namespace {

struct User {
    boost::intrusive_ptr<CLinkSession> session;
    int id = -1;
    CString name;
};

std::mutex g_lock;
CCentreStore* g_store = nullptr;
std::map<CLinkSession*, User> g_users;
int g_nextMessageID = 1;
constexpr wchar_t kSeparator3 = L'\u00ab';

std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetString());
}

int UserID(const CString& name)
{
    if (g_store == nullptr || !g_store->IsConnected())
        return -1;
    CStoreResult result;
    std::string failure;
    if (!g_store->Query("SELECT AgentID FROM Agents WHERE AgentName = ? AND IsDeleted = 0", {Narrow(name)}, result,
                        failure) ||
        result.rows.empty() || !result.rows[0][0])
        return -1;
    return std::atoi(result.rows[0][0]->c_str());
}

// Other users, each "id«name«supervisor«group", joined by separator 2.
CString TargetsFor(CLinkSession* asking)
{
    CString users;
    for (const auto& [session, user] : g_users) {
        if (session == asking || user.id < 0)
            continue;
        if (!users.IsEmpty())
            users += NETMSG_SEPARATOR2;
        CString entry;
        entry.Format(L"%d%c%s%c1%c", user.id, kSeparator3, CUtils::ShellEncodeNETMSG(user.name).GetString(),
                     kSeparator3, kSeparator3);
        users += entry;
    }
    CString body;
    body.Format(L"%c%s%c%c", NETMSG_SEPARATOR1, users.GetString(), NETMSG_SEPARATOR1, NETMSG_SEPARATOR1);
    return body;
}

// Keeps a message for a user with no link; its texts are stored as typed.
void StoreOffline(const User& sender, int target, int flags, int targetID, const CString& targetName,
                  const CString& text)
{
    if (g_store == nullptr || !g_store->IsConnected()) {
        CServerLog::Instance().Note("no database: an offline chat message was dropped");
        return;
    }
    std::string failure;
    CStoreResult next;
    if (!g_store->Query("SELECT COALESCE(MAX(MessageID), 0) + 1 FROM tblmessages", {}, next, failure) ||
        next.rows.empty() || !next.rows[0][0]) {
        CServerLog::Instance().Note("offline chat message not stored: " + failure);
        return;
    }
    const std::string id = *next.rows[0][0];
    const CString when = CUtils::GetTimeString(CQorTime::GetCurrentTime());
    const long stored = g_store->Execute(
        "INSERT INTO tblmessages (MessageID, Target, TargetID, TargetName, Flags, SenderID, SenderName, CCID, CCName, "
        "MsgText, SendDate) VALUES (?, ?, ?, ?, ?, ?, ?, -1, '', ?, ?)",
        {id, std::to_string(target), std::to_string(targetID), Narrow(CUtils::ShellDecodeNETMSG(targetName)),
         std::to_string(flags), std::to_string(sender.id), Narrow(sender.name), Narrow(CUtils::ShellDecodeNETMSG(text)),
         Narrow(when)},
        failure);
    if (stored != 1 || g_store->Execute("INSERT INTO tblmessagesoffline (MessageID, AgentID) VALUES (?, ?)",
                                        {id, std::to_string(targetID)}, failure) != 1) {
        CServerLog::Instance().Note("offline chat message not stored: " + failure);
        return;
    }
    CServerLog::Instance().Note("offline chat message " + id + " kept for " + std::to_string(targetID));
}

// "target¦flags¦target id¦target name¦text"; names and text arrive escaped
// by the sender and travel on as they are.
void Send(CLinkSession* from, const CString& body)
{
    CStringArray fields;
    if (CUtils::SplitString(body, CString(NETMSG_SEPARATOR1), fields) < 5) {
        CServerLog::Instance().Note("dropped a malformed chat message");
        return;
    }
    const int target = static_cast<int>(std::wcstol(fields[0].GetString(), nullptr, 10));
    const int flags = static_cast<int>(std::wcstol(fields[1].GetString(), nullptr, 10));
    const int targetID = static_cast<int>(std::wcstol(fields[2].GetString(), nullptr, 10));
    const User sender = g_users[from];
    std::vector<boost::intrusive_ptr<CLinkSession>> receivers;
    const bool everybody = target == CHAT_TARGET_EVERYBODY;
    for (const auto& [session, user] : g_users)
        if (session != from && (everybody || user.id == targetID))
            receivers.push_back(user.session);
    if (receivers.empty()) {
        if (!everybody)
            StoreOffline(sender, target, flags, targetID, fields[3], fields[4]);
        return;
    }
    CString relay;
    // No copy: copy id -1, copy name a blank.
    relay.Format(L"%d%c%s%c%s%c-1%c %c%s%c%d%c%s", target, NETMSG_SEPARATOR1,
                 CUtils::ShellEncodeNETMSG(sender.name).GetString(), NETMSG_SEPARATOR1, fields[3].GetString(),
                 NETMSG_SEPARATOR1, NETMSG_SEPARATOR1, NETMSG_SEPARATOR1, fields[4].GetString(), NETMSG_SEPARATOR1,
                 g_nextMessageID++, NETMSG_SEPARATOR1, CUtils::GetTimeString(CQorTime::GetCurrentTime()).GetString());
    for (const auto& receiver : receivers) {
        CServerLog::Instance().Line("send", NETMSG_CHAT_INDIVIDUAL_MESSAGE, CString(L"<chat message>"));
        receiver->SendString(NETMSG_CHAT_INDIVIDUAL_MESSAGE, relay);
    }
}

}  // namespace

void SetStore(CCentreStore* store)
{
    std::lock_guard lock(g_lock);
    g_store = store;
}

void OnLogin(CLinkSession* session, const CString& name)
{
    std::lock_guard lock(g_lock);
    g_users[session] = User{session, UserID(name), name};
}

void OnSessionDown(CLinkSession* session)
{
    std::lock_guard lock(g_lock);
    g_users.erase(session);
}

bool Handle(CLinkSession* session, int id, const CString& body)
{
    std::lock_guard lock(g_lock);
    if (id == NETMSG_CHAT_TARGETS_REQUEST) {
        const CString answer = TargetsFor(session);
        CServerLog::Instance().Line("send", NETMSG_CHAT_TARGETS_RESPONSE_STRING, answer);
        session->SendString(NETMSG_CHAT_TARGETS_RESPONSE_STRING, answer);
        return true;
    }
    if (id == NETMSG_SEND_MESSAGE) {
        Send(session, body);
        return true;
    }
    return false;
}

}  // namespace chatrelay
