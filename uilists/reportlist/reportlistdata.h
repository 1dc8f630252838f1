#pragma once
// The lines of a custom report list built from one real-time data bag:
// section titles, data rows, total/average/minimum/maximum lines and
// separators, with expandable sections, rows sorted inside their section and
// the check marks kept on the bags.
#include <memory>
#include <vector>

#include "uilists/reportlist/listsettings.h"

class CCustomReportCellInfo
{
public:
    CCustomReportCellInfo() = default;
    CCustomReportCellInfo(const CString& name, REPORTLIST_COLUMN_TYPE type) : m_strName(name), m_eColumnType(type) {}

    boost::intrusive_ptr<CQorValue> m_value;
    int m_nTrend = QOR_TREND_NONE;
    CString m_strName;
    int m_nKey = -1;
    REPORTLIST_COLUMN_TYPE m_eColumnType = REPORTLIST_COLUMN_VALUE;
    // Where the value was found in the line's bag last time: rows of one
    // level hold their parameters in the same order, so a refresh rarely has
    // to search.
    int m_nPropHint = -1;
};

class CRepListLineInfo : public virtual CReferenceCount
{
public:
    CRepListLineInfo(const CQorPropertyBagPtr& bag, REPORTLIST_LINE_TYPE type, int level)
        : m_bag(bag), m_lineType(type), m_nLevel(level)
    {
    }

    const CCustomReportCellInfo& GetCellInfo(int column) const
    {
        return (column >= 0 && column < static_cast<int>(m_cells.size())) ? m_cells[column] : m_defCellInfo;
    }
    int CanExpand() const { return m_nCanExpand; }
    BOOL IsExpanded() const { return m_nCanExpand && m_bag && m_bag->IsFlagSet(REPORTLIST_FLAG_EXPANDED); }
    BOOL IsCollapsed() const { return m_nCanExpand && m_bag && !m_bag->IsFlagSet(REPORTLIST_FLAG_EXPANDED); }
    double GetSectionDataNbKey() const { return RTMonGetDataSectionNbKey(m_bag.get(), m_lineType, nullptr); }

    CQorPropertyBagPtr m_bag;
    REPORTLIST_LINE_TYPE m_lineType;
    int m_nLevel;
    // One cell per visible column, by position.
    std::vector<CCustomReportCellInfo> m_cells;
    int m_nCanExpand = 0;
    // Timeline lists: the parameter whose values the line shows per slot.
    CString m_strTimelineParam;
    // The refresh these cells were read in (see MarkCellsStale); cells are
    // made when the line is first read.
    unsigned m_nCellsRefresh = 0;
    bool m_bCellsFilled = false;

    static const CCustomReportCellInfo m_defCellInfo;
};

using CRepListLineInfoPtr = boost::intrusive_ptr<CRepListLineInfo>;

// Running sums of one section's automatic lines, per parameter.
struct CRepListAggregate {
    CString m_strName;
    int m_nParam = 0;
    bool m_bTotal = false;
    bool m_bMinMax = false;
    double m_dSum = 0.0;
    int m_nCount = 0;
    boost::intrusive_ptr<CQorValue> m_min;
    boost::intrusive_ptr<CQorValue> m_max;
};

class CRepListDataChunk
{
public:
    CRepListDataChunk(int first, int last);

    int m_nFirst;
    int m_nLast;
    int m_bSorted = 0;
    int m_bCompleted = 0;
    CQorPropertyBagPtr m_pTotal;
    CQorPropertyBagPtr m_pAverage;
    CQorPropertyBagPtr m_pMinimum;
    CQorPropertyBagPtr m_pMaximum;
    CQorPropertyBagPtr m_pCounter;
    std::shared_ptr<std::vector<CRepListAggregate>> m_aggregates;
};

class CCustomReportListData : public virtual CReferenceCount
{
    friend class CCustomReportListCtrl;

public:
    CCustomReportListData();
    ~CCustomReportListData() override;

    void SetData(const CQorPropertyBagPtr& data, const CQorPropertyBagPtr& expandedLines);
    void SetListSettings(const CCustomReportListSettingsPtr& settings) { m_settings = settings; }
    void SetSortParams(const CCustomReportListSortParams& params);
    const CCustomReportListSortParams& GetSortParams() const { return m_sortParams; }
    void SetAutoLines(DWORD flags, int force);
    DWORD GetAutoLines() const { return m_dwAutoFlags; }

