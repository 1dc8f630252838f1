#include "uilists/reportlist/reportlistdata.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvalueoperators.h"
#include "uilists/reportlist/baghelpers.h"
#include "uilists/uilistsres.h"

const CCustomReportCellInfo CRepListLineInfo::m_defCellInfo;
const CRepListLineInfo CCustomReportListData::m_defLineInfo(nullptr, REPORTLIST_LINE_DATA, 0);

namespace {

const CQorValueType kDoubleType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_DOUBLE);

// Section alarms are kept under a key made of the ids along a section's path
// (and saved so), so two sections whose ids repeat along different paths
// come out with one key and share their alarms. Each such pair is logged,
// once per process (a list is fed again every refresh).
class CSectionKeyCheck
{
public:
    CSectionKeyCheck(int levels) : m_levels(levels) {}
    void Visit(const CQorPropertyBag* section, int depth)
    {
        for (int i = 0; i < section->GetNrSubsections(); ++i) {
            const CQorPropertyBag* sub = section->GetSubsectionByIdx(i);
            if (sub == nullptr || sub->GetPropertyID() == REPORTLIST_ID_LEVEL_DESC)
                continue;
            if (depth + 1 < m_levels) {
                Visit(sub, depth + 1);
                continue;
            }
            // sub is a row of this section: its key is the section's.
            CString description;
            const double key = RTMonGetDataSectionNbKey(sub, REPORTLIST_LINE_DATA, &description);
            const auto [seen, added] = m_keys.emplace(key, description);
            if (!added && seen->second != description)
                Report(key, seen->second, description);
            return;
        }
    }

private:
    static void Report(double key, const CString& first, const CString& second)
    {
        static std::mutex lock;
        static std::set<std::tuple<double, std::wstring, std::wstring>> reported;
        constexpr std::size_t kMostReported = 256;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (reported.size() >= kMostReported ||
                !reported.emplace(key, first.GetString(), second.GetString()).second)
                return;
        }
        CString message;
        message.Format(L"The report sections \"%s\" and \"%s\" have the same key %.4f: their alarms are shared",
                       first.GetString(), second.GetString(), key);
        GetUIListsLog().LogDirect(L"CCustomReportListData", L"SetData", LOG_LEVEL_WARNING, message);
    }

    int m_levels;
    std::map<double, CString> m_keys;
};

bool IsShownChild(const CQorPropertyBag* s)
{
    return s != nullptr && s->GetPropertyID() != REPORTLIST_ID_LEVEL_DESC;
}

void NameAsValue(CQorPropertyBag* s)
{
    if (s->GetPropValue() == nullptr)
        s->SetPropValue(new CQorValueSimple(s->GetPropName()));
}

bool ToDouble(const CQorValue* v, double& out)
{
    if (v == nullptr || !v->SupportConvertValue(kDoubleType))
        return false;
    out = v->GetDoubleValue();
    return true;
}

// A value of the parameter's display type holding d; d itself when the type
// cannot hold it.
boost::intrusive_ptr<CQorValue> TypedNumber(const CQorValueType& type, double d)
{
    const CQorValueSimple source(d, 0);
    if (boost::intrusive_ptr<CQorValue> v = CQorValueConstructor::GetInstance().ConstructValue(type)) {
        if (v->SupportAssignValue(kDoubleType) && v->SetValueConvert(source))
            return v;
    }
    return new CQorValueSimple(d, 0);
}

// The sort key of one row, taken once before sorting.
struct CSortKey {
    const CQorValue* m_value = nullptr;
    double m_number = 0.0;
    bool m_isNumber = false;
    CString m_name;
};

}  // namespace

CRepListDataChunk::CRepListDataChunk(int first, int last)
    : m_nFirst(first),
      m_nLast(last),
      m_pTotal(new CQorPropertyBag(0, QorListString(QOR_IDS_TOTAL))),
      m_pAverage(new CQorPropertyBag(0, QorListString(QOR_IDS_AVERAGE))),
      m_pMinimum(new CQorPropertyBag(0, QorListString(QOR_IDS_MINIMUM))),
      m_pMaximum(new CQorPropertyBag(0, QorListString(QOR_IDS_MAXIMUM))),
      m_pCounter(new CQorPropertyBag(0, L"COUNTER")),
      m_aggregates(std::make_shared<std::vector<CRepListAggregate>>())
{
}

struct CCustomReportListData::CBuild {
    explicit CBuild(int base) : m_nBase(base) {}
    int Next() const { return m_nBase + static_cast<int>(m_lines.size()); }

    int m_nBase;
    std::vector<CRepListLineInfoPtr> m_lines;
    std::vector<CRepListDataChunk> m_chunks;
};

CCustomReportListData::CCustomReportListData() = default;
CCustomReportListData::~CCustomReportListData() = default;

