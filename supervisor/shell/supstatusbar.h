#pragma once
// CModifyCJStatusBar: the main window's status bar. Beside the message pane
// it shows the server connection, the database connection the server
// reports and whether a background job runs, each as a coloured word.
#include <functional>

#include "platform/ui/extbars.h"

class CModifyCJStatusBar : public CExtStatusControlBar
{
public:
    // What the three coloured panes show.
    struct Inputs {
        bool connected = false;
        int databaseState = 2;  // as the server reports it: 2 unknown, 4 connected, 8 disconnected
        bool jobRunning = false;
    };
    struct PaneLook {
        CString text;
        COLORREF back = 0;
        COLORREF textColor = 0;
        bool operator==(const PaneLook&) const = default;
    };
    // Pane numbers.
    static constexpr int kServerPane = 1;
    static constexpr int kDatabasePane = 2;
    static constexpr int kJobPane = 3;

    CModifyCJStatusBar();

    // Where the panes read their state (the application by default).
    void SetInputs(std::function<Inputs()> source) { m_inputs = std::move(source); }

    // The look a pane takes for the given state; false when the state leaves
    // the pane as it is (a database state other than 2, 4 and 8 while
    // connected).
    bool ComputeLook(int pane, const Inputs& inputs, PaneLook& look) const;
    PaneLook GetPaneLook(int pane) const;

    // Texts from the string table, widths and every pane refreshed.
    void ReloadTexts();
    void RefreshPane(int pane);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    void ApplyLook(int pane, const PaneLook& look);

    CString m_strNoJob;
    CString m_strJob;
    CString m_strConnected;
    CString m_strNotConnected;
    CString m_strDBConnected;
    CString m_strDBDisconnected;
    CString m_strDBUnknown;
    int m_nTextFlags = 0x35;
    PaneLook m_looks[4];
    std::function<Inputs()> m_inputs;
};
