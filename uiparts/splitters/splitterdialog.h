#pragma once
// A resizable dialog with one splitter button whose neighbours stay under
// the dialog's anchoring: when the splitter moves, each attached window is
// taken out of the anchoring, stretched or shifted by the movement and
// anchored again with its own anchors. Vertical (side by side) by default.
#include <map>

#include "uiparts/splitters/dlgsplitterex.h"

enum SPLIT_POSITION_ATTACH : int { SPLIT_ATTACH_BEFORE = 0, SPLIT_ATTACH_AFTER = 1 };

struct CSplitterAttachInfo {
    SPLIT_POSITION_ATTACH m_side = SPLIT_ATTACH_BEFORE;
    CSize m_topLeft{0, 0};
    CSize m_bottomRight{100, 100};
};

class CSplitterDialog : public CQorResizableDialog
{
public:
    static constexpr UINT kSplitterId = 1000;

    CSplitterDialog();
    CSplitterDialog(UINT templateId, CWnd* parent);
    ~CSplitterDialog() override;

    virtual void OnSplitterMoved() { PositionSplitter(); }
    virtual void InitializeComponents(CRect&) {}
    virtual int GetSplitterHeight() { return -1; }

    BOOL AttachWndToSplitter(HWND window, SPLIT_POSITION_ATTACH side, const CSize& topLeft, const CSize& bottomRight);
    BOOL AttachWndToSplitter(UINT id, SPLIT_POSITION_ATTACH side, const CSize& topLeft, const CSize& bottomRight);
    BOOL DetachWndFromSplitter(HWND window);
    BOOL DetachWndFromSplitter(UINT id);
    void AnchorWnd(HWND window, const CSplitterAttachInfo& info);
    void SetMinLeftSize(int size);
    void SetMinRightSize(int size);
    int GetMinLeftSize() const { return m_splitter.GetMinBefore(); }
    int GetMinRightSize() const { return m_splitter.GetMinAfter(); }
    void SetSplitterPos(int position);
    int GetSplitterPos() const { return m_nPos; }
    // Before the window exists only: TRUE stacks the panes.
    BOOL SetVerticalSplitter(BOOL stacked);
    void DisplaySplitter(BOOL show);
    CRect GetSplitterRect() const;
    CSplitterButton& GetSplitter() { return m_splitter; }
    void PositionSplitter();

    BOOL OnInitDialog() override;
    BOOL LoadWindowInfo() override;
    BOOL SaveWindowInfo() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CSplitterButton m_splitter;
    std::map<HWND, CSplitterAttachInfo> m_attached;
    int m_nPos = 200;
};
