#pragma once
// CDlgNightMessagesBase: the recordings callers left on queues, listed and
// filtered by queue, calling and called number and state; marked solved,
// saved to disk through the server and deleted. Everything that reads the
// database, talks to the server or asks the user's rights is the derived
// dialog's. Playing needs the screen player, which this build does not
// have: the Play button stays disabled.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "sharedcore/recording/dlgfilestorage.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

struct S_NIGHT_MESSAGE : public CReferenceCount {
    CString m_strANI;
    CString m_strDNIS;
    CString m_strFileName;
    CQorTime m_time;
    int m_nListened = 0;
    int m_nSolved = 0;
    int m_nListenedBy = -1;
    int m_nSolvedBy = -1;
    int m_nQueueID = -1;
    int m_nMessageID = -1;
    int m_nDeleted = 0;
};
using S_NIGHT_MESSAGE_PTR = boost::intrusive_ptr<S_NIGHT_MESSAGE>;
using CNightMessageArray = CArray<S_NIGHT_MESSAGE_PTR>;

// All queues.
inline constexpr int NIGHT_MESSAGES_ALL_QUEUES = -1000;

struct S_FILTER_CRITERIA {
    int m_nQueueID = NIGHT_MESSAGES_ALL_QUEUES;
    CString m_strANI;
    CString m_strDNIS;
    BOOL m_bNewOnly = FALSE;
    BOOL m_bUnsolvedOnly = FALSE;
};

class CNightMessagesListCtrl : public CQorArrayListCtrl<S_NIGHT_MESSAGE, CNightMessageArray>
{
public:
    enum Column { COL_ANI, COL_DNIS, COL_DATE, COL_LISTENED_BY, COL_SOLVED_BY, COL_QUEUE, COL_FILE, COL_DELETED, COL_COUNT };

    CNightMessagesListCtrl();

    void InitializeList();
    CString GetCellDataText(UINT columnId, const ItemPtr& item) const override;
    int CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const override;
    static int GetDefaultColumnDimension(UINT columnId);
    // The ANI of the first selected row; empty when nothing is selected.
    CString getSelANI() const;
};

class CDlgNightMessagesBase : public CDlgFileStorage
{
public:
    explicit CDlgNightMessagesBase(CWnd* parent = nullptr);
    ~CDlgNightMessagesBase() override;

    static UINT SGetID();
    BOOL CreateDlgNightMessages(CWnd* parent);

    BOOL OnFilter();
    S_FILTER_CRITERIA GetFilter();
    BOOL OnFilterCriteria(S_FILTER_CRITERIA& filter, const S_NIGHT_MESSAGE_PTR& message);
    BOOL DeleteFromNightMessageArray(int messageId);

    void OnRefresh();
    void OnBnClickedCheckIncludeDeletedMessages() { OnRefresh(); }
    void OnMark();
    void OnBnClickedButtonPlay();
    void OnBnClickedButtonSave();

    BOOL SaveLastDlgSettings();
    BOOL LoadLastDlgSettings();

    CNightMessagesListCtrl& GetList() { return m_list; }
    CQorComboBox& GetQueues() { return m_cbQueues; }

protected:
    // The derived dialog's part.
    virtual void OnLoadNightMessagesFromDB(int reload) = 0;
    virtual void FillQueues() = 0;
    virtual BOOL CanManageMessages() = 0;
    virtual BOOL CanDeleteMessages() = 0;
    virtual BOOL CanDeletePermanently() = 0;
    virtual void DeletePermanently() = 0;
    virtual BOOL IsConnected() = 0;
    virtual void DeleteNightMessages() = 0;
    virtual int SetSolved(int messageId) = 0;
    virtual int SetListened(int messageId) = 0;
    virtual void OnNMRclickList(NMHDR* pNMHDR, LRESULT* pResult);
    virtual int TrackContextMenu() { return 0; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnEnChangeEditAni();
    void OnEnChangeEditDNIS();
    void OnFilterClicked() { OnFilter(); }
    void OnPermanentDelete() { DeletePermanently(); }
    void OnButtonDelete() { DeleteNightMessages(); }
    void OnCloseClicked() { OnCancel(); }
    void OnNMDblclkListNightmessages(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNMClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNMRclickListMsg(NMHDR* pNMHDR, LRESULT* pResult) { OnNMRclickList(pNMHDR, pResult); }
    void OnItemchangedList(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnGetData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CQorComboBox m_cbQueues;
    CNightMessagesListCtrl m_list;
    CNightMessageArray m_arrMessages;
    CString m_strANIFilter;
    CString m_strDNISFilter;
    UINT_PTR m_nFilterTimer = 0;

private:
    void UpdateButtons();
    void RestartFilterTimer();
};
