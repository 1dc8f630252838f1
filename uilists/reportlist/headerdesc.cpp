#include "uilists/reportlist/headerdesc.h"

#include <algorithm>
#include <set>
#include <vector>

#include "corevalues/values/qorvalueconstructor.h"
#include "platform/ui/listctrl.h"
#include "uilists/reportlist/baghelpers.h"

namespace {

constexpr int kColumnsSection = 100;
constexpr int kParamsSection = 101;
constexpr int kDoubleHeaderProp = 100;
constexpr int kJustifyProp = 1;
constexpr int kWidthProp = 2;
constexpr int kVisibleProp = 3;
constexpr int kOrderProp = 4;
constexpr int kShowDefaultProp = 6;
constexpr int kDisplayModeProp = 7;
constexpr int kTypeProp = 11;
constexpr int kMaxTimelineSlots = 10000;

// Title first, then second titles, then value columns; inside a group the
// columns with an order ascending, then those without one in their sequence.
int ColumnGroup(const CListColumnDesc& c)
{
    return c.m_eColumnType == REPORTLIST_COLUMN_TITLE ? 0 : c.m_eColumnType == REPORTLIST_COLUMN_TITLE2 ? 1 : 2;
}

void WriteParamProps(CQorPropertyBag* section, const CListParamDesc& param)
{
    QorAppendProp(section, kJustifyProp, L"Justify", new CQorValueSimple(param.m_nJustify));
    QorAppendProp(section, kVisibleProp, L"ColumnVisible", new CQorValueSimple(param.m_bColumnVisible != FALSE));
    QorAppendProp(section, kShowDefaultProp, L"ShowDefaultValue",
                  new CQorValueSimple(param.m_bShowDefaultValue != FALSE));
    QorAppendProp(section, kDisplayModeProp, L"DisplayMode",
                  new CQorValueSimple(static_cast<unsigned int>(param.m_dwDisplayMode)));
}

void WriteColumnProps(CQorPropertyBag* section, const CListColumnDesc& column)
{
    QorAppendProp(section, kWidthProp, L"ColumnWidth", new CQorValueSimple(column.m_nColumnWidth));
    QorAppendProp(section, kOrderProp, L"ColumnOrder", new CQorValueSimple(column.m_nColumnOrder));
    QorAppendProp(section, kTypeProp, L"ColumnType", new CQorValueSimple(static_cast<int>(column.m_eColumnType)));
}

}  // namespace

CCustomReportHeaderDesc::CCustomReportHeaderDesc(BOOL timeline)
    : m_strTimeHeaderFormat(L"%d/%m %H:%M"), m_bTimeline(timeline)
{
}

CCustomReportHeaderDesc::CCustomReportHeaderDesc(const CCustomReportHeaderDesc& other)
    : CCustomReportHeaderDesc(FALSE)
{
    *this = other;
}

CCustomReportHeaderDesc& CCustomReportHeaderDesc::operator=(const CCustomReportHeaderDesc& other)
{
    if (this == &other)
        return *this;
    RemoveAllData();
    m_bDoubleHeaderHeight = other.m_bDoubleHeaderHeight;
    m_bTimeline = other.m_bTimeline;
    m_timelineData = other.m_timelineData;
    m_strTimeHeaderFormat = other.m_strTimeHeaderFormat;
    for (int i = 0; i < other.m_params.GetSize(); ++i) {
        if (CListParamDescPtr p = other.m_params.GetAt(i))
            AppendParameter(new CListParamDesc(*p));
    }
    for (int i = 0; i < other.m_columns.GetSize(); ++i) {
        CListColumnDescPtr c = other.m_columns.GetAt(i);
        if (!c || c->m_strColumnName.IsEmpty())
            continue;
        CListColumnDescPtr copy(new CListColumnDesc(*c));
        copy->Validate();
        m_columns.SetElement(copy->m_strColumnName, copy);
    }
    ValidateColumns();
    return *this;
}

CCustomReportHeaderDesc::~CCustomReportHeaderDesc()
{
    RemoveAllData();
}

int CCustomReportHeaderDesc::GetColummIdx(const CString& name) const
{
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CListColumnDescPtr c = m_columns.GetAt(i);
        if (c && c->m_strColumnName == name)
            return i;
    }
    return -1;
}

CListColumnDescPtr CCustomReportHeaderDesc::GetTitleColumn() const
{
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CListColumnDescPtr c = m_columns.GetAt(i);
        if (c && c->m_eColumnType == REPORTLIST_COLUMN_TITLE)
            return c;
    }
    return nullptr;
}

