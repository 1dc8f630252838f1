// CUtils: the folder and file pickers (through the platform's UI service),
// shortcuts as desktop entries, and the inventory written to a file the user
// chooses.
#include <cwctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "baselib/buffers/stdiofileutf.h"
#include "baselib/runtime/logger.h"
#include "baselib/sysinfo/desktopentry.h"
#include "baselib/sysinfo/qorcominitializer.h"
#include "baselib/sysinfo/systeminfo.h"
#include "baselib/sysinfo/utils.h"
#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/uiservice.h"
#include "platform/winerror.h"

namespace {

// The file-dialog flags the inventory command asks for.
constexpr DWORD kOverwritePrompt = 0x00000002;
constexpr DWORD kExplorer = 0x00080000;
constexpr DWORD kDontAddToRecent = 0x02000000;

const wchar_t* const kDumpSource = L"CUtils::DumpSystemInfoWithUI";

// What the folder browser's callback sets while it is being initialised.
struct BrowserSelection {
    std::wstring path;
    bool set = false;
};

// The browser as its callback sees it: a window that takes the set-selection
// message (a path text; an item list has no meaning here).
LRESULT BrowserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != BFFM_SETSELECTIONW || !wParam || !lParam)
        return 0;
    auto* selection = reinterpret_cast<BrowserSelection*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!selection)
        return 0;
    selection->path = reinterpret_cast<const wchar_t*>(lParam);
    selection->set = true;
    return TRUE;
}

// The folder picker; a pick replaces `folder` unless it is empty.
BOOL PickFolderInto(CString& folder, const wchar_t* title, const std::wstring& initialFolder)
{
    std::optional<std::wstring> chosen = platform::GetUiService().PickFolder(title ? title : L"", initialFolder);
    if (!chosen)
        return FALSE;
    if (!chosen->empty())
        folder = CString(*chosen);
    return TRUE;
}

bool EndsWithNoCase(const std::wstring& text, const wchar_t* suffix)
{
    const std::wstring tail(suffix);
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::towlower(text[text.size() - tail.size() + i]) != std::towlower(tail[i]))
            return false;
    return true;
}

void LogDumpFailure(const boost::intrusive_ptr<CLOGGER>& logger, const CString& message)
{
    if (logger)
        logger->LogDirect(L"CUtils", kDumpSource, kDumpSource, LOG_LEVEL_ERROR, message);
}

CString ExceptionText(const CException& e)
{
    wchar_t text[512] = {};
    if (!e.GetErrorMessage(text, 512))
        return L"Unknown error";
    return text;
}

}  // namespace

BOOL CUtils::BrowseForFolder(CString& folder, const wchar_t* title, DWORD /*flags*/, BFFCALLBACK callback,
                             LPARAM data, HWND /*owner*/)
{
    // The picker has one style, so a thread in the other COM apartment (which
    // on Windows loses the new-style flags) still gets it.
    CQorCOMInitializer com(COINIT_APARTMENTTHREADED, L"CUtils::BrowseForFolder", nullptr);
    if (FAILED(com.GetResult()) && com.GetResult() != RPC_E_CHANGED_MODE)
        return FALSE;

    std::wstring initial = folder.GetStdString();
    if (callback) {
        BrowserSelection selection;
        HWND browser = platform::CreateMessageWindow(&BrowserProc, reinterpret_cast<LONG_PTR>(&selection));
        callback(browser, BFFM_INITIALIZED, 0, data ? data : reinterpret_cast<LPARAM>(folder.GetString()));
        ::DestroyWindow(browser);
        if (selection.set)
            initial = selection.path;
    }
    return PickFolderInto(folder, title, initial);
}

BOOL CUtils::BrowseForFolder(CString& folder, CWnd* /*parent*/, const wchar_t* initialFolder, const wchar_t* title,
                             UINT /*flags*/, int* folderImage)
{
    if (!PickFolderInto(folder, title, initialFolder ? initialFolder : L""))
        return FALSE;
    if (folderImage)
        *folderImage = -1;
    return TRUE;
}

