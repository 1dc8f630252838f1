#include "zipper/qorziparchive.h"

#include <new>
#include <string_view>

#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"
#include "zipper/src/zipwriter.h"

namespace {

constexpr std::size_t kBufferSize = 65536;

// The file name of a native path: the text after its last '/'.
std::wstring_view FileNameOf(std::wstring_view path)
{
    const std::size_t slash = path.rfind(L'/');
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Splits "folder÷disk path" into the file to read and the name to store. Any
// other count of separators means the whole text is the disk path.
void SplitAddedPath(std::wstring_view path, std::wstring& diskPath, std::wstring& entryName)
{
    const std::size_t first = path.find(ZIP_FOLDER_SEPARATOR[0]);
    if (first != std::wstring_view::npos && path.find(ZIP_FOLDER_SEPARATOR[0], first + 1) == std::wstring_view::npos) {
        std::wstring folder(path.substr(0, first));
        // Zip names separate folders with '/' only.
        for (wchar_t& c : folder)
            if (c == L'\\')
                c = L'/';
        diskPath.assign(path.substr(first + 1));
        entryName = folder + L'/' + std::wstring(FileNameOf(diskPath));
    } else {
        diskPath.assign(path);
        entryName.assign(FileNameOf(path));
    }
    // A leading '/' would make the entry absolute for some readers.
    const std::size_t keep = entryName.find_first_not_of(L'/');
    entryName.erase(0, keep == std::wstring::npos ? entryName.size() : keep);
}

}  // namespace

CQorZipArchive::CQorZipArchive() : m_pKit(new (std::nothrow) zipper::CZipWriter) {}

CQorZipArchive::~CQorZipArchive()
{
    CloseArchive();
    delete m_pKit;
}

int CQorZipArchive::CreateArchive(const wchar_t* path, const wchar_t* password) noexcept
{
    if (!m_pKit) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    CloseArchive();
    try {
        const std::string nativePath = platform::WideToUtf8(path ? path : L"");
        // The password bytes are those the original writer used: the ANSI code page.
        const std::string secret =
            (password && *password) ? platform::WideToCodePage(password, CP_ACP) : std::string();
        const DWORD error = m_pKit->Create(nativePath, secret);
        if (error != ERROR_SUCCESS) {
            ::SetLastError(error);
            return FALSE;
        }
        return TRUE;
    } catch (const std::bad_alloc&) {
        CloseArchive();
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

int CQorZipArchive::AddFile(const wchar_t* path, int level) noexcept
{
    if (!m_pKit || !m_pKit->IsOpen()) {
        ::SetLastError(m_pKit ? ERROR_INVALID_HANDLE : ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    try {
        std::wstring diskPath;
        std::wstring entryName;
        SplitAddedPath(path ? std::wstring_view(path) : std::wstring_view(), diskPath, entryName);
        DWORD error = ERROR_SUCCESS;
        const auto result = m_pKit->AddFile(platform::WideToUtf8(diskPath), platform::WideToUtf8(entryName), level,
                                            kBufferSize, error);
        switch (result) {
        case zipper::CZipWriter::AddResult::Added:
            return TRUE;
        case zipper::CZipWriter::AddResult::SourceFailed:
            ::SetLastError(error);
            return FALSE;
        case zipper::CZipWriter::AddResult::ArchiveFailed:
            // The archive keeps the entries before this one and is finished.
            CloseArchive();
            ::SetLastError(error);
            return FALSE;
        }
        return FALSE;
    } catch (const std::bad_alloc&) {
        CloseArchive();
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

int CQorZipArchive::AddFiles(const std::vector<std::wstring>& paths, int level) noexcept
{
    for (const std::wstring& path : paths)
        if (!AddFile(path.c_str(), level))
            return FALSE;
    return TRUE;
}

int CQorZipArchive::CloseArchive() noexcept
{
    if (!m_pKit)
        return TRUE;
    const DWORD error = m_pKit->Close();
    if (error != ERROR_SUCCESS) {
        ::SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

int CQorZipArchive::IsArchiveOpen() const noexcept
{
    return m_pKit && m_pKit->IsOpen() ? TRUE : FALSE;
}
