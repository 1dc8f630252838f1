#include "sharedcore/dialogs/dlgrtcpage.h"

#include <cwchar>

#include "dbaccess/manager/dbconnection.h"
#include "sharedcore/business/agentstations.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

enum : int { kColumnName = 0, kColumnCount = 1 };
constexpr COLORREF kReportedDevice = RGB(210, 255, 200);

std::wstring Key(const CString& text)
{
    return std::wstring(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CString CountText(int count)
{
    CString text;
    text.Format(L"%d", count);
    return text;
}

void Count(const std::vector<CSystemInfo::AudioDevice>& devices, CPreferedDevicesListCtrl::DeviceCounts& counts)
{
    for (const CSystemInfo::AudioDevice& device : devices)
        ++counts[Key(device.m_strName)];
}

}  // namespace

// ------------------------------------------------------------ list

int CPreferedDevicesListCtrl::MatchingCount(const CString& name) const
{
    CString wanted = name;
    wanted.MakeLower();
    int total = 0;
    for (const auto& [device, count] : m_counts) {
        CString lower(device.c_str());
        lower.MakeLower();
        if (lower.Find(wanted.GetString()) >= 0)
            total += count;
    }
    return total;
}

int CPreferedDevicesListCtrl::AddRow(const CString& name, int count, bool checked)
{
    const int row = InsertItem(GetItemCount(), name);
    CListCtrl::SetItemText(row, kColumnCount, CountText(count));
    SetCheck(row, checked ? TRUE : FALSE);
    return row;
}

void CPreferedDevicesListCtrl::Fill(const CStringArray& preferred)
{
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    CRect client;
    GetClientRect(&client);
    constexpr int kCountWidth = 60;
    InsertColumn(kColumnName, LoadSharedCoreString(IDS_ZUN_RTC_NAME, L"Name"), LVCFMT_LEFT,
                 std::max(80, client.Width() - kCountWidth - 4));
    InsertColumn(kColumnCount, LoadSharedCoreString(IDS_ZUN_RTC_COUNT, L"Count"), LVCFMT_LEFT, kCountWidth);
    SetCustomStyle(ELCS_ACT_ON_DBLCLK | ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_SORT);
    DeviceCounts left = m_counts;
    for (INT_PTR i = 0; i < preferred.GetSize(); ++i) {
        const auto found = left.find(Key(preferred[i]));
        if (m_counts.count(Key(preferred[i])) != 0) {
            AddRow(preferred[i], m_counts.at(Key(preferred[i])), true);
            if (found != left.end())
                left.erase(found);
        } else {
            AddRow(preferred[i], MatchingCount(preferred[i]), true);
        }
    }
    for (const auto& [device, count] : left)
        AddRow(CString(device.c_str()), count, false);
}

void CPreferedDevicesListCtrl::GetPreferred(CStringArray& preferred) const
{
    preferred.RemoveAll();
    for (int row = 0; row < GetItemCount(); ++row) {
        const CString name = GetItemText(row, kColumnName);
        if (GetCheck(row) && !name.IsEmpty())
            preferred.Add(name);
    }
}

CQorEditableListCtrl::eCellType CPreferedDevicesListCtrl::OnGetCellType(int, int subItem)
{
    return subItem == kColumnName ? CT_EDIT : CT_NONE;
}

int CPreferedDevicesListCtrl::OnCellEditComplete(int item, int subItem, CString& text)
{
    if (subItem == kColumnName)
        CListCtrl::SetItemText(item, kColumnCount, CountText(MatchingCount(text)));
    return TRUE;
}

BOOL CPreferedDevicesListCtrl::OnGetSubItemColors(int item, UINT subItem, COLORREF& text, COLORREF& background) const
{
    if (m_counts.count(Key(GetItemText(item, kColumnName))) == 0)
        return CQorEditableListCtrl::OnGetSubItemColors(item, subItem, text, background);
    CQorEditableListCtrl::OnGetSubItemColors(item, subItem, text, background);
    background = kReportedDevice;
    return TRUE;
}

int CPreferedDevicesListCtrl::CompareItems(const CExtListCtrlDataSortOrder& order, LONG a, LONG b) const
{
    if (order.GetCount() > 0 && order.m_arrItems[0].m_nColNo == kColumnCount) {
        const long x = std::wcstol(GetItemText(a, kColumnCount).GetString(), nullptr, 10);
        const long y = std::wcstol(GetItemText(b, kColumnCount).GetString(), nullptr, 10);
        const int result = x < y ? -1 : x > y ? 1 : 0;
        return order.m_arrItems[0].m_bAscending ? result : -result;
    }
    return CQorEditableListCtrl::CompareItems(order, a, b);
}

// ------------------------------------------------------------ page

CDlgRTCPage::CDlgRTCPage(CSystemSettingsRTC* group, UINT templateId, CWnd* sheet, bool readOnly)
    : CDlgQorSettingsPageBase(templateId, sheet, readOnly), m_pGroup(group)
{
}

bool CDlgRTCPage::LoadStations(CArray<CSystemInfo, const CSystemInfo&>& stations)
{
    const CString connection = CZunUtils::GetFullServerConnectionString();
    if (connection.IsEmpty())
        return false;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (!db->Open(0, nullptr, connection, 0).IsSuccess())
        return false;
    CStationsMng stationsMng;
    const bool loaded = stationsMng.LoadFromDB(db.get()) != 0;
    db->Close();
    if (loaded)
        stations.Copy(stationsMng.m_arrStations);
    return loaded;
}

BOOL CDlgRTCPage::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    CArray<CSystemInfo, const CSystemInfo&> stations;
    CPreferedDevicesListCtrl::DeviceCounts speakers, microphones;
    if (LoadStations(stations))
        for (INT_PTR i = 0; i < stations.GetSize(); ++i) {
            Count(stations[i].m_Speakers, speakers);
            Count(stations[i].m_Microphones, microphones);
        }
    m_speakers.SetDeviceCounts(speakers);
    m_microphones.SetDeviceCounts(microphones);
    m_speakers.Fill(m_pGroup->m_arrPreferredSpeakers);
    m_microphones.Fill(m_pGroup->m_arrPreferredMicrophones);
    m_bFilled = true;
    AddAnchor(IDC_ZUN_RTC_SPEAKERS, CSize(0, 0), CSize(100, 50));
    AddAnchor(IDC_ZUN_RTC_MICROPHONES_LABEL, CSize(0, 50));
    AddAnchor(IDC_ZUN_RTC_MICROPHONES, CSize(0, 50), CSize(100, 100));
    return TRUE;
}

void CDlgRTCPage::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    if (!m_speakers.GetSafeHwnd()) {
        DDX_Control(pDX, IDC_ZUN_RTC_SPEAKERS, m_speakers);
        DDX_Control(pDX, IDC_ZUN_RTC_MICROPHONES, m_microphones);
    }
    if (m_bFilled && pDX->m_bSaveAndValidate) {
        m_speakers.GetPreferred(m_pGroup->m_arrPreferredSpeakers);
        m_microphones.GetPreferred(m_pGroup->m_arrPreferredMicrophones);
    }
}
