#pragma once
// The progress window of a transfer of recorded files: a status line, a
// bar and Cancel. The file storage dialogs run it modally while the server
// streams the files (its modal result then says how the transfer ended:
// 1 saved, 2 cancelled, 3 failed) and show it modelessly for their own
// copies.
#include "platform/ui/extcontrols.h"
#include "platform/ui/profuis.h"
#include "sharedcore/recording/recordingres.h"
#include "sharedcore/recording/saverectodisk.h"
#include "uiparts/dialogs/qorresizabledialog.h"

class CDlgSaveRecFileStatus : public CZunNcwIconDialogBase, public CSaveRecProgress
{
public:
    CDlgSaveRecFileStatus(const CString& status, UINT iconId, CWnd* parent);
    ~CDlgSaveRecFileStatus() override;

    static UINT SGetID() { return IDD_SAVE_REC_FILE_STATUS; }

    void SetStatus(const CString& text) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressStep(int step) override;
    void SetProgressPos(int pos);
    int ProgressStepIt() override;

    void SetTransferedFiles(const CStringArray& files) { m_transferred.Copy(files); }
    void GetTransferedFiles(CStringArray& files) const;

    BOOL WasCanceled() const { return m_nModalResult == IDCANCEL ? TRUE : FALSE; }
    // Handles what is queued for this window while its modal loop runs, so
    // that Cancel works between chunks fed from the same thread.
    void DispatchWndMessages();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    LRESULT SendToBar(UINT message, WPARAM wParam, LPARAM lParam);

    CString m_strStatus;
    CExtProgressWnd m_progress;
    CExtLabel m_label;
    CStringArray m_transferred;
};