int CCustomReportHeaderDesc::GetParamAverageMode(const CString& name) const
{
    CListParamDescPtr p = GetParamDesc(name);
    return p ? p->m_paramDesc.m_nAverageMode : RTMON_AVERAGE_NOT_EMPTY;
}

CString CCustomReportHeaderDesc::GetColumnNameDisplay(const CString& columnName) const
{
    if (m_bTimeline)
        return columnName;
    CListParamDescPtr p = GetParamDesc(columnName);
    return p ? p->m_paramDesc.m_strDisplayName : CString();
}

CString CCustomReportHeaderDesc::GetColumnName(const CString& displayName) const
{
    if (m_bTimeline)
        return displayName;
    CListColumnDescPtr c = GetColumnDescByDisplay(displayName);
    return c ? c->m_strColumnName : CString();
}

CListColumnDescPtr CCustomReportHeaderDesc::GetColumnDescByDisplay(const CString& displayName) const
{
    if (displayName.IsEmpty())
        return nullptr;
    if (m_bTimeline)
        return GetColumnDesc(displayName);
    CListParamDescPtr p;
    if (!m_mapParamsByDisplayName.Lookup(displayName, p) || !p)
        return nullptr;
    return GetColumnDesc(p->m_strParamName);
}

void CCustomReportHeaderDesc::GetVisibleColumns(CArray<CListColumnDescPtr, const CListColumnDescPtr&>& out) const
{
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CListColumnDescPtr c = m_columns.GetAt(i);
        if (!c)
            continue;
        if (!m_bTimeline && !c->IsTitle()) {
            CListParamDescPtr p = GetParamDesc(c->m_strColumnName);
            if (p && !p->m_bColumnVisible)
                continue;
        }
        out.Add(c);
    }
}

void CCustomReportHeaderDesc::GetVisibleParameters(CStringArray& out) const
{
    for (int i = 0; i < m_params.GetSize(); ++i) {
        CListParamDescPtr p = m_params.GetAt(i);
        if (p && p->m_bColumnVisible)
            out.Add(p->m_strParamName);
    }
}

void CCustomReportHeaderDesc::SetTimelineInterval(const CCustomReportTimelineData& data, const CString& format)
{
    m_timelineData = data;
    m_strTimeHeaderFormat = format;
}

BOOL CCustomReportHeaderDesc::AppendColumn(const CListColumnDescPtr& column)
{
    if (!column || column->m_strColumnName.IsEmpty())
        return FALSE;
    column->Validate();
    m_columns.SetElement(column->m_strColumnName, column);
    return TRUE;
}

BOOL CCustomReportHeaderDesc::AppendParameter(const CListParamDescPtr& param)
{
    if (!param)
        return FALSE;
    param->Validate();
    if (CListParamDescPtr old = GetParamDesc(param->m_strParamName))
        m_mapParamsByDisplayName.RemoveKey(old->m_paramDesc.m_strDisplayName);
    m_params.SetElement(param->m_strParamName, param);
    m_mapParamsByDisplayName.SetAt(param->m_paramDesc.m_strDisplayName, param);
    return TRUE;
}

