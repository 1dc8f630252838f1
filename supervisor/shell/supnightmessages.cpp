#include "supervisor/shell/supnightmessages.h"

#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/shell/connectsocket.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/suptrunks.h"

namespace {

constexpr UINT IDC_INCLUDE_DELETED = 1005;
constexpr UINT IDC_SINCE_DAYS = 1016;
// The notice the server gets for a message listened to, and for one solved.
constexpr int kListenedX = 1, kListenedY = 0;
constexpr int kSolvedX = 0, kSolvedY = 1;

std::shared_ptr<CSupervisorRights> Rights()
{
    return SupApp().GetSupervisorRights();
}

}  // namespace

CNightMessages::CNightMessages(CWnd* parent) : CDlgNightMessagesBase(parent) {}

CNightMessages::~CNightMessages()
{
    if (CMainFrame* frame = SupApp().GetMainFrame())
        frame->ForgetNightMessages(this);
}

void CNightMessages::PostNcDestroy()
{
    CDlgNightMessagesBase::PostNcDestroy();
    delete this;
}

void CNightMessages::OnCancel()
{
    SaveLastDlgSettings();
    DestroyWindow();
}

BOOL CNightMessages::CanManageMessages()
{
    const auto rights = Rights();
    return rights && rights->CanManageNightMessages() ? TRUE : FALSE;
}

BOOL CNightMessages::CanDeleteMessages()
{
    return CanManageMessages();
}

BOOL CNightMessages::CanDeletePermanently()
{
    const auto rights = Rights();
    return rights && rights->CanManageNightMessages() && rights->CanPermDeleteNightMessages() ? TRUE : FALSE;
}

BOOL CNightMessages::IsConnected()
{
    return SupApp().GetConnection() ? TRUE : FALSE;
}

void CNightMessages::FillQueues()
{
    CQorComboBox& combo = GetQueues();
    combo.ResetContent();
    const int all = combo.AddString(L"All queues");
    combo.SetItemData(all, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(NIGHT_MESSAGES_ALL_QUEUES)));
    AddCachedQueues(combo);
    combo.SetCurSel(all);
}

void CNightMessages::OnLoadNightMessagesFromDB(int)
{
    m_arrMessages.RemoveAll();
    if (!CanManageMessages())
        return;
    // "Since N days ago" limits the messages by age; empty or 0: all of them.
    const int days = GetSafeHwnd() ? static_cast<int>(GetDlgItemInt(IDC_SINCE_DAYS, nullptr, FALSE)) : 0;
    const int withDeleted = GetSafeHwnd() && IsDlgButtonChecked(IDC_INCLUDE_DELETED) == BST_CHECKED ? 1 : 0;
    qorCache::CBoundStatement sql(
        L"SELECT MessageID, QueueID, ANI, DNIS, FileName, RecordTime, Listened, ListenedBy, Solved, SolvedBy, Deleted "
        L"FROM NightMessages WHERE (Deleted = 0 OR ? = 1) AND (? <= 0 OR RecordTime >= NOW() - INTERVAL ? DAY) "
        L"ORDER BY RecordTime DESC, MessageID");
    sql.Int(withDeleted).Int(days).Int(days);
    qorCache::ReadBound(&SupApp().GetDatabase(), sql, L"CNightMessages::OnLoadNightMessagesFromDB",
                        [this](CQorDBRecordset& rs) {
                            CQorDBVariant v[11];
                            for (short i = 0; i < 11; ++i)
                                rs.GetFieldValue(i, v[i]);
                            S_NIGHT_MESSAGE_PTR message(new S_NIGHT_MESSAGE);
                            message->m_nMessageID = CDBVariant2intDef(v[0], -1);
                            message->m_nQueueID = CDBVariant2intDef(v[1], -1);
                            message->m_strANI = CDBVariant2StringDef(v[2], CString());
                            message->m_strDNIS = CDBVariant2StringDef(v[3], CString());
                            message->m_strFileName = CDBVariant2StringDef(v[4], CString());
                            message->m_time = CDBVariant2TimeDef(v[5], CQorTime());
                            message->m_nListened = CDBVariant2intDef(v[6], 0);
                            message->m_nListenedBy = CDBVariant2intDef(v[7], -1);
                            message->m_nSolved = CDBVariant2intDef(v[8], 0);
                            message->m_nSolvedBy = CDBVariant2intDef(v[9], -1);
                            message->m_nDeleted = CDBVariant2intDef(v[10], 0);
                            m_arrMessages.Add(message);
                        });
}

void CNightMessages::RemoveSelected(bool permanently)
{
    CNightMessageArray selected;
    GetList().GetSelectedItemsData(selected);
    const bool keepDeleted = IsDlgButtonChecked(IDC_INCLUDE_DELETED) == BST_CHECKED;
    for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
        const S_NIGHT_MESSAGE_PTR& message = selected[i];
        if (!message || message->m_nMessageID == -1 || (!permanently && message->m_nDeleted == 1))
            continue;
        qorCache::CBoundStatement sql(permanently ? L"DELETE FROM NightMessages WHERE MessageID = ?"
                                                  : L"UPDATE NightMessages SET Deleted = 1 WHERE MessageID = ?");
        sql.Int(message->m_nMessageID);
        if (!qorCache::ExecuteAudited(&SupApp().GetDatabase(), sql, L"CNightMessages::RemoveSelected",
                                      permanently ? SUPERVISOR_ACTION_DELETE : SUPERVISOR_ACTION_UPDATE,
                                      L"NightMessages"))
            continue;
        message->m_nDeleted = 1;
        if (permanently || !keepDeleted)
            DeleteFromNightMessageArray(message->m_nMessageID);
    }
    OnFilter();
}

void CNightMessages::DeleteNightMessages()
{
    if (!CanDeleteMessages())
        return;
    RemoveSelected(false);
}

void CNightMessages::DeletePermanently()
{
    if (!CanDeletePermanently())
        return;
    if (GetList().GetSelectedCount() == 0)
        return;
    if (AfxMessageBox(L"The selected night messages will be deleted permanently. Continue?",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RemoveSelected(true);
}

int CNightMessages::SetSolved(int messageId)
{
    const auto link = SupApp().GetConnection();
    if (!link || !CanManageMessages())
        return -1;
    link->SendNightMessageUpdate(messageId, kSolvedX, kSolvedY);
    return SupApp().GetAgentID();
}

int CNightMessages::SetListened(int messageId)
{
    const auto link = SupApp().GetConnection();
    if (!link || !CanManageMessages())
        return -1;
    link->SendNightMessageUpdate(messageId, kListenedX, kListenedY);
    return SupApp().GetAgentID();
}
