#include "sharedcore/dialogs/dlgvideopage.h"

#include <cmath>

#include "netlink/storage/qorstoragepath.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgrecordedconvpath.h"
#include "sharedcore/dialogs/dlgvideocodec.h"

namespace {

constexpr int kMinPercent = 20, kMaxPercent = 100;
constexpr DWORD kMinInterval = 200, kMaxInterval = 5000;

}  // namespace

CString QorVideoFormatName(int format)
{
    static const wchar_t* const names[] = {L"BMP-Bitmap Image file", L"GIF-Graphics Interchange Format",
                                           L"JPEG-Joint Photographic Experts Group", L"PNG-Portable Network Graphics",
                                           L"TIFF-Tagged Image File Format", L"AVI-Audio Video Interleave"};
    return format >= 0 && format < 6 ? CString(names[format]) : CString(L"Unknown");
}

CString QorVideoStorageText(const CRecPathDataList& paths)
{
    CString text;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        const auto path = paths[i].GetPath();
        if (!path || path->GetPathType() != CQorPath::PT_BRANTIS_STORAGE)
            continue;
        if (!text.IsEmpty())
            text += L";";
        text += paths[i].GetDisplay();
    }
    return text;
}

CRecPathDataArray QorVideoStoragePaths(const CString& text)
{
    CRecPathDataArray paths;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L';', start);
        if (end < 0)
            end = text.GetLength();
        CString part = text.Mid(start, end - start);
        part.Trim();
        if (auto path = CQorStoragePath::FromString(part))
            paths.Add(CRecPathData(path));
        start = end + 1;
    }
    return paths;
}

BEGIN_MESSAGE_MAP(CDlgVideoPage, CDlgQorSettingsPageBase)
    ON_CBN_SELCHANGE(IDC_ZUN_VIDEO_FORMAT, &CDlgVideoPage::OnFormatChange)
    ON_BN_CLICKED(IDC_ZUN_VIDEO_CODEC, &CDlgVideoPage::OnCodec)
    ON_BN_CLICKED(IDC_ZUN_VIDEO_BROWSE, &CDlgVideoPage::OnStorage)
END_MESSAGE_MAP()

CDlgVideoPage::CDlgVideoPage(CSystemSettingsVideo* group, UINT templateId, CWnd* sheet, bool readOnly)
    : CDlgQorSettingsPageBase(templateId, sheet, readOnly), m_pGroup(group)
{
}

BOOL CDlgVideoPage::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    for (int id : {IDC_ZUN_VIDEO_STORAGE, IDC_ZUN_VIDEO_FORMAT})
        AddAnchor(id, __RDA_LT, __RDA_RT);
    for (int id : {IDC_ZUN_VIDEO_BROWSE, IDC_ZUN_VIDEO_CODEC})
        AddAnchor(id, __RDA_RT);
    const int index = m_comboFormat.AddString(QorVideoFormatName(VIDEO_FORMAT_AVI));
    m_comboFormat.SetItemData(index, VIDEO_FORMAT_AVI);
    m_bFilled = true;
    UpdateData(FALSE);
    EnableCodec();
    return TRUE;
}

void CDlgVideoPage::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    if (!m_comboFormat.GetSafeHwnd())
        DDX_Control(pDX, IDC_ZUN_VIDEO_FORMAT, m_comboFormat);
    if (!m_bFilled)
        return;
    CKsvCaptureSettings& capture = m_pGroup->m_CaptureSettings;
    DDX_Text(pDX, IDC_ZUN_VIDEO_STORAGE, m_pGroup->m_strStorage);
    if (pDX->m_bSaveAndValidate) {
        const int sel = m_comboFormat.GetCurSel();
        if (sel >= 0)
            capture.m_nImageFormat = static_cast<int>(m_comboFormat.GetItemData(sel));
    } else {
        m_comboFormat.SetCurSel(m_comboFormat.FindStringExact(-1, QorVideoFormatName(capture.m_nImageFormat)));
    }
    DDX_Text(pDX, IDC_ZUN_VIDEO_PORT, m_pGroup->m_nAgentPort);
    // A ratio shows as whole percent; the small allowance keeps a stored
    // 0.29 from showing (and saving back) as 28.
    int percent = static_cast<int>(std::floor(capture.m_dSizeRatio * 100.0 + 1e-9));
    DDX_Text(pDX, IDC_ZUN_VIDEO_SIZE, percent);
    DDV_MinMaxInt(pDX, percent, kMinPercent, kMaxPercent);
    DWORD interval = capture.m_nCaptureInterval;
    DDX_Text(pDX, IDC_ZUN_VIDEO_INTERVAL, interval);
    DDV_MinMaxDWord(pDX, interval, kMinInterval, kMaxInterval);
    DDX_Text(pDX, IDC_ZUN_VIDEO_MAX_TIME, m_pGroup->m_nMaxRecordTime);
    DDX_Check(pDX, IDC_ZUN_VIDEO_RECORD_CLERICAL, m_pGroup->m_bRecordClerical);
    DDX_Text(pDX, IDC_ZUN_VIDEO_MAX_CLERICAL, m_pGroup->m_nMaxRecordClericalTime);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFail) {
        capture.m_dSizeRatio = percent / 100.0;
        capture.m_nCaptureInterval = interval;
    }
}

void CDlgVideoPage::EnableCodec()
{
    GetDlgItem(IDC_ZUN_VIDEO_CODEC)
        ->EnableWindow(m_pGroup->m_CaptureSettings.m_nImageFormat == VIDEO_FORMAT_AVI && !m_bReadOnly ? TRUE : FALSE);
}

void CDlgVideoPage::OnFormatChange()
{
    UpdateData(TRUE);
    EnableCodec();
}

void CDlgVideoPage::OnCodec()
{
    AVICOMPRESSOPTIONS options = m_pGroup->m_CaptureSettings.m_compressOptions;
    try {
        CDlgVideoCodec dialog(this);
        if (dialog.DoModal() == IDOK)
            m_pGroup->m_CaptureSettings.m_compressOptions = options;
    } catch (CException* e) {
        wchar_t message[256] = {};
        e->GetErrorMessage(message, 255);
        e->Delete();
        AfxMessageBox(CString(L"Critical error ocured in video codec:\n") + message, MB_OK | MB_ICONERROR);
    } catch (...) {
        AfxMessageBox(L"Critical error ocured in video codec: \nUnknown", MB_OK | MB_ICONERROR);
    }
}

void CDlgVideoPage::OnStorage()
{
    if (!UpdateData(TRUE))
        return;
    const CRecPathDataArray paths = QorVideoStoragePaths(m_pGroup->m_strStorage);
    CDlgRecordedVideoPath dialog(IDD_ZUN_RECORDED_PATHS, nullptr);
    dialog.SetDataArray(&paths, nullptr, 1);
    if (dialog.DoModal() != IDOK)
        return;
    CRecPathDataList chosen;
    dialog.GetDataArray(&chosen, nullptr);
    m_pGroup->m_strStorage = QorVideoStorageText(chosen);
    UpdateData(FALSE);
}