BOOL CCustomReportHeaderDesc::RemoveColumn(const CString& name)
{
    CListColumnDescPtr c;
    if (!m_columns.m_mapElements.Lookup(name, c) || !m_columns.m_mapElements.RemoveKey(name))
        return FALSE;
    for (INT_PTR i = 0; i < m_columns.m_arrElements.GetSize(); ++i) {
        if (m_columns.m_arrElements[i].get() == c.get()) {
            m_columns.m_arrElements.RemoveAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

void CCustomReportHeaderDesc::RemoveAllData()
{
    m_columns.RemoveAll();
    m_params.RemoveAll();
    m_mapParamsByDisplayName.RemoveAll();
    m_bLoadedDesc = FALSE;
}

void CCustomReportHeaderDesc::ValidateColumns()
{
    std::vector<CListColumnDescPtr> columns;
    bool titleSeen = false;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CListColumnDescPtr c = m_columns.GetAt(i);
        if (!c)
            continue;
        if (c->m_eColumnType == REPORTLIST_COLUMN_TITLE) {
            if (titleSeen)
                c->m_eColumnType = REPORTLIST_COLUMN_TITLE2;
            titleSeen = true;
        }
        columns.push_back(c);
    }
    std::stable_sort(columns.begin(), columns.end(), [](const CListColumnDescPtr& a, const CListColumnDescPtr& b) {
        const int ga = ColumnGroup(*a), gb = ColumnGroup(*b);
        if (ga != gb)
            return ga < gb;
        if (a->m_nColumnOrder < 0)
            return false;
        if (b->m_nColumnOrder < 0)
            return true;
        return a->m_nColumnOrder < b->m_nColumnOrder;
    });
    m_columns.RemoveAll();
    for (const CListColumnDescPtr& c : columns)
        m_columns.SetElement(c->m_strColumnName, c);
}

BOOL CCustomReportHeaderDesc::InitDefaultDesc(const CArray<CRTDataParamInfo>& params,
                                              const CRTParameterDescContainer* catalogue)
{
    RemoveAllData();
    for (INT_PTR i = 0; i < params.GetSize(); ++i) {
        const CRTDataParamInfo& info = params[i];
        if (info.m_strName.IsEmpty())
            continue;
        CRTParameterDescPtr desc = catalogue ? catalogue->GetElementAt(info.m_strName) : nullptr;
        if (desc)
            AppendParameter(new CListParamDesc(info.m_strName, desc));
        else
            AppendParameter(
                new CListParamDesc(info.m_strName, CQorValueConstructor::GetInstance().ConstructValue(info.m_type)));
    }
    if (m_bTimeline) {
        CreateTimelineColumns();
        return TRUE;
    }
    for (int i = 0; i < m_params.GetSize(); ++i) {
        CListParamDescPtr p = m_params.GetAt(i);
        if (!p || p->m_strParamName.IsEmpty())
            continue;
        CListColumnDescPtr c(new CListColumnDesc(p->m_strParamName));
        if (i == 0) {
            c->m_eColumnType = REPORTLIST_COLUMN_TITLE;
            c->m_nColumnWidth = 160;
        }
        c->Validate();
        m_columns.SetElement(c->m_strColumnName, c);
    }
    ValidateColumns();
    return TRUE;
}

void CCustomReportHeaderDesc::CreateTimelineColumns()
{
    m_columns.RemoveAll();
    CListParamDescPtr first = m_params.GetAt(0);
    CListColumnDescPtr title(new CListColumnDesc(first ? first->m_strParamName : CString()));
    title->m_eColumnType = REPORTLIST_COLUMN_TITLE;
    title->m_nColumnWidth = 160;
    AppendColumn(title);
    CQorTime t = m_timelineData.m_startTime;
    for (int n = 0; t.GetTime() <= m_timelineData.m_endTime.GetTime() && n < kMaxTimelineSlots; ++n) {
        const CString name = t.Format(m_strTimeHeaderFormat);
        if (!name.IsEmpty()) {
            CListColumnDescPtr c(new CListColumnDesc(name));
            m_columns.SetElement(name, c);
        }
        t = CQorTime(t.GetTime() + m_timelineData.m_interval.GetTotalSeconds());
    }
    ValidateColumns();
}

CListColumnDescPtr CCustomReportHeaderDesc::UpdateParamInfo(const CString& name,
                                                            const CRTParameterDescContainer* catalogue,
                                                            const boost::intrusive_ptr<CQorValue>& value)
{
    if (name.IsEmpty())
        return nullptr;
    CRTParameterDescPtr desc = catalogue ? catalogue->GetElementAt(name) : nullptr;
    if (CListParamDescPtr p = GetParamDesc(name)) {
        const CString oldDisplay = p->m_paramDesc.m_strDisplayName;
        if (desc)
            p->m_paramDesc = *desc;
        p->Validate();
        m_mapParamsByDisplayName.RemoveKey(oldDisplay);
        m_mapParamsByDisplayName.SetAt(p->m_paramDesc.m_strDisplayName, p);
    } else if (desc) {
        AppendParameter(new CListParamDesc(name, desc));
    } else {
        AppendParameter(new CListParamDesc(name, value));
    }
    if (m_bTimeline)
        return nullptr;
    CListColumnDescPtr c = GetColumnDesc(name);
    if (!c) {
        c = new CListColumnDesc(name);
        AppendColumn(c);
        ValidateColumns();
    }
    return c;
}

void CCustomReportHeaderDesc::UpdateFromData(const CQorPropertyBagPtr& data,
                                             const CRTParameterDescContainer* catalogue)
{
    if (!data) {
        RemoveAllData();
        return;
    }
    std::set<CString> seen;
    const CQorPropertyBag* current = data.get();
    bool first = true;
    while (current != nullptr) {
        const CQorPropertyBag* next = current->FindSubSection(REPORTLIST_ID_LEVEL_DESC);
        if (next != nullptr) {
            if (first) {
                if (CListColumnDescPtr c = UpdateParamInfo(data->GetPropName(), catalogue, nullptr)) {
                    seen.insert(c->m_strColumnName);
                    c->m_eColumnType = REPORTLIST_COLUMN_TITLE;
                }
            }
            first = false;
            current = next;
            continue;
        }
        for (int i = 0; i < current->GetNrProperties(); ++i) {
            CQorProperty* prop = current->GetPropertyByIdx(i);
            const int id = prop->GetPropertyID();
            if (id != REPORTLIST_ID_VALUE_PARAM && id != REPORTLIST_ID_KEY_PARAM)
                continue;
            if (m_bTimeline && id == REPORTLIST_ID_KEY_PARAM)
                continue;
            const bool existed = GetColumnDesc(prop->GetPropName()) != nullptr;
            if (m_bLoadedDesc && !existed)
                continue;
            CListColumnDescPtr c =
                UpdateParamInfo(prop->GetPropName(), catalogue, boost::intrusive_ptr<CQorValue>(prop->GetPropValue()));
            if (!c)
                continue;
            seen.insert(c->m_strColumnName);
            if (id == REPORTLIST_ID_KEY_PARAM) {
                c->m_eColumnType = REPORTLIST_COLUMN_TITLE2;
                if (!existed) {
                    c->m_nColumnWidth = 100;
                    c->m_nColumnOrder = 0;
                }
                ValidateColumns();
            }
        }
        break;
    }
    m_bLoadedDesc = FALSE;
    if (m_bTimeline) {
        CreateTimelineColumns();
        return;
    }
    CStringArray dropped;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CListColumnDescPtr c = m_columns.GetAt(i);
        if (c && seen.count(c->m_strColumnName) == 0)
            dropped.Add(c->m_strColumnName);
    }
    for (INT_PTR i = 0; i < dropped.GetSize(); ++i)
        RemoveColumn(dropped[i]);
}

void CCustomReportHeaderDesc::SaveHeaderDesc(const CQorPropertyBagPtr& bag) const
{
    if (!bag)
        return;
    CQorPropertyBag* columns = QorAppendSection(bag.get(), kColumnsSection, CString());
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        if (CListColumnDescPtr c = m_columns.GetAt(i))
            WriteColumnProps(QorAppendSection(columns, -1, c->m_strColumnName), *c);
    }
    CQorPropertyBag* params = QorAppendSection(bag.get(), kParamsSection, CString());
    for (int i = 0; i < m_params.GetSize(); ++i) {
        CListParamDescPtr p = m_params.GetAt(i);
        if (!p)
            continue;
        const auto& def = p->m_paramDesc.GetDefaultValue();
        WriteParamProps(QorAppendSection(params, -1, p->m_strParamName, def ? def->Clone() : nullptr), *p);
    }
    if (!m_bTimeline)
        SaveHeaderDesc_Old(bag.get());
    QorAppendProp(bag.get(), kDoubleHeaderProp, L"DoubleHeaderHeight",
                  new CQorValueSimple(m_bDoubleHeaderHeight != FALSE));
}

