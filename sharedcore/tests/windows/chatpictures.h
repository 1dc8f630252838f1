#pragma once
// The pictures a chat display holds: one leads each message, drawn from the
// ordinary (blue bubble) or the offline (grey bubble, red dot) icon.
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/richedit.h"

enum class ChatPicture { Ordinary, Offline, Other };

inline std::vector<ChatPicture> ChatPictures(CRichEditCtrl& display)
{
    std::vector<ChatPicture> kinds;
    IRichEditOle* ole = display.GetIRichEditOle();
    if (!ole)
        return kinds;
    for (LONG i = 0; i < ole->GetObjectCount(); ++i) {
        HBITMAP picture = ole->GetPicture(i);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), picture);
        const COLORREF dot = dc.GetPixel(12, 11), body = dc.GetPixel(4, 5);
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(picture);
        const auto blue = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 60; };
        const auto red = [](COLORREF c) { return GetRValue(c) > GetBValue(c) + 60; };
        kinds.push_back(blue(body)               ? ChatPicture::Ordinary
                        : red(dot) && !red(body) ? ChatPicture::Offline
                                                 : ChatPicture::Other);
    }
    ole->Release();
    return kinds;
}

// Where the display's text holds a picture: the start of each message.
inline int CountPictureMarks(const CString& text)
{
    int marks = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        marks += text[i] == wchar_t(0xFFFC) ? 1 : 0;
    return marks;
}
