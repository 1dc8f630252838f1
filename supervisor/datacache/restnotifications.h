#pragma once
// The re-sync of the cache from the server's long-poll notifications. Each
// notification names an action ("Update" or "Delete", any letter case) and a
// resource type; an update GETs the resource again and applies the answer
// (or removes the entity on 404), a delete removes it without asking. The
// refresh kinds the handlers return are collected and PostRefresh runs once
// per kind (only -1 when any handler asked for everything).
//
// A notification's URL is followed only when it is a relative path under
// "v1/" (qorRestFullShare::IsFollowableNotificationUrl); any other URL is
// logged and nothing is fetched.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "baselib/security/jsonhelpers.h"
#include "platform/cstring.h"

namespace qorCache {

// The payload of one notification: the entity id (-1: the whole collection),
// where to fetch it and its resource type.
struct CNotificationUpdate {
    int m_id = 0;
    CString m_url;
    std::string m_type;
};

// What one resource type does. Empty functions: nothing (-2).
struct CResyncKind {
    const char* type;            // compared without regard to case
    const wchar_t* reloader;     // the source name of its log lines
    // Status 200: the body applied; returns the refresh kind.
    std::function<int(const CNotificationUpdate&, const JSONVALUE& body)> onLoaded;
    // Status 404 (the entity is gone on the server).
    std::function<int(const CNotificationUpdate&)> onGone;
    // Every answer, after the above (whatever the status).
    std::function<void(const CNotificationUpdate&)> onAnswered;
    // A "Delete" notification.
    std::function<int(const CNotificationUpdate&)> onDelete;
};

class CRestNotificationHandler
{
public:
    explicit CRestNotificationHandler(std::vector<CResyncKind> kinds);

    // Handles one array of notifications; returns the refresh kinds in the
    // order they were posted (tests read it). postRefresh gets each.
    std::vector<int> Handle(const JSONVALUE& notifications, const std::function<void(int)>& postRefresh);

    int OnUpdate(const JSONVALUE& payload);
    int OnDelete(const JSONVALUE& payload);

    // Reads a payload; members that are missing keep their defaults.
    static CNotificationUpdate ReadUpdate(const JSONVALUE& payload);
    // Whole-string comparison without regard to case.
    static bool SameText(const std::string& a, const char* b);

    const std::vector<CResyncKind>& GetKinds() const { return m_kinds; }

private:
    const CResyncKind* Find(const std::string& type) const;

    std::vector<CResyncKind> m_kinds;
};

}  // namespace qorCache
