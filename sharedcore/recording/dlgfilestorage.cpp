#include "sharedcore/recording/dlgfilestorage.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "baselib/buffers/fileaccess.h"
#include "baselib/paths/qorpath.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/timeutil.h"
#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/app.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/serverlink/netmessages.h"
#include "uiparts/propedit/stringdataconvertor.h"

namespace {

constexpr DWORD kOpenTimeout = 10000;
constexpr DWORD kCopyBlock = 1024 * 1024;
const UINT kReadShared = CFile::modeRead | CFile::shareDenyNone;

// A decimal field of a server text; text that is not a number fails.
bool ParseNumber(const CString& text, LONGLONG& value)
{
    long long parsed = 0;
    if (!QorParseInt64Text(text, parsed))
        return false;
    value = parsed;
    return true;
}

// The id as the request wrote it ("%d"): a tick count above 2^31 comes back
// negative.
bool ParseTransferId(const CString& text, DWORD& id)
{
    LONGLONG value = 0;
    if (!ParseNumber(text, value) || value < INT32_MIN || value > UINT32_MAX)
        return false;
    id = static_cast<DWORD>(value);
    return true;
}

// Splits "head S2 a S2 b" from the right, so the head may hold anything.
bool SplitLastFields(const CString& text, int count, CString& head, CString* tail)
{
    const CString& separator = GetSeparator2W();
    int end = text.GetLength();
    for (int i = count - 1; i >= 0; --i) {
        const int at = text.Left(end).ReverseFind(separator[0]);
        if (at < 0)
            return false;
        tail[i] = text.Mid(at + 1, end - at - 1);
        end = at;
    }
    head = text.Left(end);
    return true;
}

std::shared_ptr<CQorFile> OpenOnPaths(const boost::intrusive_ptr<CStoragePathMng>& manager, const CString& relative,
                                      UINT flags)
{
    CFileName2 name(std::make_shared<CMultiPath>(manager), relative);
    std::shared_ptr<CQorFile> file;
    if (name.OpenFile(file, flags, COpenFileParams(nullptr, kOpenTimeout, 0)).IsFailed())
        return {};
    return file;
}

}  // namespace


BEGIN_MESSAGE_MAP(CDlgFileStorage, CZunNcwIconDialogBase)
    ON_WM_DESTROY()
    ON_MESSAGE(WMU_END_SAVE_REC_FILE, &CDlgFileStorage::OnEndSaveRecFile)
    ON_MESSAGE(WMU_RECORDING_DISPLAY_CLOSED, &CDlgFileStorage::OnVideoCapDisplayWndClosed)
END_MESSAGE_MAP()

void _CmdAllocPtr(UINT command, UINT icon, const CString& profile)
{
    if (g_CmdManager->CmdGetPtr(profile, command) == nullptr && g_CmdManager->CmdAllocPtr(profile, command) == nullptr)
        return;
    const CExtCmdIcon* current = g_CmdManager->CmdGetIconPtr(profile, command);
    if (current != nullptr && !current->IsEmpty())
        return;
    if (HICON loaded = QorLoadIcon(icon, 16, 16, TRUE))
        g_CmdManager->CmdSetIcon(profile, command, loaded, true);
}

void _CmdRemove(UINT command, const CString& profile)
{
    g_CmdManager->CmdRemove(profile, command);
}

CDlgFileStorage::CDlgFileStorage(UINT templateId, CWnd* parent) : CZunNcwIconDialogBase(templateId, parent)
{
    m_nIconID = IDI_FILE_STORAGE;
}

CDlgFileStorage::~CDlgFileStorage()
{
    DestroyRecordingDlg();
    if (m_pathManager && m_bOwnsPathManager)
        m_pathManager->SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>());
    m_pathManager.reset();
    DeleteTempFiles();
    m_transfer.reset();
    DeleteStatusWindow();
}

void CDlgFileStorage::SetPathManager(const boost::intrusive_ptr<CStoragePathMng>& manager, BOOL owns)
{
    m_pathManager = manager;
    m_bOwnsPathManager = owns;
}

