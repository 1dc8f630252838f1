#include "uilists/reportlist/displaysection.h"

#include <algorithm>

#include "corevalues/values/qorvalueoptionarray.h"
#include "platform/ui/winuser.h"
#include "uilists/reportlist/baghelpers.h"
#include "uilists/uilistsres.h"

const wchar_t* const g_DateTimeFormats[REPORTLIST_DATETIME_FORMATS] = {
    L"%#c",
    L"%d/%m/%Y %H:%M:%S", L"%d/%m/%Y %I:%M:%S %p", L"%m/%d/%Y %H:%M:%S", L"%m/%d/%Y %I:%M:%S %p",
    L"%Y/%m/%d %H:%M:%S", L"%Y/%m/%d %I:%M:%S %p", L"%b %d, %Y %H:%M:%S", L"%b %d, %Y %I:%M:%S %p",
    L"%Y, %b %d %H:%M:%S", L"%Y, %b %d %I:%M:%S %p", L"%a, %b %d, %Y %H:%M:%S", L"%a, %b %d, %Y %I:%M:%S %p",
    L"%a, %Y, %b %d %H:%M:%S", L"%a, %Y, %b %d %I:%M:%S %p", L"%A, %b %d, %Y %H:%M:%S",
    L"%A, %b %d, %Y %I:%M:%S %p", L"%A, %Y, %b %d %H:%M:%S", L"%A, %Y, %b %d %I:%M:%S %p",
    L"%B %d, %Y %H:%M:%S", L"%B %d, %Y %I:%M:%S %p", L"%Y, %B %d %H:%M:%S", L"%Y, %B %d %I:%M:%S %p",
    L"%a, %B %d, %Y %H:%M:%S", L"%a, %B %d, %Y %I:%M:%S %p", L"%a, %Y, %B %d %H:%M:%S",
    L"%a, %Y, %B %d %I:%M:%S %p", L"%A, %B %d, %Y %H:%M:%S", L"%A, %B %d, %Y %I:%M:%S %p",
    L"%A, %Y, %B %d %H:%M:%S", L"%A, %Y, %B %d %I:%M:%S %p",
    L"%d/%m/%Y", L"%m/%d/%Y", L"%Y/%m/%d", L"%b %d, %Y", L"%Y, %b %d", L"%a, %b %d, %Y", L"%a, %Y, %b %d",
    L"%A, %b %d, %Y", L"%A, %Y, %b %d", L"%B %d, %Y", L"%Y, %B %d", L"%a, %B %d, %Y", L"%a, %Y, %B %d",
    L"%A, %B %d, %Y", L"%A, %Y, %B %d",
    L"%H:%M:%S", L"%I:%M:%S %p", L"%d/%m/%Y %H:%M", L"%d/%m/%Y %I:%M %p", L"%m/%d/%Y %H:%M",
    L"%m/%d/%Y %I:%M %p", L"%d/%m %H:%M", L"%d/%m %I:%M %p", L"%m/%d %H:%M", L"%m/%d %I:%M %p",
    L"%d %b %H:%M", L"%d %b %I:%M %p", L"%b %d %H:%M", L"%b %d %I:%M %p",
};

const wchar_t* const g_TimeSpanFormats[REPORTLIST_TIMESPAN_FORMATS] = {
    L"%W:%M:%S", L"%W.%M.%S", L"%H:%M:%S", L"%H.%M.%S", L"%D %H:%M:%S", L"%D %H.%M.%S",
    L"%D - %H:%M:%S", L"%D - %H.%M.%S", L"%M:%S", L"%M.%S", L"%W:%M", L"%W.%M",
};

