// Socket storage paths from untrusted text (settings, stored records, peers'
// lists) must parse without crashing; what parses keeps a normalised folder,
// reads back equal from its stored form and, where its host allows, from its
// own text. The names a peer sends the file server resolve under the root or
// are refused, never outside it.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "netlink/storage/filesocketserver.h"
#include "netlink/storage/qorstoragepath.h"
#include "platform/archive.h"
#include "platform/textconv.h"

namespace {

// A folder of our own to resolve names under (made once, kept empty and
// removed at exit).
char g_rootPattern[] = "/tmp/qor_fuzz_storage_XXXXXX";

void RemoveRoot() { ::rmdir(g_rootPattern); }

const std::wstring& Root()
{
    static const std::wstring root = [] {
        if (::mkdtemp(g_rootPattern) == nullptr)
            return std::wstring();
        std::atexit(&RemoveRoot);
        char real[PATH_MAX] = {};
        return ::realpath(g_rootPattern, real) != nullptr ? platform::Utf8ToWide(real) : std::wstring();
    }();
    return root;
}

bool Normalised(const CString& folder)
{
    if (folder.IsEmpty())
        return true;
    return folder[0] != L'\\' && folder[folder.GetLength() - 1] != L'\\' && folder.Find(L'/') < 0 &&
           folder.Find(L"\\\\") < 0;
}

void CheckStoredFormReadsBack(CQorStoragePath& path)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    {
        CArchiveBuff archive(buffer, CArchive::store);
        if (path.SerializeQor(archive).IsFailed())
            std::abort();
        archive.Close();
    }
    buffer->SetReadPointer(0, SMART_BUFFER_BEGIN);
    CQorStoragePath loaded(CString(), 0, CString(), 1);
    CArchiveBuff archive(buffer, CArchive::load);
    if (loaded.SerializeQor(archive).IsFailed())
        std::abort();
    if (loaded.GetIP() != path.GetIP() || loaded.GetPort() != path.GetPort() ||
        loaded.GetFolder() != path.GetFolder() || loaded.GetTimeout() != path.GetTimeout())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = platform::Utf8ToWide(bytes);
    const CString text(wide.c_str(), static_cast<int>(wide.size()));

    if (std::shared_ptr<CQorPath> parsed = CQorStoragePath::FromString(text)) {
        auto* path = dynamic_cast<CQorStoragePath*>(parsed.get());
        if (path == nullptr || parsed->GetPathType() != CQorPath::PT_BRANTIS_STORAGE)
            std::abort();
        if (!Normalised(path->GetFolder()) || CQorStoragePath::NormalizeFolder(path->GetFolder()) != path->GetFolder())
            std::abort();
        CheckStoredFormReadsBack(*path);
        // A host without separators, colons or NULs comes back from the text
        // form.
        const CString host = path->GetIP();
        if (host.FindOneOf(L"/\\:") < 0 && host.GetStdString().find(L'\0') == std::wstring::npos &&
            path->GetFolder().GetStdString().find(L'\0') == std::wstring::npos) {
            std::shared_ptr<CQorPath> again = CQorStoragePath::FromString(path->Display());
            if (!again || !again->SamePath(parsed))
                std::abort();
        }
    }

    // The same text as a name a peer sends the file server.
    if (!Root().empty()) {
        CString resolved;
        if (CFileSocket::ResolveName(CString(Root().c_str()), text, resolved).IsSuccess()) {
            const std::wstring& out = resolved.GetStdString();
            if (out.compare(0, Root().size(), Root()) != 0 ||
                (out.size() > Root().size() && out[Root().size()] != L'/'))
                std::abort();
            if (out.find(L"/../") != std::wstring::npos || out.find(L'\0') != std::wstring::npos)
                std::abort();
        }
    }
    return 0;
}