const CRepListLineInfo& CCustomReportListData::GetLineInfo(int line) const
{
    if (line < 0 || line >= GetNbLines() || !m_lines[line])
        return m_defLineInfo;
    CRepListLineInfo& info = *m_lines[line];
    if (!info.m_bCellsFilled)
        FillLineCells(info);
    else if (info.m_nCellsRefresh != m_nCellsRefresh)
        UpdateLineCells(info);
    return info;
}

void CCustomReportListData::SetData(const CQorPropertyBagPtr& data, const CQorPropertyBagPtr& expandedLines)
{
    m_data = data;
    FillLinesArray(expandedLines);
    if (m_data && m_nLevels > 1)
        CSectionKeyCheck(m_nLevels).Visit(m_data.get(), 0);
}

void CCustomReportListData::SetSortParams(const CCustomReportListSortParams& params)
{
    if (params == m_sortParams)
        return;
    m_sortParams = params;
    ApplySort();
}

void CCustomReportListData::SetAutoLines(DWORD flags, int force)
{
    if (!force && flags == m_dwAutoFlags)
        return;
    m_dwAutoFlags = flags;
    ApplyAutoLines();
}

void CCustomReportListData::RefreshVisibleColumns()
{
    m_columnCells.clear();
    m_bTimeline = FALSE;
    if (!m_settings)
        return;
    const CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    m_bTimeline = header.IsTimeline();
    CArray<CListColumnDescPtr, const CListColumnDescPtr&> visible;
    header.GetVisibleColumns(visible);
    for (INT_PTR i = 0; i < visible.GetSize(); ++i)
        m_columnCells.emplace_back(visible[i]->m_strColumnName, visible[i]->m_eColumnType);
}

// --- building lines

CRepListLineInfoPtr CCustomReportListData::MakeLine(CQorPropertyBag* bag, REPORTLIST_LINE_TYPE type, int level) const
{
    CRepListLineInfoPtr line(new CRepListLineInfo(bag, type, level));
    if (type == REPORTLIST_LINE_TITLE && bag != nullptr && bag->GetNrSubsections() > 0)
        line->m_nCanExpand = 1;
    // Cells are filled when the line is first read (a page at a time), the
    // automatic lines' once their section's aggregates are complete.
    return line;
}

void CCustomReportListData::FillLineCells(CRepListLineInfo& line) const
{
    line.m_bCellsFilled = true;
    line.m_nCellsRefresh = m_nCellsRefresh;
    line.m_cells = m_columnCells;
    for (std::size_t i = 0; i < line.m_cells.size(); ++i) {
        CCustomReportCellInfo& cell = line.m_cells[i];
        if (m_bTimeline) {
            // The title column names the line; every slot column shows the
            // line's parameter.
            if (cell.m_eColumnType != REPORTLIST_COLUMN_TITLE)
                cell.m_strName = line.m_strTimelineParam.IsEmpty() ? m_strDataName : line.m_strTimelineParam;
            else
                cell.m_strName = m_strDataName;
        }
        FillCellInfo(cell, line, static_cast<int>(i));
    }
}

void CCustomReportListData::FillCellInfo(CCustomReportCellInfo& cell, const CRepListLineInfo& line, int column) const
{
    if (cell.m_strName == m_strDataName) {
        if (cell.m_eColumnType != REPORTLIST_COLUMN_VALUE && line.m_bag) {
            cell.m_value = line.m_bag->GetPropValueCopy();
            cell.m_nKey = cell.m_value ? cell.m_value->GetIntValue() : -1;
        }
        return;
    }
    if (line.m_lineType == REPORTLIST_LINE_TITLE || line.m_lineType == REPORTLIST_LINE_SEPARATOR)
        return;
    int trend = QOR_TREND_NONE;
    cell.m_value = GetValueForProperty(line.m_bag.get(), cell.m_strName, IsReportAutoComputedLine(line.m_lineType),
                                       column, &trend, &cell.m_nPropHint);
    cell.m_nTrend = trend;
}

CQorValue* CCustomReportListData::GetValueForProperty(const CQorPropertyBag* bag, const CString& name, int autoLine,
                                                      int column, int* trend, int* hint) const
{
    if (bag == nullptr || name == m_strDataName)
        return nullptr;
    if (!m_bTimeline)
        return GetValueForParameter(bag, name, autoLine, trend, hint);
    // A timeline line holds one sub-section per slot (id = column - 1). The
    // slot's value is the first one it holds: a slot whose leading property
    // has no value shows the next one that has, not an empty cell.
    if (const CQorPropertyBag* slot = bag->FindSubSection(column - 1)) {
        for (int i = 0; i < slot->GetNrProperties(); ++i) {
            const CQorProperty* p = slot->GetPropertyByIdx(i);
            if (p != nullptr && p->GetPropValue() != nullptr) {
                if (trend != nullptr)
                    *trend = p->GetValueTrend();
                return p->GetPropValue();
            }
        }
    }
    if (autoLine || !m_settings)
        return nullptr;
    CListParamDescPtr desc = m_settings->GetHeaderDesc().GetParamDesc(name);
    return desc ? desc->m_paramDesc.GetDefaultValue().get() : nullptr;
}

