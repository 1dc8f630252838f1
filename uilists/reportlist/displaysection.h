#pragma once
// The display settings of a report list: a self-repairing property-bag
// section (grid lines, automatic lines, number/date-time/time-span formats and
// the colours of each kind of line) that the bag editor can show and that is
// saved with the list's other settings.
#include "corevalues/values/qorpropertybag.h"
#include "uilists/reportlist/reportdefs.h"
#include "uiparts/propedit/stringdataconvertor.h"
#include "uiparts/propedit/uivaluetypes.h"

inline constexpr int QOR_PROPERTY_TYPE_LIST_DISPLAY = 1000;

inline constexpr int REPORTLIST_DISP_GRIDLINES = 105;
inline constexpr int REPORTLIST_DISP_PRECISION = 106;
inline constexpr int REPORTLIST_DISP_DATETIME = 107;
inline constexpr int REPORTLIST_DISP_NUMBERS = 108;
inline constexpr int REPORTLIST_DISP_TIMESPAN = 109;
inline constexpr int REPORTLIST_DISP_SPLITTIME = 110;
inline constexpr int REPORTLIST_DISP_HDRDATETIME = 111;
inline constexpr int REPORTLIST_DISP_SHOW_MINIMUM = 101;
inline constexpr int REPORTLIST_DISP_SHOW_MAXIMUM = 102;
inline constexpr int REPORTLIST_DISP_SHOW_TOTALS = 103;
inline constexpr int REPORTLIST_DISP_SHOW_AVERAGE = 104;
inline constexpr int REPORTLIST_DISP_SELECTED = 100;
inline constexpr int REPORTLIST_DISP_TITLE_COLUMNS = 106;

inline constexpr int REPORTLIST_DATETIME_FORMATS = 60;
inline constexpr int REPORTLIST_TIMESPAN_FORMATS = 12;
extern const wchar_t* const g_DateTimeFormats[REPORTLIST_DATETIME_FORMATS];
extern const wchar_t* const g_TimeSpanFormats[REPORTLIST_TIMESPAN_FORMATS];

// Reads and writes the format properties (106-111) of any bag.
class CRTMonitorDataFormatDispProp
{
public:
    explicit CRTMonitorDataFormatDispProp(const CQorPropertyBagPtr& bag) : m_pBag(bag) {}

    void ValidateDisplayFormat(BOOL timeline);
    int GetDisplayPrecision() const;
    CString GetDateTimeFormat(const CString* defaultFormat) const;
    CString GetHdrDateTimeFormat(const CString* defaultFormat) const;
    void SetDateTimeFormat(const CString& format, BOOL withDefault);
    CString GetTimeSpanFormat() const;
    NUMVAL_DISPLAY_FORMAT GetNumbersDisplayFormat() const;
    BOOL GetSplitTimeInterval() const;
    void SetSplitTimeInterval(BOOL split);
    CStringDataConvertorProp GetDisplayProp() const;
    void SetDisplayProp(const CStringDataConvertorProp& prop, BOOL timeline);

protected:
    void ValidateDateTime(int id, BOOL withDefault);
    void ValidateTimeSpanFormat();
    void ValidateNumbersFormat();
    CString GetDateTimeAt(int id, const CString* defaultFormat) const;

    CQorPropertyBagPtr m_pBag;
};

class CReportListDisplaySection : public CQorPropertyBag
{
public:
    CReportListDisplaySection();
    CReportListDisplaySection(int id, BOOL timeline);
    ~CReportListDisplaySection() override;

    static boost::intrusive_ptr<CQorProperty> ConstructReportListDisplaySection();

    boost::intrusive_ptr<CReportListDisplaySection> GetSettings(BOOL timeline, CQorPropertyBag* parent) const;
    void SetSettings(const CReportListDisplaySection* source, BOOL timeline);
    boost::intrusive_ptr<CQorValueTextDispProp> GetDispProperties(REPORTLIST_LINE_TYPE line,
                                                                  REPORTLIST_COLUMN_TYPE column) const;
    CTextDispProp GetDispProp(REPORTLIST_LINE_TYPE line, REPORTLIST_COLUMN_TYPE column) const;
    boost::intrusive_ptr<CQorValueTextDispProp> GetSelectedDispProperties() const;
    CTextDispProp GetSelectedDispInfo() const;
    DWORD GetAutoOpFlags() const;
    void SetAutoOpFlags(DWORD flags, BOOL timeline);
    BOOL HasGridLines() const;
    void SetHasGridLines(BOOL set);
    int GetDisplayPrecision() const;
    CString GetDateTimeFormat() const;
    CString GetHdrDateTimeFormat() const;
    CString GetTimeSpanFormat() const;
    NUMVAL_DISPLAY_FORMAT GetNumbersDisplayFormat() const;
    CStringDataConvertorProp GetDisplayProp() const;

    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;
    int GetInterfaceCommands(CArray<COptionPair>& commands) override;

protected:
    void Validate(BOOL timeline);
    void ValidateGeneralDisplay(CQorPropertyBag* bag, BOOL timeline);
    void ValidateLinesDisplay(CQorPropertyBag* bag);
    boost::intrusive_ptr<CQorValueTextDispProp> InternalGetDispProperties(int id) const;
    CRTMonitorDataFormatDispProp GeneralFormats() const;
};

using CReportListDisplaySectionPtr = boost::intrusive_ptr<CReportListDisplaySection>;
