#pragma once
// A parent window that records the combo-box notification codes its child
// with id 40 sends.
#include <vector>

#include "platform/ui/mfc.h"

class ComboNoticeParent : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 40)
            codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> codes;
};
