#pragma once
// A host application for the chat tests, in a unit of its own: the host's
// headers and the message model name the chat targets differently.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/cstring.h"

struct ChatHost {
    std::vector<std::pair<int, CString>> sent;  // (message, body)
    int agentID = 5;
    int supervisor = 0;
    CString domain = L"Sales";
    CString name = L"AG05";
    // When set, every sent message also goes this way (a real link).
    std::function<void(int message, const CString& body)> forward;
};

// Makes the application object (and gives the user every chat right) for
// the life of the returned holder.
class ChatHostApp
{
public:
    ChatHostApp();
    ~ChatHostApp();
    ChatHost& Host();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