int CUtils::QorBrowseFolderProc(HWND browser, UINT message, LPARAM /*param*/, LPARAM data)
{
    if (message == BFFM_INITIALIZED)
        ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

BOOL CUtils::BrowseForFile(CString& path, BOOL open, const wchar_t* title, DWORD /*flags*/, const wchar_t* filter,
                           const wchar_t* defaultExtension, const wchar_t* fileName, CWnd* /*parent*/)
{
    CString initial = path;
    if (fileName && *fileName)
        initial = initial.IsEmpty() ? CString(fileName) : PathCombineW(initial, fileName);
    std::optional<std::wstring> chosen = platform::GetUiService().PickFile(
        open ? platform::FileDialogKind::Open : platform::FileDialogKind::Save, title ? title : L"",
        filter ? filter : L"", initial.GetStdString());
    if (!chosen || chosen->empty())
        return FALSE;
    CString result(*chosen);
    if (!open && defaultExtension && *defaultExtension && GetFileName(result).Find(L'.') < 0) {
        const wchar_t* extension = defaultExtension[0] == L'.' ? defaultExtension + 1 : defaultExtension;
        if (*extension)
            result += CString(L".") + extension;
    }
    path = result;
    return TRUE;
}

BOOL CUtils::CreateShortcut(const CString& target, const CString& arguments, const CString& linkPath,
                            const CString& description)
{
    if (target.IsEmpty() || linkPath.IsEmpty()) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<std::wstring> program = platform::ToNativePath(target.GetStdString());
    std::optional<std::wstring> link = platform::ToNativePath(linkPath.GetStdString());
    if (!program || !link)
        return FALSE;
    if (program->find(L'=') != std::wstring::npos) {
        ::SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // Desktops know launchers by their extension.
    if (EndsWithNoCase(*link, L".lnk"))
        link->replace(link->size() - 4, 4, L".desktop");

    std::string exec = qor::DesktopExecArgument(CString(*program));
    if (!arguments.IsEmpty()) {
        CArray<CString> parts;
        SplitCommandline(arguments, parts);
        for (int i = 0; i < parts.GetSize(); ++i)
            exec += " " + qor::DesktopExecArgument(parts[i]);
    }
    CString name = GetFileName(CString(*link));
    const int dot = name.ReverseFind(L'.');
    if (dot > 0)
        name = name.Left(dot);

    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" + qor::DesktopEntryValue(name) + "\n";
    if (!description.IsEmpty())
        entry += "Comment=" + qor::DesktopEntryValue(description) + "\n";
    entry += "Exec=" + exec + "\n"
             "Terminal=false\n";
    // Desktops start only launchers marked executable.
    return platform::WriteFileAtomically(*link, entry, 0755) ? TRUE : FALSE;
}

BOOL CUtils::DumpSystemInfoWithUI(boost::intrusive_ptr<CLOGGER> logger)
{
    CString path;
    if (!BrowseForFile(path, FALSE, nullptr, kOverwritePrompt | kExplorer | kDontAddToRecent,
                       L"Txt files (*.txt)|*.txt||", L".txt", L"SystemInfo.txt", nullptr))
        return FALSE;

    CStdioFileUTF_MSVCRT file;
    CFileException openError;
    if (!file.Open(path.GetString(),
                   CStdioFileUTF_MSVCRT::modeCreate | CStdioFileUTF_MSVCRT::modeWrite |
                       CStdioFileUTF_MSVCRT::shareExclusive | CStdioFileUTF_MSVCRT::modeCcsUtf8,
                   &openError)) {
        LogDumpFailure(logger, ExceptionText(openError));
        return FALSE;
    }
    try {
        CSystemInfo info;
        info.FillAllFields(CString(), CString(), logger);
        CString report = info.Format();
        // The report ends its lines with CR LF and the text file writes every
        // line feed as CR LF: hand it bare line feeds so each line gets one.
        report.Replace(L"\r\n", L"\n");
        file.WriteString(report.GetString());
        file.Close();
    } catch (CException* e) {
        LogDumpFailure(logger, ExceptionText(*e));
        e->Delete();
        file.Abort();
        return FALSE;
    } catch (const std::exception& e) {
        LogDumpFailure(logger, CString(platform::Utf8ToWide(e.what())));
        file.Abort();
        return FALSE;
    }
    return TRUE;
}
