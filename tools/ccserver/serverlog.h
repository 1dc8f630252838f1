#pragma once
// The double's transcript: one line per message received or sent, with
// credentials masked, appended to a file (owner-only) or standard error.
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/cstring.h"

class CServerLog
{
public:
    static CServerLog& Instance();
    // An empty path writes to standard error.
    bool Open(const std::string& path);
    void Line(const char* direction, int id, const CString& body);
    void Note(const std::string& text);

private:
    std::mutex m_lock;
    FILE* m_file = nullptr;
};
