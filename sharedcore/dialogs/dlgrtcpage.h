#pragma once
// The "Embeded SoftPhone" settings page: the centre's preferred speaker and
// microphone names, in order, beside how many devices of each name the
// agents' stations report, so that names which really exist are chosen.
#include <map>
#include <string>

#include "baselib/sysinfo/systeminfo.h"
#include "sharedcore/settings/settingsgroups.h"
#include "uilists/editlist/editablelistctrl.h"
#include "uilists/widgets/dlgsettings.h"

class CPreferedDevicesListCtrl : public CQorEditableListCtrl
{
public:
    using DeviceCounts = std::map<std::wstring, int>;

    void SetDeviceCounts(const DeviceCounts& counts) { m_counts = counts; }
    // Columns, then the preferred names checked in their order, then the
    // stations' other devices unchecked.
    void Fill(const CStringArray& preferred);
    // The checked names in row order, empty ones left out.
    void GetPreferred(CStringArray& preferred) const;
    // The devices whose name holds this one, in any case, counted together.
    int MatchingCount(const CString& name) const;

    eCellType OnGetCellType(int item, int subItem) override;
    int OnCellEditComplete(int item, int subItem, CString& text) override;
    BOOL OnGetSubItemColors(int item, UINT subItem, COLORREF& text, COLORREF& background) const override;
    int CompareItems(const CExtListCtrlDataSortOrder& order, LONG a, LONG b) const override;

private:
    int AddRow(const CString& name, int count, bool checked);
    DeviceCounts m_counts;
};

class CDlgRTCPage : public CDlgQorSettingsPageBase
{
public:
    CDlgRTCPage(CSystemSettingsRTC* group, UINT templateId, CWnd* sheet, bool readOnly);

    CPreferedDevicesListCtrl& GetSpeakers() { return m_speakers; }
    CPreferedDevicesListCtrl& GetMicrophones() { return m_microphones; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The agents' stations as they reported themselves; false when they
    // cannot be read (the lists then show only the preferred names).
    virtual bool LoadStations(CArray<CSystemInfo, const CSystemInfo&>& stations);

    CSystemSettingsRTC* m_pGroup;
    CPreferedDevicesListCtrl m_speakers;
    CPreferedDevicesListCtrl m_microphones;
    bool m_bFilled = false;
};
