#include "supervisor/shell/suptrunks.h"

#include <set>

#include "supervisor/datacache/datamanager.h"

void CDlgTrunks::FillScriptsCombo(CComboBox& combo)
{
    combo.ResetContent();
    std::set<CString> names;
    const INT_PTR count = m_trunks.GetSize();
    for (INT_PTR i = 0; i < count; ++i)
        if (const CQorTrunkBasePtr trunk = m_trunks.GetTrunkByNdx(i); trunk && !trunk->GetScriptName().IsEmpty())
            names.insert(trunk->GetScriptName());
    for (const CString& name : names)
        combo.AddString(name);
}

void CDlgTrunks::FillQueuesCombo(CComboBox& combo)
{
    combo.ResetContent();
    AddCachedQueues(combo);
}

void AddCachedQueues(CComboBox& combo)
{
    CDataManager::GetInstance().m_arrQueues.ForEach([&combo](const CQueuePtr& queue) {
        if (!queue || queue->IsDeleted())
            return;
        const int index = combo.AddString(queue->GetName());
        if (index >= 0)
            combo.SetItemData(index, static_cast<DWORD_PTR>(queue->GetID()));
    });
}

CString CDlgTrunks::GetQueueName(int queueId)
{
    const CQueuePtr queue = CDataManager::GetInstance().m_arrQueues.GetItemByID(queueId);
    return queue ? queue->GetName() : CString();
}

CSupTrunks& CSupTrunks::GetInstance()
{
    static CSupTrunks trunks;
    return trunks;
}

CDlgTrunks* CSupTrunks::GetWindow()
{
    return m_pDlg != nullptr && ::IsWindow(m_pDlg->GetSafeHwnd()) ? m_pDlg : nullptr;
}

void CSupTrunks::ShowTrunks(bool toggle, CQorTrunkBaseArray& trunks)
{
    if (CDlgTrunks* dialog = GetWindow()) {
        dialog->refreshList();
        if (toggle)
            dialog->ShowWindow(dialog->IsWindowVisible() ? SW_HIDE : SW_SHOW);
        return;
    }
    if (!toggle)
        return;
    delete m_pDlg;
    m_pDlg = new CDlgTrunks(trunks, nullptr);
    if (!m_pDlg->Create(CDlgTrunksBase::SGetID(), nullptr)) {
        delete m_pDlg;
        m_pDlg = nullptr;
        return;
    }
    m_pDlg->ShowWindow(SW_SHOW);
}

void CSupTrunks::OnTrunkModified(CQorTrunkBaseArray& trunks, const CString& body)
{
    trunks.Modify(body);
    if (CDlgTrunks* dialog = GetWindow())
        dialog->refreshList();
}

void CSupTrunks::Destroy()
{
    if (CDlgTrunks* dialog = GetWindow())
        dialog->DestroyWindow();
    delete m_pDlg;
    m_pDlg = nullptr;
}