namespace {

constexpr DWORD kSectionFlags = 0x7006;
constexpr int kGeneralSection = 0;
constexpr int kLinesSection = 1;
constexpr double kNumberSample = 1234567.89;
constexpr long long kTimeSpanSample = 365322;

CQorTime DateTimeSample()
{
    return CQorTime(2016, 7, 20, 15, 35, 55);
}

CQorValueOptionArray* OptionList(const CQorPropertyBag* bag, int id)
{
    CQorProperty* p = bag ? bag->FindProperty(id) : nullptr;
    return p ? dynamic_cast<CQorValueOptionArray*>(p->GetPropValue()) : nullptr;
}

CQorProperty* FindOrCreate(CQorPropertyBag* bag, int id, UINT name, UINT description, CQorValue* value)
{
    if (CQorProperty* p = bag->FindProperty(id)) {
        delete value;
        return p;
    }
    return QorAppendProp(bag, id, QorListString(name), value, QorListString(description));
}

void SetBool(CQorPropertyBag* bag, int id, bool value)
{
    if (CQorProperty* p = bag->FindProperty(id))
        p->SetPropValue(new CQorValueSimple(value));
}

CQorValueOptionArray* DateTimeList(const CString& format, BOOL withDefault)
{
    CArray<COptionPair> options;
    if (withDefault)
        options.Add(COptionPair(L"<Default>", -1));
    const CQorTime sample = DateTimeSample();
    for (int i = 0; i < REPORTLIST_DATETIME_FORMATS; ++i)
        options.Add(COptionPair(sample.Format(g_DateTimeFormats[i]), i));
    auto* list = new CQorValueOptionArray(options);
    list->GetSelectedOption() = 0;
    if (withDefault && format.IsEmpty())
        list->SelectOptionByValue(-1);
    else
        list->SelectOptionByDesc(sample.Format(format), 1);
    return list;
}

void AddLineColour(CQorPropertyBag* bag, int id, UINT name, COLORREF background, COLORREF text)
{
    if (bag->FindProperty(id) == nullptr)
        QorAppendProp(bag, id, QorListString(name), new CQorValueTextDispProp(background, text),
                      QorListString(name + 1));
}

}  // namespace

// --- formats in any bag

int CRTMonitorDataFormatDispProp::GetDisplayPrecision() const
{
    return m_pBag ? m_pBag->GetIntValueDef(REPORTLIST_DISP_PRECISION, 4) : 4;
}

CString CRTMonitorDataFormatDispProp::GetDateTimeAt(int id, const CString* defaultFormat) const
{
    const CQorValueOptionArray* list = OptionList(m_pBag.get(), id);
    if (list != nullptr && list->GetSelectedOption() >= 0 && list->GetSelectedOption() < list->GetNrElements()) {
        const int row = list->GetSelectOptionValue();
        if (row >= 0 && row < REPORTLIST_DATETIME_FORMATS)
            return g_DateTimeFormats[row];
    }
    return defaultFormat ? *defaultFormat : CString(g_DateTimeFormats[0]);
}

CString CRTMonitorDataFormatDispProp::GetDateTimeFormat(const CString* defaultFormat) const
{
    return GetDateTimeAt(REPORTLIST_DISP_DATETIME, defaultFormat);
}

CString CRTMonitorDataFormatDispProp::GetHdrDateTimeFormat(const CString* defaultFormat) const
{
    return GetDateTimeAt(REPORTLIST_DISP_HDRDATETIME, defaultFormat);
}

CString CRTMonitorDataFormatDispProp::GetTimeSpanFormat() const
{
    const CQorValueOptionArray* list = OptionList(m_pBag.get(), REPORTLIST_DISP_TIMESPAN);
    const int row = list ? list->GetSelectedOption() : -1;
    return (row >= 0 && row < REPORTLIST_TIMESPAN_FORMATS) ? g_TimeSpanFormats[row] : g_TimeSpanFormats[0];
}

NUMVAL_DISPLAY_FORMAT CRTMonitorDataFormatDispProp::GetNumbersDisplayFormat() const
{
    const CQorValueOptionArray* list = OptionList(m_pBag.get(), REPORTLIST_DISP_NUMBERS);
    const int row = list ? list->GetSelectedOption() : -1;
    return (row >= 0 && row <= NUMVAL_DISPLAY_LOCALE) ? static_cast<NUMVAL_DISPLAY_FORMAT>(row) : NUMVAL_DISPLAY_PLAIN;
}

BOOL CRTMonitorDataFormatDispProp::GetSplitTimeInterval() const
{
    if (!m_pBag)
        return FALSE;
    CQorProperty* p = m_pBag->FindProperty(REPORTLIST_DISP_SPLITTIME);
    if (p == nullptr)
        return TRUE;
    return p->GetBoolValueDef(false) ? TRUE : FALSE;
}

void CRTMonitorDataFormatDispProp::SetSplitTimeInterval(BOOL split)
{
    if (!m_pBag)
        return;
    FindOrCreate(m_pBag.get(), REPORTLIST_DISP_SPLITTIME, QOR_IDS_SPLIT_TIME, QOR_IDS_SPLIT_TIME_DESC, nullptr)
        ->SetPropValue(new CQorValueSimple(split != FALSE));
}

