#pragma once
// The storage paths of recorded conversations (and, in its variant, of
// screen recordings) edited in a list that checks each path: whether it can
// be read and written and how much room it has. OK refuses or questions a
// list without a writable path. The same window edits the local temporary
// folders recordings pass through.
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/recording/pathseditlist.h"
#include "uiparts/dialogs/qorresizabledialog.h"

enum RECORDED_PATH_MODE : UINT {
    RECPATH_MODE_SHOW_TEMP = 1,       // "Temp folders..." shown
    RECPATH_MODE_REFUSE_NONE = 2,     // OK without a writable path refused (else asked)
    RECPATH_MODE_CHECK_ON_OPEN = 4,   // set by SetDataArray
    RECPATH_MODE_TEMP_FOLDERS = 8,    // local temporary folders, "Default" shown
};

class CDlgRecordedConvPathBase : public CExtNCW<CQorResizableDialog>
{
public:
    CDlgRecordedConvPathBase(UINT mode, UINT id, CWnd* parent);
    static UINT SGetID() { return IDD_ZUN_RECORDED_PATHS; }

    // Null leaves that list as it is; any check in progress is forgotten.
    void SetDataArray(const CRecPathDataList* paths, const CRecPathDataList* tempFolders, int checkOnOpen);
    void GetDataArray(CRecPathDataList* paths, CRecPathDataList* tempFolders) const;
    // The closing step of OK; a derived dialog may call it.
    void OKClose();

    UINT GetMode() const { return m_nMode; }
    int HasWritablePath() const { return m_bWritableExists; }
    CQorPathsEditList& GetList() { return m_list; }

protected:
    virtual CQorPathsEditListHelper* GetPathsEditListHelper() { return nullptr; }
    virtual void InitControls();
    virtual void OnBnClickedButtonRefresh();
    virtual void OnBnClickedEditDefault();
    virtual void OnBnClickedEditTemp();
    virtual void EnableCtrls(int enable);
    virtual void InitPathsList();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnRefresh() { OnBnClickedButtonRefresh(); }
    void OnDefault() { OnBnClickedEditDefault(); }
    void OnTemp() { OnBnClickedEditTemp(); }
    LRESULT OnCheckStateChanged(WPARAM wParam, LPARAM lParam);
    void ComputeWritable();
    // The default local temporary folders for audio.
    static CRecPathDataArray DefaultTempFolders();
    DECLARE_MESSAGE_MAP()

    UINT m_nMode;
    UINT m_nTemplateID;
    CRecPathDataArray m_paths;
    CRecPathDataArray m_tempFolders;
    int m_bWritableExists = 0;
    CQorPathsEditList m_list;
};

// The storage of screen recordings: socket storage only.
class CDlgRecordedVideoPath : public CDlgRecordedConvPathBase
{
public:
    CDlgRecordedVideoPath(UINT id, CWnd* parent) : CDlgRecordedConvPathBase(RECPATH_MODE_CHECK_ON_OPEN, id, parent) {}

protected:
    void InitControls() override;
};
