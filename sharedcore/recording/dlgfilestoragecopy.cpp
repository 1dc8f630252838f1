// The storage route of the file storage dialogs: recordings read where they
// are stored, with a chunk that follows the storage's speed.
#include <algorithm>
#include <cmath>

#include "baselib/buffers/fileaccess.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/duration.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "platform/winerror.h"
#include "sharedcore/recording/dlgfilestorage.h"
#include "uilists/widgets/dlgtaskprogress.h"

namespace {

constexpr DWORD kOpenTimeout = 10000;
constexpr DWORD kFirstChunk = 10240;
constexpr DWORD kSmallestChunk = 100;
constexpr DWORD kLargestChunk = 2097152;
// A read the storage keeps timing out is given up after this many tries.
constexpr int kMostTimeoutsInARow = 20;

bool IsVox(const CString& name)
{
    const int dot = name.ReverseFind(L'.');
    return dot >= 0 && name.Mid(dot).CompareNoCase(L".vox") == 0;
}

}  // namespace

bool CDlgFileStorage::CopyRecording(CQorFile& source, const CString& name, const CString& folder,
                                    const boost::intrusive_ptr<CQorTaskProgress>& progress, CDlgTaskProgress& window,
                                    CString& copy, bool& cancelled)
{
    LONGLONG size = 0;
    source.GetFileSize(size);
    CSmartBuffer buffer(CSmartBuffer::MaxGranularity);
    buffer.EnsureMinSize(static_cast<int>(kLargestChunk));
    if (!progress->OnTaskCheckRunning()) {
        cancelled = true;
        return false;
    }
    window.SetContinuousProgress(FALSE);
    progress->OnPrepareTask(LoadRecordingString(IDS_STEP_TRANSFERRING, L"Transfering") + L" " + name, CString());
    progress->OnTaskStarted(static_cast<int>((std::max<LONGLONG>(size, 0) + 1023) / 1024), 0);
    CUtils::Sleep_DispatchMsg(5);
    CDuration watch;
    watch.Start();
    if (!CUtils::GetTempFileNameW(folder, copy, L"AUDIO_VIDEO"))
        return false;
    m_tempFiles.Add(copy);
    CFileAccess out;
    if (out.Open(copy, CFile::modeWrite | CFile::modeCreate, COpenFileParams(nullptr, kOpenTimeout, 0)).IsFailed())
        return false;

    DWORD chunk = kFirstChunk;
    ULONGLONG copied = 0;
    int timeouts = 0;
    bool finished = false;
    for (;;) {
        const ULONGLONG rate = copied / std::max<ULONGLONG>(1, watch.ContinuouslyGetMillisecs()) * 8000;
        CString speed;
        speed.Format(L"%s/s", CUtils::FormatFileSize(rate, FSU_Bits).GetString());
        if (!progress->OnTaskSetStep(static_cast<int>(copied / 1024), speed)) {
            cancelled = true;
            break;
        }
        chunk = std::clamp(chunk, kSmallestChunk, kLargestChunk);
        CDuration read;
        read.Start();
        const CQorError result = source.ReadSmartBuff(buffer, 1, chunk);
        const DWORD readMs = read.StopAndGetMillisecs();
        if (result.IsFailed() && result.IsWin32() && result.GetSCode() == ERROR_TIMEOUT &&
            ++timeouts <= kMostTimeoutsInARow) {
            chunk /= 50;
            CUtils::Sleep_DispatchMsg(5);
            continue;
        }
        if (result.IsFailed()) {
            CString line;
            line.Format(L"Error reading '%s' error '%s'", name.GetString(), result.GetDisplayName().GetString());
            CZunLogger::GetInstance().LogDirect(L"CDlgFileStorage::SaveLocalFiles", 4, line);
            AfxMessageBox(line, MB_OK | MB_ICONERROR);
            break;
        }
        timeouts = 0;
        const DWORD got = static_cast<DWORD>(std::max(0, buffer.GetUsedSize()));
        copied += got;
        const double factor = 100.0 / std::max<DWORD>(1, readMs);
        const DWORD asked = chunk;
        if (factor >= 2.0 || factor < 1.0)
            chunk = static_cast<DWORD>(std::min(static_cast<double>(kLargestChunk), chunk * factor));
        if (got != 0) {
            const CQorError written = out.WriteSmartBuff(buffer);
            if (written.IsFailed()) {
                CString line;
                line.Format(L"Error writing tempfile '%s' error '%s'", copy.GetString(),
                            written.GetDisplayName().GetString());
                CZunLogger::GetInstance().LogDirect(L"CDlgFileStorage::SaveLocalFiles", 4, line);
                CString shown;
                shown.Format(L"Error writing tempfile: '%s'", copy.GetString());
                AfxMessageBox(shown, MB_OK | MB_ICONERROR);
                break;
            }
        }
        CUtils::Sleep_DispatchMsg(5);
        if (got < asked) {
            finished = true;
            break;
        }
    }
    out.CloseFile(FALSE);
    return finished && !cancelled;
}

