#include "sharedcore/dialogs/chatdisplay.h"

#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/gdi.h"
#include "platform/ui/profuis.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "uiparts/drawing/qordragdrop.h"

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

void QorLoadChatMessageIcons(CImageList& images)
{
    if (images.GetSafeHandle() || !images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0))
        return;
    images.Add(platform::ui::LoadIconResource(IDI_ZUN_CHAT_MESSAGE, 16, 16));
    images.Add(platform::ui::LoadIconResource(IDI_ZUN_CHAT_OFFLINE, 16, 16));
}

void QorAppendChatPicture(CRichEditCtrl& display, CImageList& images, int index)
{
    if (!display.GetSafeHwnd() || !images.GetSafeHandle() || index < 0 || index >= images.GetImageCount())
        return;
    IMAGEINFO info{};
    if (!images.GetImageInfo(index, &info))
        return;
    const CSize size(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
    IRichEditOle* ole = display.GetIRichEditOle();
    if (!ole)
        return;
    CClientDC screen(&display);
    CDC dc;
    CBitmap picture;
    if (dc.CreateCompatibleDC(&screen) && picture.CreateCompatibleBitmap(&screen, size.cx, size.cy)) {
        CBitmap* old = dc.SelectObject(&picture);
        dc.FillSolidRect(0, 0, size.cx, size.cy, ::GetSysColor(COLOR_WINDOW));
        images.Draw(&dc, index, CPoint(0, 0), ILD_NORMAL);
        dc.SelectObject(old);
        const long end = display.GetTextLength();
        display.SetSel(end, end);
        // The control keeps a copy; the bitmap stays ours.
        CQorImageDataObject::InsertBitmap(ole, static_cast<HBITMAP>(picture.GetSafeHandle()));
    }
    ole->Release();
}

void QorAppendChatMessage(CRichEditCtrl& display, const CAgentMessage& message, const CString& header,
                          COLORREF targetColor, CImageList* icons, int iconIndex)
{
    COLORREF color = targetColor;
    int r = 0, g = 0, b = 0;
    if (std::swscanf(message.GetColor().GetString(), L"RGB=%d %d %d", &r, &g, &b) == 3)
        color = RGB(r, g, b);
    CString time = CUtils::GetTimeString(message.GetSendDate(), 0);
    if (time.IsEmpty())
        time = CUtils::GetTimeString(CQorTime::GetCurrentTime(), 0);
    if (icons)
        QorAppendChatPicture(display, *icons, iconIndex);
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