void CCustomReportHeaderDesc::SaveHeaderDesc_Old(CQorPropertyBag* bag) const
{
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CListColumnDescPtr c = m_columns.GetAt(i);
        CListParamDescPtr p = c ? GetParamDesc(c->m_strColumnName) : nullptr;
        if (!p)
            continue;
        const auto& def = p->m_paramDesc.GetDefaultValue();
        CQorPropertyBag* section = QorAppendSection(bag, -1, c->m_strColumnName, def ? def->Clone() : nullptr);
        WriteParamProps(section, *p);
        WriteColumnProps(section, *c);
    }
}

CListColumnDescPtr CCustomReportHeaderDesc::LoadColumn(CQorPropertyBag* section) const
{
    CListColumnDescPtr c(new CListColumnDesc(section->GetPropName()));
    section->GetIntValue(kWidthProp, c->m_nColumnWidth);
    section->GetIntValue(kOrderProp, c->m_nColumnOrder);
    int type = c->m_eColumnType;
    if (section->GetIntValue(kTypeProp, type))
        c->m_eColumnType = static_cast<REPORTLIST_COLUMN_TYPE>(std::clamp(type, 0, 2));
    return c;
}

CListParamDescPtr CCustomReportHeaderDesc::LoadParameter(CQorPropertyBag* section,
                                                         const CRTParameterDescContainer* catalogue) const
{
    const CString name = section->GetPropName();
    CRTParameterDescPtr desc = catalogue ? catalogue->GetElementAt(name) : nullptr;
    CListParamDescPtr p = desc ? CListParamDescPtr(new CListParamDesc(name, desc))
                               : CListParamDescPtr(new CListParamDesc(name, section->GetPropValueCopy()));
    section->GetIntValue(kJustifyProp, p->m_nJustify);
    bool flag = false;
    if (section->GetBoolValue(kVisibleProp, flag))
        p->m_bColumnVisible = flag ? TRUE : FALSE;
    if (section->GetBoolValue(kShowDefaultProp, flag))
        p->m_bShowDefaultValue = flag ? TRUE : FALSE;
    section->GetDWORDValue(kDisplayModeProp, p->m_dwDisplayMode);
    return p;
}

