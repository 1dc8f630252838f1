#include "sharedcore/dialogs/dlgvideocodec.h"

CString CDlgVideoCodec::GetUnavailableText()
{
    return L"Video codec selection is not available on this platform.";
}

INT_PTR CDlgVideoCodec::DoModal()
{
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->MessageBox(GetUnavailableText(), L"Video Codec Selection", MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(GetUnavailableText(), MB_OK | MB_ICONINFORMATION);
    return IDCANCEL;
}
