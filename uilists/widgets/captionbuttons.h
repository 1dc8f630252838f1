#pragma once
// Buttons of a window's own in its caption (pin, close, maximise beside the
// title): the window keeps them, places them along the caption, hit-tests
// the mouse over the frame against them, draws them after its frame and
// posts their commands to itself when clicked. The layer draws the frame of
// such a window, so its non-client messages arrive as on Windows.
#include <utility>

#include "platform/ui/gui.h"
#include "platform/ui/mfc.h"
#include "uiparts/controls/captionctrls.h"

template <class T>
class CQorCaptionButtonContainer : public T {
public:
    template <class... Args>
    explicit CQorCaptionButtonContainer(Args&&... args) : T(std::forward<Args>(args)...)
    {
    }
    ~CQorCaptionButtonContainer() override { RemoveAllButtons(); }

    // A button of that type, owned by this window; 0 when the type is unknown
    // or a button with its command is there already.
    BOOL AddCaptionButton(QOR_CAPTION_BUTTON_TYPE type)
    {
        auto* button = new CQorCaptionButton(this);
        if (!button->CreateButton(type) || !AddCaptionButton(button)) {
            button->Destroy();
            return 0;
        }
        return 1;
    }
    // Takes ownership of the button on success.
    BOOL AddCaptionButton(CQorCaptionButton* button)
    {
        if (!button || GetCaptionButton(button->GetCommandID()))
            return 0;
        m_buttons.Add(button);
        if (::IsWindow(this->m_hWnd)) {
            PositionCaptionButtons();
            RepaintFrame();
        }
        return 1;
    }
    CQorCaptionButton* GetCaptionButton(QOR_CAPTION_BUTTON_TYPE type) const
    {
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
            if (m_buttons[i]->GetButtonType() == type)
                return m_buttons[i];
        return nullptr;
    }
    CQorCaptionButton* GetCaptionButton(UINT command) const
    {
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
            if (m_buttons[i]->GetCommandID() == command)
                return m_buttons[i];
        return nullptr;
    }
    void CheckCaptionButton(QOR_CAPTION_BUTTON_TYPE type, int checked)
    {
        if (CQorCaptionButton* button = GetCaptionButton(type))
            button->SetChecked(checked);
    }
    void CheckCaptionButton(UINT command, int checked)
    {
        if (CQorCaptionButton* button = GetCaptionButton(command))
            button->SetChecked(checked);
    }
    BOOL IsCaptionButtonChecked(QOR_CAPTION_BUTTON_TYPE type) const
    {
        const CQorCaptionButton* button = GetCaptionButton(type);
        return button ? button->GetChecked() : FALSE;
    }
    BOOL IsCaptionButtonChecked(UINT command) const
    {
        const CQorCaptionButton* button = GetCaptionButton(command);
        return button ? button->GetChecked() : FALSE;
    }
    void RemoveAllButtons()
    {
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
            m_buttons[i]->Destroy();
        m_buttons.RemoveAll();
    }
    void InitDefaults() { m_bHot = FALSE; }
    CExtPaintManager* PmBridge_GetPM() const { return g_PaintManager.GetPM(); }
    INT_PTR GetCaptionButtonCount() const { return m_buttons.GetSize(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE:
        case WM_INITDIALOG: {
            const LRESULT r = T::WindowProc(message, wParam, lParam);
            if (::IsWindow(this->m_hWnd))
                platform::ui::SetLayerDrawnFrame(this->m_hWnd);
            return r;
        }
        case WM_SIZE:
        case WM_SHOWWINDOW:
        case WM_NCCALCSIZE:
            if (message == WM_SHOWWINDOW && wParam)
                platform::ui::SetLayerDrawnFrame(this->m_hWnd);
            PositionCaptionButtons();
            break;
        case WM_SETFOCUS: {
            const LRESULT r = T::WindowProc(message, wParam, lParam);
            RepaintFrame();
            return r;
        }
        case WM_SETTEXT: {
            const LRESULT r = T::WindowProc(message, wParam, lParam);
            RecomputeFrame();
            return r;
        }
        case WM_WINDOWPOSCHANGING:
            if (auto* position = reinterpret_cast<WINDOWPOS*>(lParam))
                position->flags |= SWP_FRAMECHANGED;
            break;
        case WM_WINDOWPOSCHANGED: {
            this->PostMessage(WM_NCPAINT, 0, 0);
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            const bool frameChanged = position && (position->flags & SWP_FRAMECHANGED);
            const LRESULT r = T::WindowProc(message, wParam, lParam);
            if (!frameChanged)
                RecomputeFrame();
            return r;
        }
        case WM_NCDESTROY:
            RemoveAllButtons();
            break;
        case WM_NCHITTEST: {
            const LRESULT hit = HandleNcHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            if (hit != HTCLIENT)
                return hit;
            break;
        }
        case WM_NCPAINT: {
            const LRESULT r = T::WindowProc(message, wParam, lParam);
            if (::IsWindow(this->m_hWnd)) {
                CWindowDC dc(this);
                PaintCaptionButtons(dc);
            }
            return r;
        }
        case WM_PRINT:
        case WM_PRINTCLIENT: {
            const LRESULT r = T::WindowProc(message, wParam, lParam);
            if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam)))
                PaintCaptionButtons(*dc);
            return r;
        }
        case WM_NCMOUSEMOVE:
            HitTestCaptionButton(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), nullptr);
            break;
        case WM_MOUSEMOVE:
            if (m_bHot) {
                CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
                this->ClientToScreen(&screen);
                HitTestCaptionButton(screen, nullptr);
            }
            break;
        case WM_NCLBUTTONDOWN:
            if (HandleNcLButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
                return 1;
            break;
        case WM_NCLBUTTONUP:
            if (HandleNcLButtonUp(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
                return 1;
            break;
        case WM_LBUTTONUP:
            if (HandleLButtonUp(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
                return 1;
            break;
        default:
            break;
        }
        return T::WindowProc(message, wParam, lParam);
    }

    // The caption strip (the window above its client area, 2 pixels in from
    // each side) holds the buttons from the right, in the order added.
    void PositionCaptionButtons()
    {
        if (!::IsWindow(this->m_hWnd))
            return;
        CRect window;
        this->GetWindowRect(&window);
        CPoint client(0, 0);
        this->ClientToScreen(&client);
        const CRect strip(2, 0, window.Width() - 2, client.y - window.top);
        CQorCaptionButton* previous = nullptr;
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
            m_buttons[i]->PositionButton(strip, previous);
            previous = m_buttons[i];
        }
    }

    // The hit code of the first button under the screen point (HTCLIENT when
    // none); the frame is repainted when a button's look changed.
    LRESULT HitTestCaptionButton(const CPoint& screenPoint, CQorCaptionButton** hit)
    {
        if (hit)
            *hit = nullptr;
        if (!::IsWindow(this->m_hWnd))
            return HTCLIENT;
        CRect window;
        this->GetWindowRect(&window);
        const CPoint point(screenPoint.x - window.left, screenPoint.y - window.top);
        BOOL anyChanged = FALSE;
        LRESULT code = HTCLIENT;
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i) {
            BOOL changed = FALSE;
            const UINT result = m_buttons[i]->HitTest(point, changed);
            anyChanged = anyChanged || changed;
            if (result != HTCLIENT && code == HTCLIENT) {
                code = result;
                if (hit) {
                    *hit = m_buttons[i];
                    break;
                }
            }
        }
        if (anyChanged)
            RepaintFrame();
        return code;
    }

    LRESULT HandleNcHitTest(const CPoint& screenPoint)
    {
        const LRESULT code = HitTestCaptionButton(screenPoint, nullptr);
        if (code != HTCLIENT) {
            m_bHot = TRUE;
            return code;
        }
        if (m_bHot) {
            this->PostMessage(WM_NCPAINT, 0, 0);
            m_bHot = FALSE;
        }
        return HTCLIENT;
    }

    BOOL HandleNcLButtonDown(const CPoint& screenPoint)
    {
        this->SetFocus();
        const BOOL wasHot = m_bHot;
        CQorCaptionButton* button = nullptr;
        HitTestCaptionButton(screenPoint, &button);
        BOOL result = 0;
        if (!button) {
            m_bHot = FALSE;
            if (CWnd::GetCapture() == this)
                ::ReleaseCapture();
        } else {
            m_bHot = TRUE;
            if (CWnd::GetCapture() != this)
                this->SetCapture();
            result = 1;
        }
        if (wasHot != m_bHot) {
            RepaintFrame();
            return 1;
        }
        return result;
    }

    BOOL HandleNcLButtonUp(const CPoint& screenPoint)
    {
        if (!m_bHot || !::IsWindow(this->m_hWnd) || CWnd::GetCapture() != this)
            return 0;
        ::ReleaseCapture();
        CRect window;
        this->GetWindowRect(&window);
        const CPoint point(screenPoint.x - window.left, screenPoint.y - window.top);
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
            if (m_buttons[i]->HandleMouseClicked(point))
                return 1;
        return 0;
    }

    BOOL HandleLButtonUp(const CPoint& clientPoint)
    {
        CPoint screen = clientPoint;
        if (::IsWindow(this->m_hWnd))
            this->ClientToScreen(&screen);
        return HandleNcLButtonUp(screen);
    }

    void PaintCaptionButtons(CDC& dc)
    {
        for (INT_PTR i = 0; i < m_buttons.GetSize(); ++i)
            m_buttons[i]->Draw(dc, PmBridge_GetPM());
    }

private:
    void RepaintFrame()
    {
        if (::IsWindow(this->m_hWnd))
            this->SendMessage(WM_NCPAINT, 0, 0);
    }
    void RecomputeFrame()
    {
        if (::IsWindow(this->m_hWnd))
            this->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }

    CArray<CQorCaptionButton*, CQorCaptionButton*> m_buttons;
    BOOL m_bHot = FALSE;
};
