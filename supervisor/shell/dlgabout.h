#pragma once
// The "About Supervisor" box of the Help menu: fixed notices and one line
// with the program's version and the time its file was last written.
#include "platform/ui/dialog.h"

inline constexpr UINT IDD_SUPERVISOR_ABOUT = 100;
inline constexpr UINT IDC_ABOUT_VERSION = 1049;

class CDlgAbout : public CDialog
{
public:
    explicit CDlgAbout(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    // "<version> - <long local date and time>".
    static CString FormatVersionLine(const CString& version, time_t written);
};

// Opens the box modally over `parent`.
void ShowAboutBox(CWnd* parent);
