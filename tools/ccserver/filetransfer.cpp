#include "filetransfer.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "baselib/paths/qorpath.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "linksession.h"
#include "platform/textconv.h"
#include "serverlog.h"
#include "sharedcore/serverlink/netmessages.h"

namespace filetransfer {
namespace {

Settings g_settings;
constexpr size_t kChunk = 64 * 1024;
// FILETIME of 1970-01-01.
constexpr long long kUnixEpochAsFileTime = 116444736000000000LL;

struct Wanted {
    std::string path;
    CString name;
    long long size = 0;
    long long fileTime = 0;
};

// A requested name below the recordings folder, with its size and time.
bool Resolve(const CString& requested, Wanted& out)
{
    CString name = requested;
    name.Replace(L'\\', L'/');
    if (g_settings.root.empty() || !IsContainedRelativeName(name))
        return false;
    out.path = g_settings.root + "/" + platform::WideToUtf8(name.GetString());
    struct stat info{};
    if (stat(out.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int slash = name.ReverseFind(L'/');
    out.name = g_settings.forcedName.empty() ? name.Mid(slash + 1)
                                             : CString(platform::Utf8ToWide(g_settings.forcedName).c_str());
    out.size = static_cast<long long>(info.st_size);
    out.fileTime = kUnixEpochAsFileTime + static_cast<long long>(info.st_mtim.tv_sec) * 10000000LL +
                   info.st_mtim.tv_nsec / 100;
    return true;
}

void End(CLinkSession* session, const CString& id, int result)
{
    CString body;
    body.Format(L"%s%s%d", id.GetString(), GetSeparator2W().GetString(), result);
    CServerLog::Instance().Line("send", NETMSG_BINARY_END, body);
    session->SendString(NETMSG_BINARY_END, body);
}

void OnSaveRequest(CLinkSession* session, const CString& body)
{
    // names joined by separator 2, separator 1, the transfer id
    const int at = body.ReverseFind(GetSeparator1W()[0]);
    if (at < 0) {
        CServerLog::Instance().Note("malformed save request");
        return;
    }
    const CString id = body.Mid(at + 1);
    const unsigned int transferId = static_cast<unsigned int>(std::wcstoll(id.GetString(), nullptr, 10));
    std::vector<Wanted> files;
    long long total = 0;
    const CString names = body.Left(at);
    if (!names.IsEmpty()) {
        CStringArray requested;
        CUtils::SplitString(names, GetSeparator2W(), requested);
        for (INT_PTR i = 0; i < requested.GetSize(); ++i) {
            Wanted file;
            if (!Resolve(requested[i], file)) {
                CServerLog::Instance().Note("refused or missing file " + platform::WideToUtf8(requested[i].GetString()));
                End(session, id, 1);
                return;
            }
            total += file.size;
            files.push_back(file);
        }
    }
    if (total > g_settings.maxBytes || total > 0xFFFFFFFFLL) {
        End(session, id, 3);
        return;
    }
    CString list;
    for (const Wanted& file : files) {
        CString triple;
        triple.Format(L"%s%s%lld%s%lld", file.name.GetString(), GetSeparator1W().GetString(), file.size,
                      GetSeparator1W().GetString(), file.fileTime);
        if (!list.IsEmpty())
            list += GetSeparator1W();
        list += triple;
    }
    CString start;
    start.Format(L"%s%s%s%s%lld", list.GetString(), GetSeparator2W().GetString(), id.GetString(),
                 GetSeparator2W().GetString(), total);
    CServerLog::Instance().Line("send", NETMSG_BINARY_START, start);
    session->SendString(NETMSG_BINARY_START, start);

    std::vector<unsigned char> chunk(4 + kChunk);
    for (int i = 0; i < 4; ++i)
        chunk[static_cast<size_t>(i)] = static_cast<unsigned char>(transferId >> (8 * i));
    size_t used = 0;
    int chunks = 0;
    auto flush = [&] {
        if (used == 0)
            return;
        session->SendBuffer(NETMSG_BINARY_CHUNK, chunk.data(), static_cast<int>(4 + used));
        used = 0;
        ++chunks;
    };
    for (const Wanted& file : files) {
        FILE* in = std::fopen(file.path.c_str(), "rb");
        if (in == nullptr) {
            End(session, id, 2);
            return;
        }
        long long left = file.size;
        while (left > 0) {
            const size_t want = static_cast<size_t>(std::min<long long>(left, static_cast<long long>(kChunk - used)));
            const size_t got = std::fread(chunk.data() + 4 + used, 1, want, in);
            if (got == 0)
                break;
            used += got;
            left -= static_cast<long long>(got);
            if (used == kChunk)
                flush();
        }
        std::fclose(in);
        if (left != 0) {
            flush();
            End(session, id, 2);
            return;
        }
    }
    flush();
    CServerLog::Instance().Note("sent " + std::to_string(files.size()) + " files in " + std::to_string(chunks) +
                                " chunks");
    End(session, id, 0);
}

}  // namespace

void Configure(const Settings& settings)
{
    g_settings = settings;
}

bool Handle(CLinkSession* session, int id, const CString& body)
{
    switch (id) {
    case NETMSG_NIGHTMSG_SAVE:
        OnSaveRequest(session, body);
        return true;
    case NETMSG_RECORDDCONV_SAVE_CANCEL:
        CServerLog::Instance().Note("transfer " + platform::WideToUtf8(body.GetString()) + " cancelled");
        return true;
    default:
        return false;
    }
}

}  // namespace filetransfer