CQorValue* CCustomReportListData::GetValueForColumn(const CQorPropertyBag* bag, const CString& columnName,
                                                    int autoLine) const
{
    if (!m_bTimeline)
        return GetValueForProperty(bag, columnName, autoLine, -1, nullptr, nullptr);
    // A timeline line is one parameter; its columns are the time slots.
    if (bag == nullptr || !m_settings)
        return nullptr;
    return GetValueForProperty(bag, bag->GetPropName(), autoLine, m_settings->GetHeaderDesc().GetColummIdx(columnName),
                               nullptr, nullptr);
}

CQorValue* CCustomReportListData::GetValueForParameter(const CQorPropertyBag* bag, const CString& name, int autoLine,
                                                       int* trend, int* hint) const
{
    if (bag == nullptr)
        return nullptr;
    const CQorProperty* found = nullptr;
    const int count = bag->GetNrProperties();
    if (hint != nullptr && *hint >= 0 && *hint < count) {
        const CQorProperty* p = bag->GetPropertyByIdx(*hint);
        if (p->GetPropName() == name)
            found = p;
    }
    for (int i = 0; found == nullptr && i < count; ++i) {
        const CQorProperty* p = bag->GetPropertyByIdx(i);
        if (p->GetPropName() == name) {
            found = p;
            if (hint != nullptr)
                *hint = i;
        }
    }
    if (found != nullptr && found->GetPropValue() != nullptr) {
        if (trend != nullptr)
            *trend = found->GetValueTrend();
        return found->GetPropValue();
    }
    if (autoLine || !m_settings)
        return nullptr;
    CListParamDescPtr desc = m_settings->GetHeaderDesc().GetParamDesc(name);
    return desc ? desc->m_paramDesc.GetDefaultValue().get() : nullptr;
}

void CCustomReportListData::BuildDataRows(CBuild& build, CQorPropertyBag* section, int level) const
{
    if (m_bTimeline && m_settings && section != m_data.get()) {
        // One line per shown parameter, holding that parameter's value of
        // every slot (the section's sub-sections) under the slot's id.
        CStringArray params;
        m_settings->GetHeaderDesc().GetVisibleParameters(params);
        for (INT_PTR k = 0; k < params.GetSize(); ++k) {
            const CString& param = params[k];
            if (param == m_strDataName)
                continue;
            CQorPropertyBagPtr bag(new CQorPropertyBag(section->GetPropertyID(), param));
            bag->SetParentSection(section);
            bag->SetPropValue(new CQorValueSimple(m_settings->GetTimelineParamImageIdx()));
            for (int i = 0; i < section->GetNrSubsections(); ++i) {
                const CQorPropertyBag* slot = section->GetSubsectionByIdx(i);
                if (!IsShownChild(slot))
                    continue;
                if (const CQorProperty* p = slot->FindProperty(param)) {
                    auto* copy = new CQorPropertyBag(slot->GetPropertyID(), L"");
                    copy->AddProperty(p->CloneProperty(nullptr).get(), 0);
                    bag->AddSubSection(copy, bag->GetNrSubsections());
                }
            }
            bag->SetParentSection(section);
            CRepListLineInfoPtr line = MakeLine(bag.get(), REPORTLIST_LINE_DATA, level);
            line->m_strTimelineParam = param;
            build.m_lines.push_back(line);
        }
        return;
    }
    for (int i = 0; i < section->GetNrSubsections(); ++i) {
        CQorPropertyBag* row = section->GetSubsectionByIdx(i);
        if (!IsShownChild(row))
            continue;
        NameAsValue(row);
        build.m_lines.push_back(MakeLine(row, REPORTLIST_LINE_DATA, level));
    }
}

void CCustomReportListData::BuildAutoLines(CBuild& build, int chunk, const CQorPropertyBagPtr& owner, int level) const
{
    if (m_dwAutoFlags == 0 || m_bTimeline)
        return;
    CRepListDataChunk& c = build.m_chunks[chunk];
    const struct {
        DWORD flag;
        REPORTLIST_LINE_TYPE type;
        CQorPropertyBagPtr bag;
    } kinds[] = {{REPORTLIST_AUTO_TOTAL, REPORTLIST_LINE_TOTAL, c.m_pTotal},
                 {REPORTLIST_AUTO_AVERAGE, REPORTLIST_LINE_AVERAGE, c.m_pAverage},
                 {REPORTLIST_AUTO_MINIMUM, REPORTLIST_LINE_MINIMUM, c.m_pMinimum},
                 {REPORTLIST_AUTO_MAXIMUM, REPORTLIST_LINE_MAXIMUM, c.m_pMaximum}};
    for (const auto& kind : kinds) {
        if ((m_dwAutoFlags & kind.flag) == 0)
            continue;
        // The section key of an automatic line is its section's.
        kind.bag->SetParentSection(owner.get());
        build.m_lines.push_back(MakeLine(kind.bag.get(), kind.type, level));
    }
}

