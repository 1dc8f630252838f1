#pragma once
// CDlgBindAlreadyBoundAgs: the question asked before an agent that already
// serves another queue is bound to one more: "Single queue" (the agent keeps
// only the queue it had) or "Multiple queues". Asked only while the
// program's show-question setting is on; the dialog's check box switches it.
#include "platform/ui/mfc.h"

inline constexpr UINT IDD_BIND_ALREADY_BOUND = 253;
inline constexpr int IDC_BIND_SHOW_NEXT_TIME = 1421;
inline constexpr int IDC_BIND_SINGLE_QUEUE = 1648;
inline constexpr int IDC_BIND_MULTIPLE_QUEUES = 1649;

class CDlgBindAlreadyBoundAgs : public CDialog
{
public:
    enum Answer : int { SINGLE_QUEUE = 0, MULTIPLE_QUEUES = 1 };

    explicit CDlgBindAlreadyBoundAgs(int singleAgent);

    // The program's show-question setting (the ini file's GENERAL,
    // DECISION_ADD_BINDING_AG_ALREADY_BOUND; off at start).
    static BOOL& ShowQuestion();

    int GetBindingType() const { return m_nBindingType; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void TakeShowQuestion();

    int m_nBindingType = SINGLE_QUEUE;
    int m_nSingleAgent;
};
