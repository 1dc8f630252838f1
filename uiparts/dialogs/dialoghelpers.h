#pragma once
// Small helpers that dialogs across the suite share: data exchange for the
// kit's date-time and duration fields, enabling and laying out child
// windows, list and rich-edit shortcuts, Windows version tests; and the
// module's named constants.
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/wintypes.h"

class CDataExchange;
class CListCtrl;
class CRichEditCtrl;
class CWnd;
class CQorTime;

// Name under which property bags travel on the clipboard.
extern const CString QOR_PROPBAG_CLIPBOARD_FORMAT;
// Profile entry under which every resizable dialog keeps its rectangle.
extern const CString QOR_DIALOG_POSITION_ENTRY;

// The kit's date-time field `nIDC` and a time (0: unset). Saving: an invalid
// field gives valid = 0 and time 0; a date before 1970-01-01 12:00:00 gives
// time 0; otherwise the year is held to 1970..3000 (0..99 means 20xx) and the
// date becomes local time. Loading: a valid time is shown, otherwise the
// field is blanked. Nothing happens without such a field.
void DDX_DateTime(CDataExchange* pDX, UINT nIDC, CQorTime& time, int& valid);
void DDX_DateTime(CDataExchange* pDX, UINT nIDC, CQorTime& time);
// The kit's duration field `nIDC` and a span in whole seconds (rounded to
// the nearest second, halves away from zero).
void DDX_DateTimeSpan(CDataExchange* pDX, UINT nIDC, CTimeSpan& span);

// An EnumChildWindows callback: enables or disables each child; always goes on.
BOOL EnableChildProc(HWND hWnd, LPARAM enable);
// Moves every child of `window` onto the rectangle of the control with the
// same id in `model`, shown or hidden as that control is; a child without a
// counterpart is hidden.
void QorPositionDlgComponents(CWnd* window, CWnd* model);
// The focused item of a list view, or -1.
int ListGetFocusedItem(CListCtrl& list);
// The selected text of a rich edit (empty when nothing is selected).
CString GetSelectedText(CRichEditCtrl& edit);
// Whether the running system's major (or, alone, minor) version is at least
// the one given.
BOOL IsLaterMajorVersion(DWORD major);
BOOL IsLaterMinorVersion(DWORD minor);