void CCustomReportListData::BuildSection(CBuild& build, CQorPropertyBag* section, int level) const
{
    if (level > 1)
        NameAsValue(section);
    const int title = build.Next();
    build.m_lines.push_back(MakeLine(section, REPORTLIST_LINE_TITLE, level));
    const int chunk = static_cast<int>(build.m_chunks.size());
    build.m_chunks.emplace_back(title, -1);
    if (section->IsFlagSet(REPORTLIST_FLAG_EXPANDED)) {
        if (level + 1 == m_nLevels) {
            BuildDataRows(build, section, level + 1);
        } else {
            for (int i = 0; i < section->GetNrSubsections(); ++i) {
                CQorPropertyBag* sub = section->GetSubsectionByIdx(i);
                if (IsShownChild(sub))
                    BuildSection(build, sub, level + 1);
            }
        }
    }
    BuildAutoLines(build, chunk, section, m_nLevels == 1 ? 1 : level + 1);
    build.m_chunks[chunk].m_nLast = build.Next();
    build.m_lines.push_back(MakeLine(new CQorPropertyBag(0, L""), REPORTLIST_LINE_SEPARATOR, level));
}

void CCustomReportListData::FillLinesArray(const CQorPropertyBagPtr& expandedLines)
{
    m_lines.clear();
    m_chunks.clear();
    m_strDataName.Empty();
    m_strDataDesc.Empty();
    if (!m_data)
        return;
    m_nLevels = QorCountLevels(m_data.get());
    m_strDataName = m_data->GetPropName();
    m_strDataDesc = m_data->GetPropDescription();
    RefreshVisibleColumns();
    if (expandedLines)
        SetExpandedLines(expandedLines);

    CBuild build(0);
    build.m_chunks.emplace_back(m_nLevels > 0 ? -1 : 0, -1);
    if (m_nLevels > 1) {
        for (int i = 0; i < m_data->GetNrSubsections(); ++i) {
            CQorPropertyBag* sub = m_data->GetSubsectionByIdx(i);
            if (IsShownChild(sub))
                BuildSection(build, sub, 1);
        }
    } else {
        BuildDataRows(build, m_data.get(), 1);
    }
    BuildAutoLines(build, 0, m_data, m_nLevels == 1 ? 1 : 0);
    if (m_nLevels > 0) {
        build.m_chunks[0].m_nLast = build.Next();
        build.m_lines.push_back(
            MakeLine(new CQorPropertyBag(0, L""), REPORTLIST_LINE_SEPARATOR, m_nLevels == 1 ? 1 : 0));
    } else {
        build.m_chunks[0].m_nLast = build.Next() - 1;
    }
    m_lines = std::move(build.m_lines);
    m_chunks = std::move(build.m_chunks);
    for (CRepListDataChunk& c : m_chunks)
        c.m_bSorted = 0;
    ApplySort();
    for (int c = 0; c < GetNbChunks(); ++c)
        RefillAutoCells(c);
}

// Inserts the built lines at position and moves the chunks after it.
void CCustomReportListData::Splice(int position, CBuild& build, int /*parentChunk*/)
{
    const int n = static_cast<int>(build.m_lines.size());
    if (n == 0 && build.m_chunks.empty())
        return;
    for (CRepListDataChunk& c : m_chunks) {
        if (c.m_nFirst >= position) {
            c.m_nFirst += n;
            c.m_nLast += n;
        } else if (c.m_nLast >= position) {
            c.m_nLast += n;
        }
    }
    m_lines.insert(m_lines.begin() + position, std::make_move_iterator(build.m_lines.begin()),
                   std::make_move_iterator(build.m_lines.end()));
    auto at = std::find_if(m_chunks.begin(), m_chunks.end(),
                           [position, n](const CRepListDataChunk& c) { return c.m_nFirst >= position + n; });
    m_chunks.insert(at, build.m_chunks.begin(), build.m_chunks.end());
}

// --- expansion

int CCustomReportListData::ExpandDataChunk(int chunk)
{
    if (chunk < 1 || chunk >= GetNbChunks())
        return -1;
    const int title = m_chunks[chunk].m_nFirst;
    const CRepListLineInfo& line = GetLineInfo(title);
    CQorPropertyBag* bag = line.m_bag.get();
    if (line.m_lineType != REPORTLIST_LINE_TITLE || bag == nullptr || bag->IsFlagSet(REPORTLIST_FLAG_EXPANDED) ||
        bag->GetNrSubsections() == 0)
        return -1;
    const int level = line.m_nLevel;
    bag->SetFlags(REPORTLIST_FLAG_EXPANDED);
    CBuild build(title + 1);
    if (level + 1 == m_nLevels) {
        BuildDataRows(build, bag, level + 1);
    } else {
        for (int i = 0; i < bag->GetNrSubsections(); ++i) {
            CQorPropertyBag* sub = bag->GetSubsectionByIdx(i);
            if (IsShownChild(sub))
                BuildSection(build, sub, level + 1);
        }
    }
    const int created = static_cast<int>(build.m_chunks.size());
    Splice(title + 1, build, chunk);
    // The new rows are sorted once they are all in place.
    const int end = chunk + 1 + created;
    for (int c = chunk; c < end; ++c) {
        m_chunks[c].m_bSorted = 0;
        SortDataChunk(c);
    }
    for (int c = chunk + 1; c < end; ++c)
        RefillAutoCells(c);
    return created;
}