BOOL CDlgFileStorage::SaveLocalFiles(CArray<boost::intrusive_ptr<CFileName2>>& files, CStringArray& localFiles,
                                     CString& folder)
{
    localFiles.RemoveAll();
    CDlgTaskProgressPtr window(new CDlgTaskProgress(this));
    window->SetTitle(LoadRecordingString(IDS_PROCESSING, L"Processing..."));
    window->SetShowDetails(TRUE);
    window->SetShowCancel(TRUE);
    window->SetContinuousProgress(TRUE);
    CQorTaskProgressPtr progress(new CQorTaskProgress(0));
    progress->AddObserver(window.get());
    progress->OnPrepareTask(L"Loading Data", CString());
    progress->OnTaskStarted(100, 0);
    if (window->GetSafeHwnd())
        window->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (GetSafeHwnd())
        EnableWindow(FALSE);
    if (folder.IsEmpty())
        folder = CUtils::GetTempFolder();

    bool cancelled = false;
    for (INT_PTR i = 0; i < files.GetSize() && !cancelled;) {
        const CString relative = files[i] ? files[i]->GetFileNameRelative() : CString();
        const CString name = CUtils::GetFileName(relative);
        if (!progress->OnTaskCheckRunning()) {
            cancelled = true;
            break;
        }
        progress->OnTaskFinished();
        window->SetContinuousProgress(TRUE);
        progress->OnPrepareTask(LoadRecordingString(IDS_STEP_FINDING, L"Finding") + L" " + name, CString());
        std::shared_ptr<CQorFile> source;
        CString copy;
        bool finished = false;
        if (files[i] && files[i]->OpenFile(source, 0, COpenFileParams(nullptr, kOpenTimeout, 0)).IsSuccess() && source) {
            finished = CopyRecording(*source, name, folder, progress, *window, copy, cancelled);
            source->CloseFile(FALSE);
        }
        if (!finished || cancelled) {
            files.RemoveAt(i);
            continue;
        }
        if (IsVox(relative)) {
            if (!progress->OnTaskCheckRunning()) {
                cancelled = true;
                files.RemoveAt(i);
                break;
            }
            progress->OnTaskFinished();
            window->SetContinuousProgress(TRUE);
            progress->OnPrepareTask(LoadRecordingString(IDS_STEP_CONVERTING, L"Converting") + L" " + name, CString());
            progress->OnTaskStarted(100, 0);
            CUtils::Sleep_DispatchMsg(5);
            const int dot = copy.ReverseFind(L'.');
            const CString wav = (dot > copy.ReverseFind(L'/') ? copy.Left(dot) : copy) + L".wav";
            CString error;
            if (CUtils::SimpleVox2Wav(copy, wav, 8000, 16, error)) {
                copy = wav;
            } else {
                CString line;
                line.Format(L"File '%s' error '%s'", wav.GetString(), error.GetString());
                CZunLogger::GetInstance().LogDirect(L"Vox2Wav", 4, line);
                CUtils::DeleteFileW(wav);
                copy.Empty();
            }
        }
        localFiles.Add(copy);
        ++i;
    }
    progress->OnTaskFinished();
    progress->RemoveAllObservers();
    if (window->GetSafeHwnd())
        window->DestroyWindow();
    if (GetSafeHwnd())
        EnableWindow(TRUE);
    if (cancelled) {
        m_tempFiles.Append(localFiles);
        localFiles.RemoveAll();
        return FALSE;
    }
    return TRUE;
}