void CDlgFileStorage::DeleteStatusWindow()
{
    if (m_pStatus == nullptr)
        return;
    if (m_pStatus->GetSafeHwnd())
        m_pStatus->DestroyWindow();
    delete m_pStatus;
    m_pStatus = nullptr;
}

void CDlgFileStorage::OnDestroy()
{
    DeleteStatusWindow();
    DestroyRecordingDlg();
    CZunNcwIconDialogBase::OnDestroy();
}

void CDlgFileStorage::SendToServer(int message, const CString& body)
{
    // What the server route sends goes through the running application's
    // link; without one nothing is sent, and the status window waits for the
    // user.
    if (auto* app = dynamic_cast<CZunAppInterface*>(AfxGetApp()))
        app->SendServerString(message, body);
}

BOOL CDlgFileStorage::SaveLocalFiles(CStringArray& files, CStringArray& directFiles, CString& folder, BOOL request)
{
    m_dwTransferId = ::GetTickCount();
    m_strUsedFolder = folder;
    m_transfer = new CSaveRecToDisk(files, m_dwTransferId, folder);
    DeleteStatusWindow();
    m_pStatus = new CDlgSaveRecFileStatus(LoadRecordingString(IDS_PROCESSING, L"Processing..."), IDI_FILE_STORAGE,
                                          this);
    if (!request)
        return FALSE;

    CString joined;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        if (i != 0)
            joined += GetSeparator2W();
        joined += files[i];
    }
    CString body;
    body.Format(L"%s%s%d", joined.GetString(), GetSeparator1W().GetString(), static_cast<int>(m_dwTransferId));
    SendToServer(NETMSG_NIGHTMSG_SAVE, body);

    const INT_PTR result = m_pStatus->DoModal();
    m_pStatus->GetTransferedFiles(files);
    folder = m_transfer ? m_transfer->GetDestinationPath() : m_strUsedFolder;
    m_transfer.reset();
    DeleteStatusWindow();

    if (result == IDCANCEL) {
        CString cancel;
        cancel.Format(L"%d", static_cast<int>(m_dwTransferId));
        SendToServer(NETMSG_RECORDDCONV_SAVE_CANCEL, cancel);
        return FALSE;
    }
    if (result != IDOK)
        return FALSE;
    if (directFiles.IsEmpty())
        return TRUE;
    return CopyDirectFiles(directFiles, folder);
}

BOOL CDlgFileStorage::CopyDirectFiles(CStringArray& directFiles, const CString& folder)
{
    CDlgSaveRecFileStatus window(LoadRecordingString(IDS_TRANSFERRING_FILES, L"Transferring files..."),
                                 IDI_FILE_STORAGE, this);
    window.Create(CDlgSaveRecFileStatus::SGetID(), this);
    window.CenterWindow(this);
    window.ShowWindow(SW_SHOW);
    window.UpdateWindow();

    ULONGLONG total = 0;
    for (INT_PTR i = 0; i < directFiles.GetSize(); ++i) {
        if (std::shared_ptr<CQorFile> source = OpenOnPaths(m_pathManager, directFiles[i], kReadShared)) {
            LONGLONG size = 0;
            if (source->GetFileSize(size).IsSuccess() && size > 0)
                total += static_cast<ULONGLONG>(size);
            source->CloseFile(FALSE);
        }
    }
    CStringArray copies;
    bool cancelled = false;
    if (total != 0) {
        std::vector<BYTE> block(kCopyBlock);
        window.SetStatus(LoadRecordingString(IDS_TRANSFERRING_FILES, L"Transferring files..."));
        window.SetProgressRange(0, static_cast<int>(std::max<ULONGLONG>(1, total / kCopyBlock)));
        ULONGLONG copied = 0;
        for (INT_PTR i = 0; i < directFiles.GetSize() && !cancelled; ++i) {
            const CString target = CUtils::PathCombineW(folder, CUtils::GetFileName(directFiles[i]));
            std::shared_ptr<CQorFile> source = OpenOnPaths(m_pathManager, directFiles[i], kReadShared);
            if (!source)
                continue;
            CFileAccess out;
            if (out.Open(target, CFile::modeWrite | CFile::modeCreate, COpenFileParams(nullptr, kOpenTimeout, 0))
                    .IsFailed()) {
                source->CloseFile(FALSE);
                continue;
            }
            for (;;) {
                DWORD read = 0;
                if (source->Read(block.data(), kCopyBlock, read).IsFailed())
                    break;
                DWORD written = 0;
                if (read != 0 && (out.Write(block.data(), read, &written).IsFailed() || written != read))
                    break;
                copied += read;
                window.SetProgressPos(static_cast<int>(copied / kCopyBlock));
                CUtils::Sleep_DispatchMsg(5);
                cancelled = window.m_nModalResult == IDCANCEL;
                if (read < kCopyBlock || cancelled)
                    break;
            }
            out.CloseFile(FALSE);
            source->CloseFile(FALSE);
            if (cancelled)
                CUtils::DeleteFileW(target);
            else
                copies.Add(target);
        }
    }
    directFiles.RemoveAll();
    directFiles.Append(copies);
    window.DestroyWindow();
    return cancelled ? FALSE : TRUE;
}

