#include "sharedcore/dialogs/phonebookexcel.h"

bool IsExcelImportAvailable() { return false; }

CString GetExcelImportUnavailableText()
{
    return L"Importing the phone book from an Excel workbook is not available on this platform.";
}

int ImportPhonebookFromExcel(CWnd* owner, const CString& workbook, const CString& sheet)
{
    (void)workbook;
    (void)sheet;
    if (owner && owner->GetSafeHwnd())
        owner->MessageBox(GetExcelImportUnavailableText(), nullptr, MB_OK);
    else
        AfxMessageBox(GetExcelImportUnavailableText(), MB_OK);
    return -1;
}
