#pragma once
// The print dialog of the suite's report lists: the standard print dialog
// from the library's own template, with a choice to rescale the document to
// the printer's paper.
#include "platform/ui/print.h"

inline constexpr UINT QOR_IDD_PRINT_CUSTOM = 15003;
inline constexpr UINT QOR_IDC_PRINT_RESCALE = 15004;

class CDlgPrintCustom : public CPrintDialog
{
public:
    CDlgPrintCustom(BOOL printSetupOnly, DWORD flags, CWnd* parent);
};

class CDlgPrintCustomReportList : public CDlgPrintCustom
{
public:
    CDlgPrintCustomReportList(BOOL printSetupOnly = FALSE,
                              DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                            PD_NOSELECTION,
                              CWnd* parent = nullptr);

    BOOL m_bRescale = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