bool CDlgFileStorage::IsCurrent(DWORD transferId, bool needWindow) const
{
    if (!m_transfer || !m_transfer->IsTheSame(transferId))
        return false;
    return !needWindow || (m_pStatus != nullptr && m_pStatus->GetSafeHwnd() != nullptr);
}

void CDlgFileStorage::FailTransfer(int endCode, UINT messageId)
{
    m_transfer.reset();
    if (m_pStatus && m_pStatus->GetSafeHwnd())
        m_pStatus->EndDialog(endCode);
    if (messageId != 0)
        AfxMessageBox(LoadRecordingString(messageId), MB_OK | MB_ICONERROR);
}

void CDlgFileStorage::StartSaveRecFile(const CString& descriptors, DWORD transferId, DWORD totalSize)
{
    if (!IsCurrent(transferId, true))
        return;
    if (!m_transfer->Init(descriptors, totalSize)) {
        FailTransfer(IDCANCEL, IDS_CANNOT_SAVE_RECORDED);
        return;
    }
    m_pStatus->SetStatus(LoadRecordingString(IDS_TRANSFERRING_FILES, L"Transferring files..."));
    m_pStatus->SetProgressRange(0, static_cast<int>(totalSize));
}

void CDlgFileStorage::ChunkSaveRecFile(DWORD transferId, const BYTE* data, int length)
{
    if (!IsCurrent(transferId, true))
        return;
    if (!m_transfer->AddChunk(data, length)) {
        FailTransfer(IDCANCEL, IDS_CANNOT_SAVE_RECORDED);
        return;
    }
    m_pStatus->SetStatus(LoadRecordingString(IDS_TRANSFERRING_FILES, L"Transferring files..."));
    m_pStatus->SetProgressPos(static_cast<int>(m_transfer->GetCurrentTransferred()));
    m_pStatus->DispatchWndMessages();
}

void CDlgFileStorage::EndSaveRecFile(DWORD transferId, SAVE_RECORD_JOB_RESULT result)
{
    if (!IsCurrent(transferId, false))
        return;
    switch (result) {
    case SAVE_RECORD_JOB_OK:
        break;
    case SAVE_RECORD_JOB_FILES_MISSING:
        FailTransfer(3, IDS_FILES_MISSING_ON_SERVER);
        return;
    case SAVE_RECORD_JOB_TOO_BIG:
        FailTransfer(3, IDS_TOTAL_SIZE_TOO_BIG);
        return;
    default:
        FailTransfer(3, IDS_CANNOT_SAVE_RECORDED);
        return;
    }
    CString folder = m_transfer->GetDestinationPath();
    if (folder.IsEmpty()) {
        folder = BrowseForDestFolder();
        if (folder.IsEmpty()) {
            FailTransfer(3, 0);
            return;
        }
    }
    CStringArray saved;
    if (!m_transfer->EndTransfer(folder, saved, m_pStatus)) {
        FailTransfer(3, IDS_CANNOT_SAVE_RECORDED);
        return;
    }
    m_strUsedFolder = folder;
    m_transfer.reset();
    if (m_pStatus) {
        m_pStatus->SetTransferedFiles(saved);
        if (m_pStatus->GetSafeHwnd())
            m_pStatus->EndDialog(IDOK);
    }
}

