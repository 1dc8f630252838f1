#pragma once
// Everything that says how one report list looks apart from its data: header
// description, display settings, alarm rules, the timeline line image and the
// owner's own settings; and the sort column and direction of a list.
#include "uilists/reportlist/alarms.h"
#include "uilists/reportlist/displaysection.h"
#include "uilists/reportlist/headerdesc.h"

class CRepListLineInfo;
class CCustomReportCellInfo;

class CCustomReportListSortParams
{
public:
    CCustomReportListSortParams() = default;
    CCustomReportListSortParams(const CString& parameter, int mode) : m_strSortParameter(parameter), m_nSortMode(mode) {}

    bool operator==(const CCustomReportListSortParams& other) const
    {
        return m_strSortParameter == other.m_strSortParameter && m_nSortMode == other.m_nSortMode;
    }
    bool operator!=(const CCustomReportListSortParams& other) const { return !(*this == other); }
    BOOL IsEmpty() const { return (m_nSortMode == 0 || m_strSortParameter.IsEmpty()) ? TRUE : FALSE; }
    void SaveSortParameters(const CQorPropertyBagPtr& bag) const;
    void LoadSortParameters(const CQorPropertyBagPtr& bag);

    CString m_strSortParameter;
    int m_nSortMode = 0;  // 0 none, 2 descending, any other ascending
};

class CCustomReportListSettings : public virtual CReferenceCount
{
public:
    explicit CCustomReportListSettings(BOOL timeline = FALSE);
    ~CCustomReportListSettings() override;

    CCustomReportHeaderDesc& GetHeaderDesc() { return m_headerDesc; }
    const CCustomReportHeaderDesc& GetHeaderDesc() const { return m_headerDesc; }
    void SetHeaderDesc(const CCustomReportHeaderDesc& desc) { m_headerDesc = desc; }
    CReportListDisplaySectionPtr GetDisplaySettings() const;
    void SetDisplaySettings(const CReportListDisplaySection* source);
    CQorPropertyBagPtr CloneDisplaySettings() const;
    const CReportListDisplaySection& GetDisplaySection() const { return *m_displaySection; }
    void SetTimelineInterval(const CCustomReportTimelineData& data);
    void SetTimelineParamImageIdx(int index) { m_nTimelineParamImageIdx = index; }
    int GetTimelineParamImageIdx() const { return m_nTimelineParamImageIdx; }
    void SetExtrenalSettings(const CQorPropertyBagPtr& bag) { m_pExternalSettings = bag; }
    const CQorPropertyBagPtr& GetExternalSettings() const { return m_pExternalSettings; }
    void SetAlarms(const CRTParameterAlarmsContainerPtr& alarms) { m_pAlarms = alarms; }
    const CRTParameterAlarmsContainerPtr& GetAlarms() const { return m_pAlarms; }
    BOOL HasGridLines() const { return m_displaySection->HasGridLines(); }
    DWORD GetAutoOpFlags() const { return m_displaySection->GetAutoOpFlags(); }
    CTextDispProp GetDispProp(REPORTLIST_LINE_TYPE line, REPORTLIST_COLUMN_TYPE column) const
    {
        return m_displaySection->GetDispProp(line, column);
    }
    const CTextDispProp& GetDispInfo() const { return m_dispInfo; }
    // Alarm colours win over the selection, the selection over the line's.
    const CTextDispProp& GetDispInfo(const CRepListLineInfo& line, const CCustomReportCellInfo& cell, BOOL selected);

protected:
    void FillDispInfo(const CRepListLineInfo& line, const CCustomReportCellInfo& cell);
    bool FillAlarmInfo(const CRepListLineInfo& line, const CCustomReportCellInfo& cell);

    // Held by pointer: a property bag cannot be a plain member.
    CReportListDisplaySectionPtr m_displaySection;
    CCustomReportHeaderDesc m_headerDesc;
    CTextDispProp m_dispInfo;
    CRTParameterAlarmsContainerPtr m_pAlarms;
    int m_nTimelineParamImageIdx = -1;
    CQorPropertyBagPtr m_pExternalSettings;
};

using CCustomReportListSettingsPtr = boost::intrusive_ptr<CCustomReportListSettings>;
