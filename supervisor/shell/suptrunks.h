#pragma once
// "Routes": the supervisor's window over the centre's inbound routing rules
// (the trunk collection the program caches after log-on). Queues come from
// the data cache; the server's trunk changes reach the open window.
#include "sharedcore/dialogs/dlgtrunks.h"

// Adds each cached queue that is not deleted, by name, with its id as the
// item data.
void AddCachedQueues(CComboBox& combo);

class CDlgTrunks : public CDlgTrunksBase
{
public:
    CDlgTrunks(CQorTrunkBaseArray& trunks, CWnd* parent) : CDlgTrunksBase(trunks, SGetID(), parent) {}

protected:
    // No server scripts are cached by this program yet: the script combo
    // keeps what the rules name.
    void FillScriptsCombo(CComboBox& combo) override;
    void FillQueuesCombo(CComboBox& combo) override;
    CString GetQueueName(int queueId) override;
    // Without a script catalogue no rule's script is called wrong.
    int HasScript(const CString& scriptName) override { return scriptName.IsEmpty() ? 0 : 1; }
    CString GetScriptName(const CString& scriptName) override { return scriptName; }
    void ShowScript(const CString&) override {}
};

// The one routes window of the program: made on the first "Routes..."; later
// uses refresh it and, with `toggle`, hide a shown window or show a hidden
// one. Null when it was never opened.
class CSupTrunks
{
public:
    static CSupTrunks& GetInstance();
    void ShowTrunks(bool toggle, CQorTrunkBaseArray& trunks);
    CDlgTrunks* GetWindow();
    // A trunk change from the server: applied to the collection and shown.
    void OnTrunkModified(CQorTrunkBaseArray& trunks, const CString& body);
    void Destroy();

private:
    CDlgTrunks* m_pDlg = nullptr;
};