BOOL CDlgFileStorage::OnServerTransferMessage(int message, const CString& text, const BYTE* bytes, int length)
{
    switch (message) {
    case NETMSG_BINARY_START: {
        CString list, fields[2];
        DWORD id = 0;
        LONGLONG total = 0;
        if (!SplitLastFields(text, 2, list, fields) || !ParseTransferId(fields[0], id) ||
            !ParseNumber(fields[1], total) || total < 0 || total > UINT32_MAX)
            return FALSE;
        StartSaveRecFile(list, id, static_cast<DWORD>(total));
        return TRUE;
    }
    case NETMSG_BINARY_CHUNK: {
        if (bytes == nullptr || length < 4)
            return FALSE;
        const DWORD id = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                         (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
        ChunkSaveRecFile(id, bytes + 4, length - 4);
        return TRUE;
    }
    case NETMSG_BINARY_END: {
        CString idText, fields[1];
        DWORD id = 0;
        LONGLONG result = 0;
        if (!SplitLastFields(text, 1, idText, fields) || !ParseTransferId(idText, id) ||
            !ParseNumber(fields[0], result) || result < INT32_MIN || result > INT32_MAX)
            return FALSE;
        // As a posted message, so the end is handled after the chunks the
        // status window's loop may still hold.
        if (GetSafeHwnd())
            PostMessage(WMU_END_SAVE_REC_FILE, static_cast<WPARAM>(id), static_cast<LPARAM>(result));
        else
            EndSaveRecFile(id, static_cast<SAVE_RECORD_JOB_RESULT>(result));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LRESULT CDlgFileStorage::OnEndSaveRecFile(WPARAM wParam, LPARAM lParam)
{
    EndSaveRecFile(static_cast<DWORD>(wParam), static_cast<SAVE_RECORD_JOB_RESULT>(static_cast<int>(lParam)));
    return 0;
}

LRESULT CDlgFileStorage::OnVideoCapDisplayWndClosed(WPARAM, LPARAM)
{
    DestroyRecordingDlg();
    return 0;
}

CString CDlgFileStorage::BrowseForDestFolder()
{
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    std::vector<wchar_t> buffer(1024, L'\0');
    ::GetPrivateProfileString(m_strSettingsSection, L"DestinationFolder", L"", buffer.data(),
                              static_cast<DWORD>(buffer.size()), ini);
    CString remembered(buffer.data());
    CString folder = remembered;
    HWND owner = m_pStatus && m_pStatus->GetSafeHwnd() ? m_pStatus->GetSafeHwnd() : GetSafeHwnd();
    if (!CUtils::BrowseForFolder(folder, L"Where to save the recorded conversations?", 0x50,
                                 &CUtils::QorBrowseFolderProc, reinterpret_cast<LPARAM>(remembered.GetString()),
                                 owner) ||
        folder.IsEmpty())
        return CString();
    ::WritePrivateProfileString(m_strSettingsSection, L"DestinationFolder", folder, ini);
    return folder;
}

CString CDlgFileStorage::GetLocalFilePath(const CString& file, BOOL request)
{
    CString temp = CUtils::GetTempFolder();
    if (temp.IsEmpty())
        return CString();
    CStringArray files, direct;
    files.Add(file);
    if (!SaveLocalFiles(files, direct, temp, request) || files.IsEmpty())
        return CString();
    const CString local = CUtils::PathCombineW(temp, CUtils::GetFileName(files[0]));
    m_tempFiles.Add(local);
    return local;
}

std::shared_ptr<CQorFile> CDlgFileStorage::OpenFile(const CString& relativePath)
{
    return OpenOnPaths(m_pathManager, relativePath, kReadShared | FILE_FLAG_RANDOM_ACCESS);
}

void CDlgFileStorage::DeleteTempFiles()
{
    for (INT_PTR i = 0; i < m_tempFiles.GetSize(); ++i)
        CUtils::DeleteFileW(m_tempFiles[i]);
    m_tempFiles.RemoveAll();
}
