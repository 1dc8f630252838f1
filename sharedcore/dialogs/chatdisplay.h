#pragma once
// How a chat message reads in a rich-text display: its time in grey, the
// header line in black (offline messages say so in red), then the text in
// bold, in the message's own "RGB=r g b" colour or the target's colour.
#include "platform/ui/imagelist.h"
#include "platform/ui/richedit.h"
#include "sharedcore/entities/agentmessages.h"

// Appends text at the end in that colour.
void QorAppendChatText(CRichEditCtrl& display, const CString& text, COLORREF color, bool bold);
// The icons that lead a message: index 0 ordinary, 1 offline.
void QorLoadChatMessageIcons(CImageList& images);
// Appends an image of the list as a picture (one character of the text),
// drawn on the display's background.
void QorAppendChatPicture(CRichEditCtrl& display, CImageList& images, int index);
// Appends one message under its header, led by the image of the list at
// iconIndex when a list is given.
void QorAppendChatMessage(CRichEditCtrl& display, const CAgentMessage& message, const CString& header,
                          COLORREF targetColor, CImageList* icons = nullptr, int iconIndex = 0);