BOOL CCustomReportHeaderDesc::LoadHeaderDesc(const CQorPropertyBagPtr& bag, const CRTParameterDescContainer* catalogue)
{
    RemoveAllData();
    if (!bag)
        return FALSE;
    CQorPropertyBag* columns = bag->FindSubSection(kColumnsSection);
    CQorPropertyBag* params = bag->FindSubSection(kParamsSection);
    if (columns != nullptr && params != nullptr) {
        for (int i = 0; i < columns->GetNrSubsections(); ++i) {
            CQorPropertyBag* s = columns->GetSubsectionByIdx(i);
            if (s != nullptr && !s->GetPropName().IsEmpty())
                AppendColumn(LoadColumn(s));
        }
        for (int i = 0; i < params->GetNrSubsections(); ++i) {
            CQorPropertyBag* s = params->GetSubsectionByIdx(i);
            if (s != nullptr && !s->GetPropName().IsEmpty())
                AppendParameter(LoadParameter(s, catalogue));
        }
    } else {
        LoadHeaderDesc_Old(bag.get(), catalogue);
    }
    m_bDoubleHeaderHeight = bag->GetBoolValueDef(kDoubleHeaderProp, false) ? TRUE : FALSE;
    ValidateColumns();
    m_bLoadedDesc = m_params.GetSize() > 0 ? TRUE : FALSE;
    return TRUE;
}

void CCustomReportHeaderDesc::LoadHeaderDesc_Old(CQorPropertyBag* bag, const CRTParameterDescContainer* catalogue)
{
    for (int i = 0; i < bag->GetNrSubsections(); ++i) {
        CQorPropertyBag* s = bag->GetSubsectionByIdx(i);
        if (s == nullptr || s->GetPropName().IsEmpty())
            continue;
        CListParamDescPtr p = LoadParameter(s, catalogue);
        CListColumnDescPtr c = LoadColumn(s);
        if (m_bTimeline && c->m_eColumnType == REPORTLIST_COLUMN_TITLE2)
            continue;
        AppendColumn(c);
        AppendParameter(p);
    }
}

void CCustomReportHeaderDesc::UpdateHeaderInfo(CHeaderCtrl* header)
{
    if (header == nullptr || header->GetSafeHwnd() == nullptr)
        return;
    if (!m_bTimeline) {
        for (int i = 0; i < m_params.GetSize(); ++i)
            if (CListParamDescPtr p = m_params.GetAt(i))
                p->m_bColumnVisible = FALSE;
    }
    const int count = header->GetItemCount();
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        HDITEM item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_ORDER;
        item.pszText = text;
        item.cchTextMax = 256;
        if (!header->GetItem(i, &item))
            continue;
        CListColumnDescPtr c = GetColumnDescByDisplay(text);
        if (!c)
            continue;
        if (!m_bTimeline)
            if (CListParamDescPtr p = GetParamDesc(c->m_strColumnName))
                p->m_bColumnVisible = TRUE;
        c->m_nColumnWidth = item.cxy;
        c->m_nColumnOrder = item.iOrder;
    }
}

void CCustomReportHeaderDesc::CreateListColumns(CListCtrl* list) const
{
    if (list == nullptr || list->GetSafeHwnd() == nullptr)
        return;
    CHeaderCtrl* header = list->GetHeaderCtrl();
    if (header == nullptr || header->GetSafeHwnd() == nullptr)
        return;
    for (int n = header->GetItemCount(); n > 0; --n)
        list->DeleteColumn(0);
    CArray<CListColumnDescPtr, const CListColumnDescPtr&> visible;
    GetVisibleColumns(visible);
    for (INT_PTR i = 0; i < visible.GetSize(); ++i) {
        const CListColumnDescPtr& c = visible[i];
        const CString text = GetColumnNameDisplay(c->m_strColumnName);
        list->InsertColumn(static_cast<int>(i), text.GetString(),
                           LVCFMT_LEFT, c->m_nColumnWidth);
    }
}
