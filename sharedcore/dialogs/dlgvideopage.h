#pragma once
// The "Video Settings" page: how agents' screens are captured (format,
// codec, size, interval), on which port the capture reaches the server, how
// long recordings may run, and the socket storage the captures go to.
#include "sharedcore/recording/recpathdata.h"
#include "sharedcore/settings/settingsgroups.h"
#include "uiparts/controls/qorcombobox.h"
#include "uilists/widgets/dlgsettings.h"

inline constexpr int VIDEO_FORMAT_AVI = 5;

// The capture engine's name of an image format ("Unknown" for others).
CString QorVideoFormatName(int format);
// The storage text from the video storage dialog's paths: socket storage
// paths only, in order, joined by ";".
CString QorVideoStorageText(const CRecPathDataList& paths);
// The parts of a storage text that read as socket storage paths.
CRecPathDataArray QorVideoStoragePaths(const CString& text);

class CDlgVideoPage : public CDlgQorSettingsPageBase
{
public:
    CDlgVideoPage(CSystemSettingsVideo* group, UINT templateId, CWnd* sheet, bool readOnly);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnFormatChange();
    void OnCodec();
    void OnStorage();
    void EnableCodec();
    DECLARE_MESSAGE_MAP()

    CSystemSettingsVideo* m_pGroup;
    CQorComboBox m_comboFormat;
    bool m_bFilled = false;
};
