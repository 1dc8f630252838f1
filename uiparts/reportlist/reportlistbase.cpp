#include "uiparts/reportlist/reportlistbase.h"

IMPLEMENT_DYNAMIC(CReportListCtrl, CListCtrl)
IMPLEMENT_DYNAMIC(CReportExtListCtrl, CListCtrl)
IMPLEMENT_DYNAMIC(CReportExtNCSBListCtrl, CListCtrl)
IMPLEMENT_DYNAMIC(CReportExtNCSBExtListCtrl, CExtListCtrl)

CReportExtNCSBListCtrl::CReportExtNCSBListCtrl(bool delayInit, bool kitFlag)
{
    m_nNcsbFlags = static_cast<BYTE>((delayInit ? 0x08 : 0) | (kitFlag ? 0x02 : 0));
}

CReportExtNCSBExtListCtrl::CReportExtNCSBExtListCtrl(bool delayInit, bool kitFlag)
{
    m_nNcsbFlags = static_cast<BYTE>((delayInit ? 0x08 : 0) | (kitFlag ? 0x02 : 0));
    NcsbDelayedInitializationSet(delayInit);
}