void CRTMonitorDataFormatDispProp::ValidateDateTime(int id, BOOL withDefault)
{
    CQorProperty* p = m_pBag->FindProperty(id);
    CString format = g_DateTimeFormats[0];
    if (p == nullptr) {
        const bool header = id == REPORTLIST_DISP_HDRDATETIME;
        p = QorAppendProp(m_pBag.get(), id, QorListString(header ? QOR_IDS_HDR_FORMAT : QOR_IDS_DATETIME_FORMAT),
                          nullptr,
                          QorListString(header ? QOR_IDS_HDR_FORMAT_DESC : QOR_IDS_DATETIME_FORMAT_DESC));
    } else if (const auto* list = dynamic_cast<const CQorValueOptionArray*>(p->GetPropValue())) {
        format = g_DateTimeFormats[std::clamp(list->GetSelectedOption(), 0, REPORTLIST_DATETIME_FORMATS - 1)];
    }
    p->SetPropValue(DateTimeList(format, withDefault));
}

void CRTMonitorDataFormatDispProp::ValidateNumbersFormat()
{
    CQorProperty* p = m_pBag->FindProperty(REPORTLIST_DISP_NUMBERS);
    int index = 0;
    if (p == nullptr)
        p = QorAppendProp(m_pBag.get(), REPORTLIST_DISP_NUMBERS, QorListString(QOR_IDS_NUMBERS_FORMAT), nullptr,
                          QorListString(QOR_IDS_NUMBERS_FORMAT_DESC));
    else if (const auto* list = dynamic_cast<const CQorValueOptionArray*>(p->GetPropValue()))
        index = std::clamp(list->GetSelectedOption(), 0, static_cast<int>(NUMVAL_DISPLAY_LOCALE));
    CStringSimpleValueConvertor converter(new CQorValueSimple(kNumberSample, 0));
    converter.SetPrecision(-1);
    CArray<COptionPair> options;
    for (int i = 0; i <= NUMVAL_DISPLAY_LOCALE; ++i) {
        converter.SetNumbersDisplayFormat(static_cast<NUMVAL_DISPLAY_FORMAT>(i));
        options.Add(COptionPair(converter.GetStringValue(), i));
    }
    auto* list = new CQorValueOptionArray(options);
    list->GetSelectedOption() = index;
    p->SetPropValue(list);
}

void CRTMonitorDataFormatDispProp::ValidateTimeSpanFormat()
{
    CQorProperty* p = m_pBag->FindProperty(REPORTLIST_DISP_TIMESPAN);
    int index = 0;
    if (p == nullptr)
        p = QorAppendProp(m_pBag.get(), REPORTLIST_DISP_TIMESPAN, QorListString(QOR_IDS_TIMESPAN_FORMAT), nullptr,
                          QorListString(QOR_IDS_TIMESPAN_FORMAT_DESC));
    else if (const auto* list = dynamic_cast<const CQorValueOptionArray*>(p->GetPropValue()))
        index = std::clamp(list->GetSelectedOption(), 0, REPORTLIST_TIMESPAN_FORMATS - 1);
    CArray<COptionPair> options;
    for (int i = 0; i < REPORTLIST_TIMESPAN_FORMATS; ++i)
        options.Add(COptionPair(CStringSimpleValueConvertor::FormatTimeSpan(kTimeSpanSample, g_TimeSpanFormats[i]), i));
    auto* list = new CQorValueOptionArray(options);
    list->GetSelectedOption() = index;
    p->SetPropValue(list);
}

void CRTMonitorDataFormatDispProp::ValidateDisplayFormat(BOOL timeline)
{
    if (!m_pBag)
        return;
    FindOrCreate(m_pBag.get(), REPORTLIST_DISP_PRECISION, QOR_IDS_FLOAT_PRECISION, QOR_IDS_FLOAT_PRECISION_DESC,
                 new CQorValueSimple(4));
    ValidateNumbersFormat();
    ValidateDateTime(REPORTLIST_DISP_DATETIME, FALSE);
    ValidateTimeSpanFormat();
    if (timeline)
        ValidateDateTime(REPORTLIST_DISP_HDRDATETIME, FALSE);
}

