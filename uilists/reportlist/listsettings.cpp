#include "uilists/reportlist/listsettings.h"

#include "uilists/reportlist/baghelpers.h"
#include "uilists/reportlist/reportlistdata.h"

void CCustomReportListSortParams::SaveSortParameters(const CQorPropertyBagPtr& bag) const
{
    if (!bag)
        return;
    QorAppendProp(bag.get(), 0, L"Parameter", new CQorValueSimple(m_strSortParameter));
    QorAppendProp(bag.get(), 1, L"Sort Mode", new CQorValueSimple(m_nSortMode));
}

void CCustomReportListSortParams::LoadSortParameters(const CQorPropertyBagPtr& bag)
{
    if (!bag)
        return;
    bag->GetStringValue(0, m_strSortParameter);
    bag->GetIntValue(1, m_nSortMode);
}

CCustomReportListSettings::CCustomReportListSettings(BOOL timeline)
    : m_displaySection(new CReportListDisplaySection(-1, timeline)), m_headerDesc(timeline)
{
}

CCustomReportListSettings::~CCustomReportListSettings() = default;

CReportListDisplaySectionPtr CCustomReportListSettings::GetDisplaySettings() const
{
    return m_displaySection->GetSettings(m_headerDesc.IsTimeline(), nullptr);
}

void CCustomReportListSettings::SetDisplaySettings(const CReportListDisplaySection* source)
{
    m_displaySection->SetSettings(source, m_headerDesc.IsTimeline());
}

CQorPropertyBagPtr CCustomReportListSettings::CloneDisplaySettings() const
{
    return boost::dynamic_pointer_cast<CQorPropertyBag>(m_displaySection->CloneProperty(nullptr));
}

void CCustomReportListSettings::SetTimelineInterval(const CCustomReportTimelineData& data)
{
    m_headerDesc.SetTimelineInterval(data, m_displaySection->GetHdrDateTimeFormat());
}

bool CCustomReportListSettings::FillAlarmInfo(const CRepListLineInfo& line, const CCustomReportCellInfo& cell)
{
    if (!m_pAlarms)
        return false;
    auto display = m_pAlarms->GetDispProp(cell.m_value.get(), cell.m_strName,
                                          RTMonGetDataSectionNbKey(line.m_bag.get(), line.m_lineType, nullptr));
    if (!display)
        return false;
    m_dispInfo = display->GetDispProp();
    return true;
}

void CCustomReportListSettings::FillDispInfo(const CRepListLineInfo& line, const CCustomReportCellInfo& cell)
{
    if (!FillAlarmInfo(line, cell))
        m_dispInfo = m_displaySection->GetDispProp(line.m_lineType, cell.m_eColumnType);
}

const CTextDispProp& CCustomReportListSettings::GetDispInfo(const CRepListLineInfo& line,
                                                            const CCustomReportCellInfo& cell, BOOL selected)
{
    if (!selected)
        FillDispInfo(line, cell);
    else if (!FillAlarmInfo(line, cell))
        m_dispInfo = m_displaySection->GetSelectedDispInfo();
    return m_dispInfo;
}
