#pragma once
// The video codec choice of the recording settings. The compressors it would
// list are the installable video compressors of Windows, which Linux does not
// have: the dialog only tells the user so, and the caller's compression
// options stay as they were.
#include "platform/ui/mfc.h"

class CDlgVideoCodec
{
public:
    explicit CDlgVideoCodec(CWnd* parent = nullptr) : m_pParent(parent) {}

    // Shows "not available" and answers IDCANCEL, so a caller that copies the
    // options back on IDOK changes nothing.
    INT_PTR DoModal();

    static CString GetUnavailableText();

private:
    CWnd* m_pParent;
};
