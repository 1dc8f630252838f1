#pragma once
// A row of blocks showing either a "busy" animation (a highlighted block
// moving along the row, paced by a worker thread of its own) or a progress
// value (blocks highlighted from the left, with a partial block at the
// edge). Driven by member functions or by the messages WM_USER+1..+20.
//
// The worker never touches the window: it asks the control (a posted
// message, one at a time) to take the next step on its own thread. It is
// stopped on an atomic flag and joined by End(), and also when the window
// goes or the object is destroyed, so it never outlives its control.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/profuis.h"

class CRwBusyProgressCtrl : public CExtLabel, public CExtPmBridge
{
public:
    enum { MODE_BUSY = 1, MODE_PROGRESS = 2 };
    enum { BUSY_BOUNCE = 1, BUSY_WRAP_FORWARD = 2, BUSY_WRAP_BACKWARD = 4 };
    enum { FILL_SINGLE = 1, FILL_RUN = 2 };
    // The messages that drive the control (wParam/lParam as the setters).
    enum : UINT {
        BPM_SETNUMSTEPS = WM_USER + 1,
        BPM_SETCURPOS,
        BPM_SETIBPAD,
        BPM_SETSPEED,
        BPM_SETRANGE,
        BPM_SETMODE,
        BPM_STARTBUSY,
        BPM_ENDBUSY,
        BPM_STEPIT,
        BPM_SETBUSYTYPE,
        BPM_SETBUSYFILL,
        BPM_SETGRANULARITY,
        BPM_SETCOLBKG,
        BPM_SETCOLBFACE,
        BPM_SETCOLBEDGE,
        BPM_SETCOLBFACEHI,
        BPM_SETCOLBEDGEHI,
        BPM_RECALC,
        BPM_RESET,
        BPM_USESYSCOL,
    };

    explicit CRwBusyProgressCtrl(int steps = 10, int position = 0);
    ~CRwBusyProgressCtrl() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CCreateContext* context = nullptr);
    virtual void DrawBackground(CDC& dc, CRect& rect);
    virtual void DrawBlock(CDC& dc, CRect& rect);
    virtual void DrawHiliteBlock(CDC& dc, CRect& rect);
    virtual void DrawPartialBlock(CDC& dc, CRect& rect, int width);

    void SetNumSteps(int steps);
    int GetNumSteps() const { return m_nSteps; }
    void SetCurPos(int position);
    int GetCurPos() const { return m_nPos; }
    void SetInterBlockPadding(int padding);
    int GetInterBlockPadding() const { return m_nPadding; }
    void SetSpeed(int milliseconds) { m_nSpeed = milliseconds; }
    int GetSpeed() const { return m_nSpeed; }
    BOOL IsRunning() const { return m_worker.joinable() ? TRUE : FALSE; }
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    void SetBusyType(int type);
    int GetBusyType() const { return m_nBusyType; }
    void SetBusyFill(int fill);
    int GetBusyFill() const { return m_nBusyFill; }
    void SetGranularity(int granularity);
    int GetGranularity() const { return m_nGranularity; }
    COLORREF GetColBkg() const { return m_clrBkg; }
    void SetColBkg(COLORREF c) { m_clrBkg = c; }
    COLORREF GetColBlockFace() const { return m_clrFace; }
    void SetColBlockFace(COLORREF c) { m_clrFace = c; }
    COLORREF GetColBlockEdge() const { return m_clrEdge; }
    void SetColBlockEdge(COLORREF c) { m_clrEdge = c; }
    COLORREF GetColBlockFaceHi() const { return m_clrFaceHi; }
    void SetColBlockFaceHi(COLORREF c) { m_clrFaceHi = c; }
    COLORREF GetColBlockEdgeHi() const { return m_clrEdgeHi; }
    void SetColBlockEdgeHi(COLORREF c) { m_clrEdgeHi = c; }
    void UseSysColBkg(bool use) { m_bUseSysBkg = use ? TRUE : FALSE; }
    void Recalc();
    void StepIt();
    void Reset();
    void Start();
    void End();
    // How block i is drawn now: 0 normal, 1 highlighted, 2 normal with a
    // partial highlight of *partial pixels, -1 not drawn.
    int BlockLook(int i, int* partial) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void OnPaintBlocks();
    void DrawBlocks(CDC& dc, CRect& rect);
    // The bound of the position in busy mode for the fill.
    int BusyBound() const;
    void Advance();
    void Worker();

    int m_nSteps;
    int m_nDirection = 1;
    int m_nPos;
    CRect m_rcDraw;
    int m_nPadding = 1;
    double m_dBlockHeight = 0;
    double m_dBlockWidth = 0;
    std::atomic<int> m_nSpeed{100};
    int m_nMode = MODE_BUSY;
    int m_nLower = 0;
    int m_nUpper = 100;
    BOOL m_bUseSysBkg = TRUE;
    int m_nBusyType = BUSY_BOUNCE;
    int m_nBusyFill = FILL_SINGLE;
    int m_nGranularity = 5;
    int m_nSubSteps;
    COLORREF m_clrBkg;
    COLORREF m_clrFace = RGB(160, 190, 220);
    COLORREF m_clrEdge = RGB(50, 90, 135);
    COLORREF m_clrFaceHi = RGB(190, 220, 255);
    COLORREF m_clrEdgeHi = RGB(50, 90, 135);

private:
    std::thread m_worker;
    std::atomic<bool> m_run{false};
    // A step the worker asked for and the window has not taken yet.
    std::atomic<bool> m_stepPending{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
};