void CRTMonitorDataFormatDispProp::SetDateTimeFormat(const CString& format, BOOL withDefault)
{
    if (!m_pBag)
        return;
    ValidateDateTime(REPORTLIST_DISP_DATETIME, withDefault);
    m_pBag->FindProperty(REPORTLIST_DISP_DATETIME)->SetPropValue(DateTimeList(format, withDefault));
}

CStringDataConvertorProp CRTMonitorDataFormatDispProp::GetDisplayProp() const
{
    CStringDataConvertorProp prop;
    prop.m_nPrecision = GetDisplayPrecision();
    prop.m_strDateTimeFormat = GetDateTimeFormat(nullptr);
    prop.m_strTimeSpanFormat = GetTimeSpanFormat();
    prop.m_eNumbersDisplayFormat = GetNumbersDisplayFormat();
    return prop;
}

void CRTMonitorDataFormatDispProp::SetDisplayProp(const CStringDataConvertorProp& prop, BOOL timeline)
{
    if (!m_pBag)
        return;
    ValidateDisplayFormat(timeline);
    m_pBag->FindProperty(REPORTLIST_DISP_PRECISION)->SetPropValue(new CQorValueSimple(prop.m_nPrecision));
    if (auto* list = OptionList(m_pBag.get(), REPORTLIST_DISP_NUMBERS))
        list->GetSelectedOption() = std::clamp(static_cast<int>(prop.m_eNumbersDisplayFormat), 0, 4);
    m_pBag->FindProperty(REPORTLIST_DISP_DATETIME)->SetPropValue(DateTimeList(prop.m_strDateTimeFormat, FALSE));
    if (auto* list = OptionList(m_pBag.get(), REPORTLIST_DISP_TIMESPAN))
        list->SelectOptionByDesc(CStringSimpleValueConvertor::FormatTimeSpan(kTimeSpanSample, prop.m_strTimeSpanFormat),
                                 1);
}

// --- the display section

CReportListDisplaySection::CReportListDisplaySection() : CReportListDisplaySection(-1, TRUE) {}

CReportListDisplaySection::CReportListDisplaySection(int id, BOOL timeline)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_LIST_DISPLAY, id,
                      QorListString(QOR_IDS_DISPLAY_SETTINGS), nullptr, kSectionFlags)
{
    Validate(timeline);
}

CReportListDisplaySection::~CReportListDisplaySection() = default;

boost::intrusive_ptr<CQorProperty> CReportListDisplaySection::ConstructReportListDisplaySection()
{
    return new CReportListDisplaySection();
}

boost::intrusive_ptr<CReportListDisplaySection> CReportListDisplaySection::GetSettings(BOOL timeline,
                                                                                    CQorPropertyBag* parent) const
{
    CReportListDisplaySectionPtr copy(new CReportListDisplaySection(GetPropertyID(), timeline));
    copy->Clear();
    copy->SetParentSection(parent);
    copy->CopyPropAndSectionsFrom(this);
    copy->Validate(timeline);
    return copy;
}

boost::intrusive_ptr<CQorProperty> CReportListDisplaySection::CloneProperty(CQorPropertyBag* parent) const
{
    CReportListDisplaySectionPtr copy(new CReportListDisplaySection(GetPropertyID(), TRUE));
    copy->Clear();
    copy->SetParentSection(parent);
    copy->CopyPropAndSectionsFrom(this);
    return copy;
}

int CReportListDisplaySection::GetInterfaceCommands(CArray<COptionPair>&)
{
    return FALSE;
}

void CReportListDisplaySection::SetSettings(const CReportListDisplaySection* source, BOOL timeline)
{
    if (source == nullptr || source == this)
        return;
    Clear();
    CopyPropAndSectionsFrom(source);
    Validate(timeline);
}

void CReportListDisplaySection::Validate(BOOL timeline)
{
    CQorPropertyBag* general = FindSubSection(kGeneralSection);
    if (general == nullptr) {
        general = QorAppendSection(this, kGeneralSection, QorListString(QOR_IDS_GENERAL_DISPLAY));
        general->SetFlags(kSectionFlags);
    }
    ValidateGeneralDisplay(general, timeline);
    CQorPropertyBag* lines = FindSubSection(kLinesSection);
    if (lines == nullptr) {
        lines = QorAppendSection(this, kLinesSection, QorListString(QOR_IDS_LINES_DISPLAY));
        lines->SetFlags(kSectionFlags);
    }
    ValidateLinesDisplay(lines);
}