int CCustomReportListData::CollapseDataChunk(int chunk)
{
    if (chunk < 1 || chunk >= GetNbChunks())
        return 0;
    const int title = m_chunks[chunk].m_nFirst;
    const int separator = m_chunks[chunk].m_nLast;
    const CRepListLineInfo& line = GetLineInfo(title);
    if (line.m_lineType != REPORTLIST_LINE_TITLE || !line.m_bag || !line.m_bag->IsFlagSet(REPORTLIST_FLAG_EXPANDED))
        return 0;
    int autoStart = separator;
    while (autoStart - 1 > title && IsReportAutoComputedLine(GetLineType(autoStart - 1)))
        --autoStart;
    const int n = autoStart - (title + 1);
    if (n <= 0)
        return 0;
    line.m_bag->ResetFlags(REPORTLIST_FLAG_EXPANDED);
    m_lines.erase(m_lines.begin() + title + 1, m_lines.begin() + autoStart);
    std::vector<CRepListDataChunk> kept;
    kept.reserve(m_chunks.size());
    for (CRepListDataChunk& c : m_chunks) {
        if (c.m_nFirst > title && c.m_nFirst < separator)
            continue;
        if (c.m_nFirst >= separator) {
            c.m_nFirst -= n;
            c.m_nLast -= n;
        } else if (c.m_nLast >= separator) {
            c.m_nLast -= n;
        }
        kept.push_back(c);
    }
    m_chunks = std::move(kept);
    return 1;
}

int CCustomReportListData::ToggleExpandLine(int line)
{
    const int chunk = GetTitleChunkIdx(line);
    if (chunk < 0)
        return 0;
    if (GetLineInfo(line).m_bag->IsFlagSet(REPORTLIST_FLAG_EXPANDED))
        return CollapseDataChunk(chunk);
    return ExpandDataChunk(chunk) >= 0 ? 1 : 0;
}

int CCustomReportListData::ExpandLine(int line)
{
    const int chunk = GetTitleChunkIdx(line);
    return chunk >= 0 && ExpandDataChunk(chunk) >= 0 ? 1 : 0;
}

int CCustomReportListData::CollapseLine(int line)
{
    const int chunk = GetTitleChunkIdx(line);
    return chunk >= 0 ? CollapseDataChunk(chunk) : 0;
}

namespace {

// Sets or clears the expanded flag of every section below bag, down to the
// sections whose children are rows; returns whether a flag changed.
template <class Rule>
bool FlagSections(CQorPropertyBag* bag, int level, int levels, Rule rule)
{
    bool changed = false;
    for (int i = 0; i < bag->GetNrSubsections(); ++i) {
        CQorPropertyBag* s = bag->GetSubsectionByIdx(i);
        if (!IsShownChild(s))
            continue;
        const bool want = rule(level) && s->GetNrSubsections() > 0;
        if (want != (s->IsFlagSet(REPORTLIST_FLAG_EXPANDED) != 0)) {
            changed = true;
            if (want)
                s->SetFlags(REPORTLIST_FLAG_EXPANDED);
            else
                s->ResetFlags(REPORTLIST_FLAG_EXPANDED);
        }
        if (level + 1 < levels)
            changed = FlagSections(s, level + 1, levels, rule) || changed;
    }
    return changed;
}

}  // namespace

int CCustomReportListData::ExpandAll()
{
    if (!m_data || m_nLevels < 2)
        return 0;
    const int before = GetNbLines();
    // One rebuild instead of one insertion per section.
    if (FlagSections(m_data.get(), 1, m_nLevels, [](int) { return true; }))
        FillLinesArray(nullptr);
    return GetNbLines() != before ? 1 : 0;
}

int CCustomReportListData::CollapseAll()
{
    if (!m_data || m_nLevels < 2)
        return 0;
    const int before = GetNbLines();
    if (FlagSections(m_data.get(), 1, m_nLevels, [](int) { return false; }))
        FillLinesArray(nullptr);
    return GetNbLines() != before ? 1 : 0;
}

int CCustomReportListData::ExpandToLevel(int level)
{
    if (!m_data || m_nLevels < 2)
        return 0;
    const int before = GetNbLines();
    if (FlagSections(m_data.get(), 1, m_nLevels, [level](int l) { return l <= level; }))
        FillLinesArray(nullptr);
    return GetNbLines() != before ? 1 : 0;
}

