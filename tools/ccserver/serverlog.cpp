#include "serverlog.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/textconv.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "sharedcore/serverlink/netmessages.h"

CServerLog& CServerLog::Instance()
{
    static CServerLog log;
    return log;
}

bool CServerLog::Open(const std::string& path)
{
    std::lock_guard lock(m_lock);
    if (path.empty())
        return true;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    m_file = ::fdopen(fd, "a");
    return m_file != nullptr;
}

void CServerLog::Line(const char* direction, int id, const CString& body)
{
    const CString masked = QorMaskLinkBodyForLog(id, body);
    const std::string name = platform::WideToUtf8(GetStringForNetMsg(id).GetString());
    const std::string text = platform::WideToUtf8(std::wstring_view(masked.GetString(), masked.GetLength()));
    std::lock_guard lock(m_lock);
    FILE* out = m_file != nullptr ? m_file : stderr;
    std::fprintf(out, "%s %d %s %s\n", direction, id, name.c_str(), text.c_str());
    std::fflush(out);
}

void CServerLog::Note(const std::string& text)
{
    std::lock_guard lock(m_lock);
    FILE* out = m_file != nullptr ? m_file : stderr;
    std::fprintf(out, "note %s\n", text.c_str());
    std::fflush(out);
}
