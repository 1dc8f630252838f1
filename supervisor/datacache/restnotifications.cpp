#include "supervisor/datacache/restnotifications.h"

#include <cctype>

#include "corevalues/services/zunlogger.h"
#include "platform/textconv.h"
#include "sharedcore/serverlink/restclient.h"
#include "supervisor/datacache/cacherest.h"

namespace qorCache {

namespace {

void Log(const wchar_t* source, DWORD level, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(CString(source), level, text);
}

}  // namespace

CRestNotificationHandler::CRestNotificationHandler(std::vector<CResyncKind> kinds) : m_kinds(std::move(kinds))
{
}

bool CRestNotificationHandler::SameText(const std::string& a, const char* b)
{
    const std::string other = b != nullptr ? b : "";
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

CNotificationUpdate CRestNotificationHandler::ReadUpdate(const JSONVALUE& payload)
{
    CNotificationUpdate update;
    if (!payload.IsObject())
        return update;
    if (auto id = payload.FindMember("ID"); id != payload.MemberEnd() && id->value.IsInt())
        update.m_id = id->value.GetInt();
    if (auto url = payload.FindMember("URL"); url != payload.MemberEnd() && url->value.IsString())
        update.m_url = CString(platform::Utf8ToWide(std::string(url->value.GetString(), url->value.GetStringLength())).c_str());
    if (auto type = payload.FindMember("Type"); type != payload.MemberEnd() && type->value.IsString())
        update.m_type.assign(type->value.GetString(), type->value.GetStringLength());
    return update;
}

const CResyncKind* CRestNotificationHandler::Find(const std::string& type) const
{
    for (const CResyncKind& kind : m_kinds)
        if (SameText(type, kind.type))
            return &kind;
    return nullptr;
}

std::vector<int> CRestNotificationHandler::Handle(const JSONVALUE& notifications,
                                                   const std::function<void(int)>& postRefresh)
{
    std::set<int> codes;
    if (notifications.IsArray()) {
        static const JSONVALUE kNull;
        for (const JSONVALUE& element : notifications.GetArray()) {
            std::string action;
            const JSONVALUE* payload = &kNull;
            bool readable = element.IsObject();
            if (readable) {
                auto type = element.FindMember("Type");
                auto data = element.FindMember("Data");
                if (type != element.MemberEnd() && type->value.IsString())
                    action.assign(type->value.GetString(), type->value.GetStringLength());
                else
                    readable = false;
                if (data != element.MemberEnd())
                    payload = &data->value;
                else
                    readable = false;
            }
            if (!readable)
                Log(L"CSuperApp::OnRestNotifications", 4, CString(L"Wrong Rest Notification data"));
            if (SameText(action, "Update"))
                codes.insert(OnUpdate(*payload));
            else if (SameText(action, "Delete"))
                codes.insert(OnDelete(*payload));
        }
    }
    std::vector<int> posted;
    if (codes.count(-1) != 0)
        posted.push_back(-1);
    else
        posted.assign(codes.begin(), codes.end());
    if (postRefresh)
        for (int code : posted)
            postRefresh(code);
    return posted;
}

int CRestNotificationHandler::OnUpdate(const JSONVALUE& payload)
{
    const CNotificationUpdate update = ReadUpdate(payload);
    CString text;
    text.Format(L"ResourceType: %s, URl: %s", platform::Utf8ToWide(update.m_type).c_str(), update.m_url.GetString());
    Log(L"OnRestNotificationsUpdate", 8, text);
    const CResyncKind* kind = Find(update.m_type);
    if (kind == nullptr)
        return -2;
    if (!qorRestFullShare::IsFollowableNotificationUrl(update.m_url)) {
        CString refused;
        refused.Format(L"Not following the notification's URL: %s", update.m_url.GetString());
        Log(kind->reloader, 4, refused);
        return -2;
    }
    std::shared_ptr<CQorRestResponse> response = WaitForRest(RestGet(update.m_url));
    if (!response) {
        CString failed;
        failed.Format(L"Failed getting data from: %s", update.m_url.GetString());
        Log(kind->reloader, 4, failed);
        return -2;
    }
    int result = -2;
    if (response->GetHttpCode() == 200) {
        if (kind->onLoaded)
            result = kind->onLoaded(update, response->GetBody());
    } else if (response->GetHttpCode() == 404) {
        if (kind->onGone)
            result = kind->onGone(update);
    }
    if (kind->onAnswered)
        kind->onAnswered(update);
    return result;
}

int CRestNotificationHandler::OnDelete(const JSONVALUE& payload)
{
    const CNotificationUpdate update = ReadUpdate(payload);
    CString text;
    text.Format(L"ResourceType: %s, URl: %s", platform::Utf8ToWide(update.m_type).c_str(), update.m_url.GetString());
    Log(L"OnRestNotificationsDelete", 8, text);
    const CResyncKind* kind = Find(update.m_type);
    if (kind == nullptr || !kind->onDelete)
        return -2;
    return kind->onDelete(update);
}

}  // namespace qorCache