namespace {

void CopyExpanded(const CQorPropertyBag* bag, CQorPropertyBag* out)
{
    for (int i = 0; i < bag->GetNrSubsections(); ++i) {
        const CQorPropertyBag* s = bag->GetSubsectionByIdx(i);
        if (s != nullptr && s->IsFlagSet(REPORTLIST_FLAG_EXPANDED))
            CopyExpanded(s, QorAppendSection(out, s->GetPropertyID(), CString()));
    }
}

void ApplyExpanded(const CQorPropertyBag* tree, CQorPropertyBag* bag)
{
    bag->SetFlags(REPORTLIST_FLAG_EXPANDED);
    for (int i = 0; i < tree->GetNrSubsections(); ++i) {
        const CQorPropertyBag* t = tree->GetSubsectionByIdx(i);
        if (CQorPropertyBag* s = bag->FindSubSection(t->GetPropertyID()))
            ApplyExpanded(t, s);
    }
}

}  // namespace

CQorPropertyBagPtr CCustomReportListData::GetExpandedLines() const
{
    if (!m_data || m_nLevels == 0)
        return nullptr;
    m_data->SetFlags(REPORTLIST_FLAG_EXPANDED);
    CQorPropertyBagPtr tree(new CQorPropertyBag(m_data->GetPropertyID(), L""));
    CopyExpanded(m_data.get(), tree.get());
    return tree;
}

void CCustomReportListData::SetExpandedLines(const CQorPropertyBagPtr& tree)
{
    if (tree && m_data)
        ApplyExpanded(tree.get(), m_data.get());
}

// --- index mapping

int CCustomReportListData::GetParentLineIdx(int line) const
{
    if (m_nLevels <= 0 || line <= 0 || line >= GetNbLines())
        return -1;
    int result = -1;
    for (const CRepListDataChunk& c : m_chunks)
        if (c.m_nFirst < line && line <= c.m_nLast)
            result = c.m_nFirst;
    return result;
}

int CCustomReportListData::GetLastChildLineIdx(int line) const
{
    if (m_nLevels <= 0 || line < 0 || line >= GetNbLines() - 1)
        return -1;
    int result = -1;
    for (const CRepListDataChunk& c : m_chunks)
        if (c.m_nFirst <= line && line < c.m_nLast)
            result = c.m_nLast;
    return result;
}

int CCustomReportListData::GetParentChunkIdx(int line) const
{
    int result = -1;
    for (int i = 0; i < GetNbChunks(); ++i)
        if (m_chunks[i].m_nFirst <= line && line <= m_chunks[i].m_nLast)
            result = i;
    return result;
}

int CCustomReportListData::GetTitleChunkIdx(int line) const
{
    if (GetLineType(line) != REPORTLIST_LINE_TITLE)
        return -1;
    auto it = std::lower_bound(m_chunks.begin(), m_chunks.end(), line,
                               [](const CRepListDataChunk& c, int l) { return c.m_nFirst < l; });
    return (it != m_chunks.end() && it->m_nFirst == line) ? static_cast<int>(it - m_chunks.begin()) : -1;
}

int CCustomReportListData::GetDataLineIdx(const CQorPropertyBag* bag)
{
    if (bag == nullptr)
        return -1;
    for (int c = 0; c < GetNbChunks(); ++c)
        SortDataChunk(c);
    for (int i = 0; i < GetNbLines(); ++i)
        if (m_lines[i]->m_bag.get() == bag)
            return i;
    return -1;
}

// --- check marks

void CCustomReportListData::SetLineChecked(int line, int checked)
{
    if (CQorPropertyBag* bag = GetLineData(line)) {
        if (checked)
            bag->SetFlags(REPORTLIST_FLAG_CHECKED);
        else
            bag->ResetFlags(REPORTLIST_FLAG_CHECKED);
    }
}

int CCustomReportListData::IsLineChecked(int line) const
{
    const CQorPropertyBag* bag = GetLineData(line);
    return bag ? bag->IsFlagSet(REPORTLIST_FLAG_CHECKED) : 0;
}

// --- sorting

void CCustomReportListData::ApplySort()
{
    if (!m_data)
        return;
    const bool wanted = IsSortWanted();
    for (int c = 0; c < GetNbChunks(); ++c) {
        m_chunks[c].m_bSorted = wanted ? 0 : 1;
        if (wanted)
            SortDataChunk(c);
    }
}

