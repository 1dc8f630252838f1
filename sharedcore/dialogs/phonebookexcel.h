#pragma once
// The phone book's import from a sheet of an Excel workbook. It reads the
// workbook through Excel's ODBC driver, which does not exist on Linux: the
// phone book hides its "Import Phonebook" group while the import is not
// available, and the import itself tells the user and sends nothing.
#include "platform/ui/mfc.h"

// Whether the import can run here (whether the phone book shows the group).
bool IsExcelImportAvailable();

// The import button: answers the number of contacts sent to the server, -1
// when the import could not run (the user was told why in a plain message
// box).
int ImportPhonebookFromExcel(CWnd* owner, const CString& workbook, const CString& sheet);

CString GetExcelImportUnavailableText();