void CReportListDisplaySection::ValidateGeneralDisplay(CQorPropertyBag* bag, BOOL timeline)
{
    if (bag == nullptr)
        return;
    FindOrCreate(bag, REPORTLIST_DISP_GRIDLINES, QOR_IDS_SHOW_GRID, QOR_IDS_SHOW_GRID_DESC, new CQorValueSimple(true));
    CRTMonitorDataFormatDispProp(bag).ValidateDisplayFormat(timeline);
    static const int kAutoIds[] = {REPORTLIST_DISP_SHOW_TOTALS, REPORTLIST_DISP_SHOW_AVERAGE,
                                   REPORTLIST_DISP_SHOW_MINIMUM, REPORTLIST_DISP_SHOW_MAXIMUM};
    static const UINT kAutoNames[] = {QOR_IDS_SHOW_TOTALS, QOR_IDS_SHOW_AVERAGE, QOR_IDS_SHOW_MINIMUM,
                                      QOR_IDS_SHOW_MAXIMUM};
    for (int i = 0; i < 4; ++i) {
        if (timeline)
            bag->RemovePropertyByID(kAutoIds[i]);
        else
            FindOrCreate(bag, kAutoIds[i], kAutoNames[i], kAutoNames[i] + 1, new CQorValueSimple(false));
    }
}