    const CQorPropertyBagPtr& GetData() const { return m_data; }
    int GetNbLines() const { return static_cast<int>(m_lines.size()); }
    int GetNbLevels() const { return m_nLevels; }
    int GetNbChunks() const { return static_cast<int>(m_chunks.size()); }
    const CRepListDataChunk* GetChunk(int index) const
    {
        return (index >= 0 && index < GetNbChunks()) ? &m_chunks[index] : nullptr;
    }
    const CString& GetDataName() const { return m_strDataName; }
    const CString& GetDataDesc() const { return m_strDataDesc; }
    const CRepListLineInfo& GetLineInfo(int line) const;
    CQorPropertyBag* GetLineData(int line) const { return GetLineInfo(line).m_bag.get(); }
    REPORTLIST_LINE_TYPE GetLineType(int line) const { return GetLineInfo(line).m_lineType; }
    const CCustomReportCellInfo& GetCellInfo(int line, int column) const
    {
        return GetLineInfo(line).GetCellInfo(column);
    }
    void SetLineChecked(int line, int checked);
    int IsLineChecked(int line) const;
    boost::intrusive_ptr<CQorValue> GetSumValueForParameter(const CString& name);
    // Re-reads every cell from the bags; returns the number of cells whose
    // value or trend changed and, when asked, the lines they are on.
    int UpdateAllCells(std::vector<int>* changedLines = nullptr);
    // The same refresh, done line by line when a line is next read: a list
    // of 100,000 lines repaints its visible page without reading every bag.
    void MarkCellsStale() { ++m_nCellsRefresh; }

    int ToggleExpandLine(int line);
    int ExpandLine(int line);
    int CollapseLine(int line);
    int ExpandAll();
    int CollapseAll();
    int ExpandToLevel(int level);
    CQorPropertyBagPtr GetExpandedLines() const;

    int GetParentLineIdx(int line) const;
    int GetLastChildLineIdx(int line) const;
    int GetParentChunkIdx(int line) const;
    int GetTitleChunkIdx(int line) const;
    int GetDataLineIdx(const CQorPropertyBag* bag);

    static const CRepListLineInfo m_defLineInfo;

protected:
    struct CBuild;

    void FillLinesArray(const CQorPropertyBagPtr& expandedLines);
    void BuildSection(CBuild& build, CQorPropertyBag* section, int level) const;
    void BuildDataRows(CBuild& build, CQorPropertyBag* section, int level) const;
    void BuildAutoLines(CBuild& build, int chunk, const CQorPropertyBagPtr& owner, int level) const;
    CRepListLineInfoPtr MakeLine(CQorPropertyBag* bag, REPORTLIST_LINE_TYPE type, int level) const;
    void FillLineCells(CRepListLineInfo& line) const;
    void FillCellInfo(CCustomReportCellInfo& cell, const CRepListLineInfo& line, int column) const;
    CQorValue* GetValueForProperty(const CQorPropertyBag* bag, const CString& name, int autoLine, int column,
                                   int* trend, int* hint) const;
    CQorValue* GetValueForParameter(const CQorPropertyBag* bag, const CString& name, int autoLine, int* trend,
                                    int* hint) const;
    // The value a line shows in a column: in a timeline, the line's own
    // parameter in that column's time slot.
    CQorValue* GetValueForColumn(const CQorPropertyBag* bag, const CString& columnName, int autoLine) const;
    void Splice(int position, CBuild& build, int parentChunk);
    int ExpandDataChunk(int chunk);
    int CollapseDataChunk(int chunk);
    void SetExpandedLines(const CQorPropertyBagPtr& tree);
    void ApplySort();
    void SortDataChunk(int chunk);
    void ApplyAutoLines();
    void InitAutoDataChunk(CRepListDataChunk& chunk) const;
    void AppendAutoDataChunk(CRepListDataChunk& chunk, const CQorPropertyBag* bag, int level) const;
    void AutoCompleteDataChunk(int chunk);
    void ComputeChunkAverage(CRepListDataChunk& chunk) const;
    bool IsSortWanted() const { return m_sortParams.m_nSortMode != 0 && !m_sortParams.m_strSortParameter.IsEmpty(); }
    void RefreshVisibleColumns();
    void RefillAutoCells(int chunk);
    int UpdateLineCells(CRepListLineInfo& line) const;

    CQorPropertyBagPtr m_data;
    CCustomReportListSettingsPtr m_settings;
    CString m_strDataName;
    CString m_strDataDesc;
    std::vector<CRepListLineInfoPtr> m_lines;
    std::vector<CRepListDataChunk> m_chunks;
    CCustomReportListSortParams m_sortParams;
    DWORD m_dwAutoFlags = 0;
    int m_nLevels = 0;
    BOOL m_bTimeline = FALSE;
    std::vector<CCustomReportCellInfo> m_columnCells;
    unsigned m_nCellsRefresh = 0;
};

using CCustomReportListDataPtr = boost::intrusive_ptr<CCustomReportListData>;
