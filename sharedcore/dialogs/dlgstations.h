#pragma once
// The agents' stations as they reported their inventory: a filtered list,
// and one window per station with its whole inventory as text.
#include "baselib/sysinfo/systeminfo.h"
#include "sharedcore/business/agentstations.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

class CDlgSystemInfoMng : public CQorResizableDialog
{
public:
    inline static constexpr UINT kLoadStations = 0x117D;
    inline static constexpr UINT_PTR kFilterTimer = 35;

    explicit CDlgSystemInfoMng(CWnd* parent);
    static UINT SGetID();

    CQorReportListCtrl& GetList() { return m_list; }
    const CStationsMng& GetStations() const { return m_stations; }

protected:
    // Where the stations are kept.
    virtual CString GetConnectionString();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    LRESULT OnLoadStations(WPARAM, LPARAM);
    void OnNMRclickListStations(NMHDR*, LRESULT* pResult) { *pResult = 0; }
    void OnNMDblclkListStations(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEnChangeEditFilter();
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void FillList();
    bool CanOpenDatabase();

    CQorReportListCtrl m_list;
    CStationsMng m_stations;
    CStringArray m_arrSearch;
    CString m_strFilter;
    UINT_PTR m_nFilterTimer = 0;
};

class CDlgStationInfo : public CQorResizableDialog
{
public:
    CDlgStationInfo(const CSystemInfo& station, CWnd* parent);
    static UINT SGetID();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void PostNcDestroy() override;

    CSystemInfo m_station;
};
