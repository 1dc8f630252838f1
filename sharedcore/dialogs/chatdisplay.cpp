#include "sharedcore/dialogs/chatdisplay.h"

#include <cwchar>

#include "baselib/sysinfo/utils.h"

void QorAppendChatText(CRichEditCtrl& display, const CString& text, COLORREF color, bool bold)
{
    const long end = display.GetTextLength();
    display.SetSel(end, end);
    CHARFORMAT format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR | CFM_BOLD;
    format.dwEffects = bold ? CFE_BOLD : 0;
    format.crTextColor = color;
    display.SetSelectionCharFormat(format);
    display.ReplaceSel(text);
}

void QorAppendChatMessage(CRichEditCtrl& display, const CAgentMessage& message, const CString& header,
                          COLORREF targetColor)
{
    COLORREF color = targetColor;
    int r = 0, g = 0, b = 0;
    if (std::swscanf(message.GetColor().GetString(), L"RGB=%d %d %d", &r, &g, &b) == 3)
        color = RGB(r, g, b);
    CString time = CUtils::GetTimeString(message.GetSendDate(), 0);
    if (time.IsEmpty())
        time = CUtils::GetTimeString(CQorTime::GetCurrentTime(), 0);
    QorAppendChatText(display, L" " + time, RGB(90, 90, 90), false);
    if (message.IsOffline()) {
        QorAppendChatText(display, L"\t[ " + header + L" ] - ", RGB(0, 0, 0), false);
        QorAppendChatText(display, L"Offline message", RGB(255, 0, 0), true);
        QorAppendChatText(display, L":\n", RGB(0, 0, 0), false);
    } else {
        QorAppendChatText(display, L"\t[ " + header + L" ]:\n", RGB(0, 0, 0), false);
    }
    QorAppendChatText(display, message.GetMessageW() + L"\n", color, true);
    display.EmptyUndoBuffer();
}
