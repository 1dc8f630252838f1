#pragma once
// An agent's desk settings (call-code tree, call-back filter, pop-ups,
// clipboard, the ring file and the soft phone's automatic answering) in a
// modeless window that marks every value changed since loading and plays
// the chosen ring file as a test. The desk program derives it and supplies
// the ring files, the playing and the storing. In group mode it edits the
// settings several agents share; a check box may then be undetermined.
#include <map>

#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/agentsettings.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"

class CDlgSettingsBase : public CExtNCW<CQorResizableDialog>
{
public:
    inline static constexpr int kMaxRingTimeMs = 60000;
    inline static constexpr int kMinRingTimeMs = 100;

    CDlgSettingsBase(AGENT_APP_SETTINGS* settings, int groupMode, CWnd* parent);
    static UINT SGetID() { return IDD_ZUN_AGENT_SETTINGS; }

    void SetRingFilesDatas(const CStringArray& names, const CArray<RING_FILE_TYPE>& types, const CDWordArray& ids);
    void InitRingFileCombo();
    void InitControls();
    void PlayTestRingFile();
    int IsPlayTest() const { return m_bPlayTest; }
    void SetPlayTest(int play) { m_bPlayTest = play; }

    // A ring time as the window keeps it: at most 60000 ms, and below 100 ms none.
    static int ClampRingTime(int ms);
    // The colour the caption of a control is drawn in now.
    COLORREF GetCaptionColor(int id) const;
    COLORREF GetChangedColor() const { return m_clrChanged; }
    const CString& GetChosenRingFileName() const { return m_strChosenRingFile; }
    const CString& GetLoadedRingFileName() const { return m_strLoadedRingFile; }
    RING_FILE_TYPE GetCurrentRingType() const { return m_currentRingType; }

protected:
    virtual void StartRingFilePlay() = 0;
    virtual void StopRingFilePlay() = 0;
    virtual void PrepareBeeperPlay() = 0;
    virtual void LoadRingFiles() = 0;
    virtual int GetRingTimeTarget() = 0;
    virtual void ApplyRingTime(int target, UINT ringTimeMs) = 0;
    virtual void StoreChangedSettings() = 0;
    virtual void OnSettingsClosing() = 0;
    virtual void SelectRingFile(DWORD ringFileId) = 0;

    void ReloadData();
    void UpdateRingFile();
    void MarkChanged(int id, bool changed);
    void MarkCheckBox(int id);
    void MarkNumber(int labelId, int editId, int loaded);
    void Finish(int result);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnCheckBox(UINT id);
    void OnTest();
    void OnStop();
    void OnReload();
    void OnRingFileChange();
    void OnClericalChange();
    void OnRingTimeChange();
    DECLARE_MESSAGE_MAP()

    AGENT_APP_SETTINGS* m_pSettings;
    AGENT_APP_SETTINGS m_loaded;
    AGENT_APP_SETTINGS m_edited;
    CString m_strLoadedRingFile;
    RING_FILE_TYPE m_loadedRingType = RING_FILE_TYPE_NONE;
    CString m_strChosenRingFile;
    int m_bGroupMode;
    CStringArray m_ringNames;
    CArray<RING_FILE_TYPE> m_ringTypes;
    CDWordArray m_ringIds;
    int m_nCurrentRingFile = -1;
    RING_FILE_TYPE m_currentRingType = RING_FILE_TYPE_NONE;
    int m_bPlayTest = 0;
    COLORREF m_clrChanged = RGB(255, 0, 0);
    COLORREF m_clrNormal = RGB(0, 0, 0);
    std::map<int, bool> m_changed;
    CQorComboBox m_comboRingFiles;
};