void CCustomReportListData::SortDataChunk(int chunk)
{
    if (chunk < 0 || chunk >= GetNbChunks() || m_chunks[chunk].m_bSorted)
        return;
    if (m_nLevels >= 2 && chunk == 0)
        return;
    CRepListDataChunk& c = m_chunks[chunk];
    c.m_bSorted = 1;
    if (!IsSortWanted())
        return;
    // Rows of a list without levels start at line 0; otherwise after the title.
    const int begin = m_nLevels == 0 ? 0 : c.m_nFirst + 1;
    int end = begin;
    while (end < GetNbLines() && end <= c.m_nLast && m_lines[end]->m_lineType == REPORTLIST_LINE_DATA)
        ++end;
    if (end - begin < 2)
        return;

    const bool byName = m_sortParams.m_strSortParameter == m_strDataName;
    const bool descending = m_sortParams.m_nSortMode == 2;
    std::vector<std::pair<CSortKey, CRepListLineInfoPtr>> rows(static_cast<std::size_t>(end - begin));
    int hint = -1;
    for (int i = begin; i < end; ++i) {
        auto& row = rows[static_cast<std::size_t>(i - begin)];
        row.second = std::move(m_lines[i]);
        const CQorPropertyBag* bag = row.second->m_bag.get();
        if (byName) {
            row.first.m_name = bag ? bag->GetPropName() : CString();
            continue;
        }
        row.first.m_value = m_bTimeline ? GetValueForColumn(bag, m_sortParams.m_strSortParameter, 1)
                                        : GetValueForParameter(bag, m_sortParams.m_strSortParameter, 1, nullptr, &hint);
        const CQorValue* v = row.first.m_value;
        if (v != nullptr && v->GetFullType().IsNumeric()) {
            row.first.m_isNumber = true;
            row.first.m_number = v->GetDoubleValue();
        }
    }
    // Rows without a value go first when ascending and last when descending;
    // rows that compare equal keep their order.
    auto less = [byName](const CSortKey& a, const CSortKey& b) {
        if (byName)
            return a.m_name.CompareNoCase(b.m_name) < 0;
        if (b.m_value == nullptr)
            return false;
        if (a.m_value == nullptr)
            return true;
        if (a.m_isNumber && b.m_isNumber)
            return a.m_number < b.m_number;
        return (*a.m_value < *b.m_value) != 0;
    };
    if (descending)
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return less(b.first, a.first); });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (int i = begin; i < end; ++i)
        m_lines[i] = std::move(rows[static_cast<std::size_t>(i - begin)].second);
}

// --- automatic lines

void CCustomReportListData::ApplyAutoLines()
{
    if (!m_data || m_bTimeline)
        return;
    FillLinesArray(nullptr);
}

void CCustomReportListData::RefillAutoCells(int chunk)
{
    if (m_dwAutoFlags == 0 || chunk < 0 || chunk >= GetNbChunks())
        return;
    const CRepListDataChunk& c = m_chunks[chunk];
    int line = c.m_nLast - 1;
    if (m_nLevels == 0)
        line = c.m_nLast;
    bool completed = false;
    for (; line > c.m_nFirst && line >= 0 && IsReportAutoComputedLine(GetLineType(line)); --line) {
        if (!completed) {
            AutoCompleteDataChunk(chunk);
            completed = true;
        }
        FillLineCells(*m_lines[line]);
    }
}

void CCustomReportListData::InitAutoDataChunk(CRepListDataChunk& chunk) const
{
    for (const CQorPropertyBagPtr& bag : {chunk.m_pTotal, chunk.m_pAverage, chunk.m_pMinimum, chunk.m_pMaximum,
                                          chunk.m_pCounter})
        bag->Clear();
    chunk.m_aggregates->clear();
    if (!m_settings)
        return;
    const CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    for (int i = 0; i < header.GetNrParameters(); ++i) {
        CListParamDescPtr p = header.GetParamDesc(i);
        if (!p)
            continue;
        const CQorValueType type = p->GetDisplayType();
        if (type.GetType() != static_cast<int>(QOR_TYPEID_SIMPLE))
            continue;
        const int sub = type.GetSubType();
        if (sub == QORVALUE_SIMPLE_BOOL)
            continue;
        CRepListAggregate a;
        a.m_strName = p->m_strParamName;
        a.m_nParam = i;
        a.m_bMinMax = true;
        a.m_bTotal = sub != QORVALUE_SIMPLE_STRINGW && sub != QORVALUE_SIMPLE_TIME && sub != QORVALUE_SIMPLE_STRINGA;
        chunk.m_aggregates->push_back(a);
    }
}

void CCustomReportListData::AppendAutoDataChunk(CRepListDataChunk& chunk, const CQorPropertyBag* bag, int level) const
{
    if (bag == nullptr || bag->GetPropertyID() == REPORTLIST_ID_LEVEL_DESC)
        return;
    for (int i = 0; i < bag->GetNrSubsections(); ++i)
        AppendAutoDataChunk(chunk, bag->GetSubsectionByIdx(i), level + 1);
    if (level < m_nLevels)
        return;
    const CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    for (CRepListAggregate& a : *chunk.m_aggregates) {
        int hint = a.m_nParam;
        if (a.m_bTotal) {
            const int mode = header.GetParamAverageMode(a.m_strName);
            double d = 0.0;
            const CQorValue* v = GetValueForParameter(bag, a.m_strName, mode != RTMON_AVERAGE_ALL_RECORDS, nullptr, &hint);
            if (ToDouble(v, d) && !(mode == RTMON_AVERAGE_NOT_ZERO && d == 0.0)) {
                a.m_dSum += d;
                ++a.m_nCount;
            }
        }
        if (a.m_bMinMax) {
            const CQorValue* v = GetValueForParameter(bag, a.m_strName, 1, nullptr, &hint);
            if (v == nullptr)
                continue;
            if (!a.m_min || *a.m_min > *v)
                a.m_min = v->Clone();
            if (!a.m_max || *a.m_max < *v)
                a.m_max = v->Clone();
        }
    }
}

