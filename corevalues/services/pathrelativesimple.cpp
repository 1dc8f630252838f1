#include "corevalues/services/pathrelativesimple.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace {

constexpr size_t kMaxPath = 260;  // the combined path with its terminator must fit

// "." dropped, ".." takes away the part before it; above the root of an
// absolute path it goes nowhere, while a relative path keeps leading "..".
std::wstring Canonical(const std::wstring& path)
{
    const bool absolute = !path.empty() && path[0] == L'/';
    std::vector<std::wstring> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t next = path.find(L'/', i);
        if (next == std::wstring::npos)
            next = path.size();
        std::wstring part = path.substr(i, next - i);
        i = next + 1;
        if (part.empty() || part == L".")
            continue;
        if (part == L"..") {
            if (!parts.empty() && parts.back() != L"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::wstring result = absolute ? L"/" : L"";
    for (size_t n = 0; n < parts.size(); ++n) {
        if (n > 0)
            result += L'/';
        result += parts[n];
    }
    return result;
}

}  // namespace

CPathRelativeSimple::~CPathRelativeSimple() = default;

BOOL CPathRelativeSimple::SetLocalPath(const CString& path, const CString& folder)
{
    if (path.IsEmpty() && folder.IsEmpty())
        return FALSE;
    std::optional<std::wstring> name = platform::ToNativePath(path.GetStdString());
    std::optional<std::wstring> base = platform::ToNativePath(folder.GetStdString());
    if (!name || !base)
        return FALSE;
    std::wstring combined;
    if (!name->empty() && (*name)[0] == L'/')
        combined = *name;
    else if (base->empty())
        combined = *name;
    else
        combined = *base + L"/" + *name;
    combined = Canonical(combined);
    if (combined.empty())
        combined = L".";  // "a/.." is the folder it started from
    if (combined.size() >= kMaxPath)
        return FALSE;
    m_path = CString(combined.c_str());
    m_initialPath = path;
    return TRUE;
}
