#pragma once
// CDlgFileStorage: the base of the dialogs that list recordings and bring
// them onto the local disk. From the server, the dialog sends the list of
// wanted files and receives them as one chunked transfer behind a modal
// status window (the server link hands the transfer messages to the open
// dialog: OnServerTransferMessage, or the three entry points), then copies
// the files that its storage paths reach directly. One recording can also
// be opened in place on the storage paths.
//
// Playing a recording needs the screen player library's media player:
// until that library installs one (SetRecordingPlayerMaker,
// recordingdisplay.h), CanDisplayRecordings answers FALSE and derived
// dialogs keep their Play commands disabled.
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/qorpath.h"
#include "corevalues/services/qortaskprogress.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/recording/dlgsaverecfilestatus.h"
#include "sharedcore/recording/saverectodisk.h"
#include "sharedcore/recording/storagepathmng.h"
#include "uiparts/dialogs/qorresizabledialog.h"

class CDlgTaskProgress;
class CDlgVideoCaptureDisplay;

// How the server ended a transfer job.
enum SAVE_RECORD_JOB_RESULT : int {
    SAVE_RECORD_JOB_OK = 0,
    SAVE_RECORD_JOB_FILES_MISSING = 1,
    SAVE_RECORD_JOB_TOO_BIG = 3,
};

// Posted to the dialog when the server ends a transfer (transfer id, job
// result), and sent by the recording display to its owner when it closes.
inline constexpr UINT WMU_END_SAVE_REC_FILE = 0x8013;
inline constexpr UINT WMU_RECORDING_DISPLAY_CLOSED = 0x8012;

// The commands of the dialogs' menus under a command profile: allocated when
// the profile does not know the command yet, with the 16 x 16 icon of that
// id when the command has none; and removed.
void _CmdAllocPtr(UINT command, UINT icon, const CString& profile);
void _CmdRemove(UINT command, const CString& profile);

class CDlgFileStorage : public CZunNcwIconDialogBase
{
public:
    CDlgFileStorage(UINT templateId, CWnd* parent);
    ~CDlgFileStorage() override;

    // The server route: asks the server for `files` and waits for them
    // behind the status window. On return `files` holds the saved files'
    // paths, `folder` the folder used and `directFiles` the copies made of
    // the files the storage paths reach. FALSE when cancelled or failed; with
    // request FALSE nothing is sent.
    BOOL SaveLocalFiles(CStringArray& files, CStringArray& directFiles, CString& folder, BOOL request);
    // The storage route: recordings copied from where they are stored into
    // temporary files of `folder` (the temp folder when empty) behind a
    // cancellable progress window, VOX converted to WAV. On return `files`
    // keeps the recordings that were copied and `localFiles` their copies in
    // the same order (an empty entry for a VOX file that did not convert).
    // FALSE when cancelled.
    BOOL SaveLocalFiles(CArray<boost::intrusive_ptr<CFileName2>>& files, CStringArray& localFiles, CString& folder);
    // One file from the server into the temp folder; its local path, or empty.
    CString GetLocalFilePath(const CString& file, BOOL request);
    // A recording opened for reading on the storage paths; empty on failure.
    std::shared_ptr<CQorFile> OpenFile(const CString& relativePath);

    // The transfer's entry points, on the user-interface thread.
    void StartSaveRecFile(const CString& descriptors, DWORD transferId, DWORD totalSize);
    void ChunkSaveRecFile(DWORD transferId, const BYTE* data, int length);
    void EndSaveRecFile(DWORD transferId, SAVE_RECORD_JOB_RESULT result);
    // Routes one transfer message of the server link (start and end as text,
    // a chunk as bytes: the transfer id, 32-bit little-endian, then the
    // data); FALSE for another message or a malformed body.
    BOOL OnServerTransferMessage(int message, const CString& text, const BYTE* bytes, int length);

    // The storage paths the direct copies and OpenFile use; `owns`: the
    // dialog detaches the manager from its processor when it goes.
    void SetPathManager(const boost::intrusive_ptr<CStoragePathMng>& manager, BOOL owns);
    // The ini section under which the destination folder is remembered.
    void SetSettingsSection(const CString& section) { m_strSettingsSection = section; }
    const CString& GetSettingsSection() const { return m_strSettingsSection; }
    // Local copies waiting to be deleted.
    const CStringArray& GetTempFiles() const { return m_tempFiles; }
    DWORD GetTransferId() const { return m_dwTransferId; }

    static BOOL CanDisplayRecordings();

protected:
    CString BrowseForDestFolder();
    void DeleteTempFiles();
    // Plays an audio file, a screen recording or both in the recording
    // display (made on first use); the mode loses what is not given.
    void DisplayRecording(const std::shared_ptr<CQorFile>& video, const CString& audio, T_AUTORECORD_MODE mode);
    // Forgets the recording display (which then tells nobody when it closes).
    void DestroyRecordingDlg();
    void OnDestroy();
    LRESULT OnEndSaveRecFile(WPARAM wParam, LPARAM lParam);
    LRESULT OnVideoCapDisplayWndClosed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // A current transfer with that id whose status window is up.
    bool IsCurrent(DWORD transferId, bool needWindow) const;
    void FailTransfer(int endCode, UINT messageId);
    void SendToServer(int message, const CString& body);
    BOOL CopyDirectFiles(CStringArray& directFiles, const CString& folder);
    // One recording into a new temporary file of the folder; `copy` names it.
    // False when it did not finish (`cancelled` tells a cancel apart).
    bool CopyRecording(CQorFile& source, const CString& name, const CString& folder,
                       const boost::intrusive_ptr<CQorTaskProgress>& progress, CDlgTaskProgress& window,
                       CString& copy, bool& cancelled);
    void DeleteStatusWindow();

    DWORD m_dwTransferId = 0;
    boost::intrusive_ptr<CSaveRecToDisk> m_transfer;
    CStringArray m_tempFiles;
    CDlgSaveRecFileStatus* m_pStatus = nullptr;
    BOOL m_bOwnsPathManager = TRUE;
    boost::intrusive_ptr<CStoragePathMng> m_pathManager;
    CString m_strSettingsSection = L"CDlgFileStorage";
    CString m_strUsedFolder;  // where the last transfer saved its files
    CDlgVideoCaptureDisplay* m_pDisplay = nullptr;  // deletes itself with its window
};