void CCustomReportListData::AutoCompleteDataChunk(int index)
{
    if (index < 0 || index >= GetNbChunks() || m_chunks[index].m_bCompleted || !m_settings)
        return;
    m_chunks[index].m_bCompleted = 1;
    InitAutoDataChunk(m_chunks[index]);
    if (index == 0) {
        AppendAutoDataChunk(m_chunks[0], m_data.get(), 0);
    } else {
        const int title = m_chunks[index].m_nFirst;
        const int level = GetLineInfo(title).m_nLevel;
        if (GetLineType(title + 1) == REPORTLIST_LINE_TITLE) {
            for (int d = index + 1; d < GetNbChunks() && m_chunks[d].m_nFirst < m_chunks[index].m_nLast; ++d) {
                if (GetLineInfo(m_chunks[d].m_nFirst).m_nLevel != level + 1)
                    continue;
                AutoCompleteDataChunk(d);
                auto& target = *m_chunks[index].m_aggregates;
                const auto& source = *m_chunks[d].m_aggregates;
                for (std::size_t i = 0; i < target.size() && i < source.size(); ++i) {
                    target[i].m_dSum += source[i].m_dSum;
                    target[i].m_nCount += source[i].m_nCount;
                    if (source[i].m_min && (!target[i].m_min || *target[i].m_min > *source[i].m_min))
                        target[i].m_min = source[i].m_min;
                    if (source[i].m_max && (!target[i].m_max || *target[i].m_max < *source[i].m_max))
                        target[i].m_max = source[i].m_max;
                }
            }
        } else {
            AppendAutoDataChunk(m_chunks[index], GetLineData(title), level);
        }
    }
    ComputeChunkAverage(m_chunks[index]);
}

void CCustomReportListData::ComputeChunkAverage(CRepListDataChunk& chunk) const
{
    const CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    for (const CRepListAggregate& a : *chunk.m_aggregates) {
        CListParamDescPtr p = header.GetParamDesc(a.m_nParam);
        const CQorValueType type = p ? p->GetDisplayType() : kDoubleType;
        if (a.m_bTotal) {
            QorAppendProp(chunk.m_pTotal.get(), a.m_nParam, a.m_strName, TypedNumber(type, a.m_dSum).get());
            QorAppendProp(chunk.m_pCounter.get(), a.m_nParam, a.m_strName, new CQorValueSimple(a.m_nCount));
            const double average = a.m_nCount > 0 ? a.m_dSum / a.m_nCount : 0.0;
            QorAppendProp(chunk.m_pAverage.get(), a.m_nParam, a.m_strName, TypedNumber(type, average).get());
        }
        if (a.m_bMinMax) {
            QorAppendProp(chunk.m_pMinimum.get(), a.m_nParam, a.m_strName, a.m_min ? a.m_min->Clone() : nullptr);
            QorAppendProp(chunk.m_pMaximum.get(), a.m_nParam, a.m_strName, a.m_max ? a.m_max->Clone() : nullptr);
        }
    }
}

boost::intrusive_ptr<CQorValue> CCustomReportListData::GetSumValueForParameter(const CString& name)
{
    if (m_chunks.empty())
        return nullptr;
    AutoCompleteDataChunk(0);
    return GetValueForParameter(m_chunks[0].m_pTotal.get(), name, 0, nullptr, nullptr);
}

// --- refresh

int CCustomReportListData::UpdateLineCells(CRepListLineInfo& line) const
{
    line.m_nCellsRefresh = m_nCellsRefresh;
    const int autoLine = line.m_lineType != REPORTLIST_LINE_DATA;
    int changed = 0;
    for (std::size_t i = 0; i < line.m_cells.size(); ++i) {
        CCustomReportCellInfo& cell = line.m_cells[i];
        int trend = QOR_TREND_NONE;
        CQorValue* value = GetValueForProperty(line.m_bag.get(), cell.m_strName, autoLine, static_cast<int>(i),
                                               &trend, &cell.m_nPropHint);
        if (value != cell.m_value.get() || trend != cell.m_nTrend) {
            cell.m_value = value;
            cell.m_nTrend = trend;
            ++changed;
        }
    }
    return changed;
}

int CCustomReportListData::UpdateAllCells(std::vector<int>* changedLines)
{
    int changed = 0;
    for (int i = 0; i < GetNbLines(); ++i) {
        if (!m_lines[i]->m_bCellsFilled)
            continue;
        const int cells = UpdateLineCells(*m_lines[i]);
        if (cells == 0)
            continue;
        if (changedLines != nullptr)
            changedLines->push_back(i);
        changed += cells;
    }
    return changed;
}