void CReportListDisplaySection::ValidateLinesDisplay(CQorPropertyBag* bag)
{
    if (bag == nullptr)
        return;
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF info = ::GetSysColor(COLOR_INFOBK);
    const COLORREF infoText = ::GetSysColor(COLOR_INFOTEXT);
    AddLineColour(bag, REPORTLIST_LINE_DATA, QOR_IDS_DATA_LINES, window, ::GetSysColor(COLOR_WINDOWTEXT));
    AddLineColour(bag, REPORTLIST_LINE_TITLE, QOR_IDS_TITLE_LINES, RGB(200, 245, 255), RGB(0, 0, 0));
    AddLineColour(bag, REPORTLIST_LINE_SEPARATOR, QOR_IDS_SEPARATOR_LINE, window, window);
    AddLineColour(bag, REPORTLIST_LINE_TOTAL, QOR_IDS_SUM_VALUES, info, infoText);
    AddLineColour(bag, REPORTLIST_LINE_AVERAGE, QOR_IDS_AVERAGE_VALUE, info, infoText);
    AddLineColour(bag, REPORTLIST_LINE_MINIMUM, QOR_IDS_MINIMUM_VALUE, info, infoText);
    AddLineColour(bag, REPORTLIST_LINE_MAXIMUM, QOR_IDS_MAXIMUM_VALUE, info, infoText);
    AddLineColour(bag, REPORTLIST_DISP_SELECTED, QOR_IDS_SELECTED_LINES, ::GetSysColor(COLOR_HIGHLIGHT),
                  ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    if (bag->FindProperty(REPORTLIST_DISP_TITLE_COLUMNS) == nullptr)
        QorAppendProp(bag, REPORTLIST_DISP_TITLE_COLUMNS, QorListString(QOR_IDS_TITLE_COLUMNS),
                      new CQorValueTextDispProp(window, ::GetSysColor(COLOR_HIGHLIGHT)),
                      QorListString(QOR_IDS_TITLE_COLUMNS_DESC));
}

boost::intrusive_ptr<CQorValueTextDispProp> CReportListDisplaySection::InternalGetDispProperties(int id) const
{
    const CQorPropertyBag* lines = FindSubSection(kLinesSection);
    const CQorProperty* p = lines ? lines->FindProperty(id) : nullptr;
    return p ? dynamic_cast<CQorValueTextDispProp*>(p->GetPropValue()) : nullptr;
}

boost::intrusive_ptr<CQorValueTextDispProp> CReportListDisplaySection::GetDispProperties(
    REPORTLIST_LINE_TYPE line, REPORTLIST_COLUMN_TYPE column) const
{
    const bool titleColumn = column == REPORTLIST_COLUMN_TITLE || column == REPORTLIST_COLUMN_TITLE2;
    return InternalGetDispProperties(line == REPORTLIST_LINE_DATA && titleColumn ? REPORTLIST_DISP_TITLE_COLUMNS
                                                                                 : static_cast<int>(line));
}

CTextDispProp CReportListDisplaySection::GetDispProp(REPORTLIST_LINE_TYPE line, REPORTLIST_COLUMN_TYPE column) const
{
    auto value = GetDispProperties(line, column);
    return value ? value->GetDispProp() : CTextDispProp();
}

boost::intrusive_ptr<CQorValueTextDispProp> CReportListDisplaySection::GetSelectedDispProperties() const
{
    return InternalGetDispProperties(REPORTLIST_DISP_SELECTED);
}

CTextDispProp CReportListDisplaySection::GetSelectedDispInfo() const
{
    auto value = GetSelectedDispProperties();
    return value ? value->GetDispProp() : CTextDispProp();
}

DWORD CReportListDisplaySection::GetAutoOpFlags() const
{
    const CQorPropertyBag* general = FindSubSection(kGeneralSection);
    if (general == nullptr)
        return 0;
    DWORD flags = 0;
    if (general->GetBoolValueDef(REPORTLIST_DISP_SHOW_MINIMUM, false))
        flags |= REPORTLIST_AUTO_MINIMUM;
    if (general->GetBoolValueDef(REPORTLIST_DISP_SHOW_MAXIMUM, false))
        flags |= REPORTLIST_AUTO_MAXIMUM;
    if (general->GetBoolValueDef(REPORTLIST_DISP_SHOW_TOTALS, false))
        flags |= REPORTLIST_AUTO_TOTAL;
    if (general->GetBoolValueDef(REPORTLIST_DISP_SHOW_AVERAGE, false))
        flags |= REPORTLIST_AUTO_AVERAGE;
    return flags;
}

void CReportListDisplaySection::SetAutoOpFlags(DWORD flags, BOOL timeline)
{
    Validate(timeline);
    CQorPropertyBag* general = FindSubSection(kGeneralSection);
    SetBool(general, REPORTLIST_DISP_SHOW_MINIMUM, (flags & REPORTLIST_AUTO_MINIMUM) != 0);
    SetBool(general, REPORTLIST_DISP_SHOW_MAXIMUM, (flags & REPORTLIST_AUTO_MAXIMUM) != 0);
    SetBool(general, REPORTLIST_DISP_SHOW_TOTALS, (flags & REPORTLIST_AUTO_TOTAL) != 0);
    SetBool(general, REPORTLIST_DISP_SHOW_AVERAGE, (flags & REPORTLIST_AUTO_AVERAGE) != 0);
}

BOOL CReportListDisplaySection::HasGridLines() const
{
    const CQorPropertyBag* general = FindSubSection(kGeneralSection);
    return (general == nullptr || general->GetBoolValueDef(REPORTLIST_DISP_GRIDLINES, true)) ? TRUE : FALSE;
}

void CReportListDisplaySection::SetHasGridLines(BOOL set)
{
    CQorPropertyBag* general = FindSubSection(kGeneralSection);
    if (general == nullptr)
        return;
    FindOrCreate(general, REPORTLIST_DISP_GRIDLINES, QOR_IDS_SHOW_GRID, QOR_IDS_SHOW_GRID_DESC, nullptr)
        ->SetPropValue(new CQorValueSimple(set != FALSE));
}

CRTMonitorDataFormatDispProp CReportListDisplaySection::GeneralFormats() const
{
    return CRTMonitorDataFormatDispProp(FindSubSection(kGeneralSection));
}

int CReportListDisplaySection::GetDisplayPrecision() const
{
    return GeneralFormats().GetDisplayPrecision();
}

CString CReportListDisplaySection::GetDateTimeFormat() const
{
    return GeneralFormats().GetDateTimeFormat(nullptr);
}

CString CReportListDisplaySection::GetHdrDateTimeFormat() const
{
    return GeneralFormats().GetHdrDateTimeFormat(nullptr);
}

CString CReportListDisplaySection::GetTimeSpanFormat() const
{
    return GeneralFormats().GetTimeSpanFormat();
}

NUMVAL_DISPLAY_FORMAT CReportListDisplaySection::GetNumbersDisplayFormat() const
{
    return GeneralFormats().GetNumbersDisplayFormat();
}

CStringDataConvertorProp CReportListDisplaySection::GetDisplayProp() const
{
    return GeneralFormats().GetDisplayProp();
}
