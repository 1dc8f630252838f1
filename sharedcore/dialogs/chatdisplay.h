#pragma once
// How a chat message reads in a rich-text display: its time in grey, the
// header line in black (offline messages say so in red), then the text in
// bold, in the message's own "RGB=r g b" colour or the target's colour.
#include "platform/ui/richedit.h"
#include "sharedcore/entities/agentmessages.h"

// Appends text at the end in that colour.
void QorAppendChatText(CRichEditCtrl& display, const CString& text, COLORREF color, bool bold);
// Appends one message under its header.
void QorAppendChatMessage(CRichEditCtrl& display, const CAgentMessage& message, const CString& header,
                          COLORREF targetColor);
