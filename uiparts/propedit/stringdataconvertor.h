#pragma once
// Converters between a typed value and its text, used by every place of the
// user interface that shows a value or reads one back from what the user
// typed: value editors, the property-bag tree, value combos, report lists and
// chart scales.
//
// A converter holds one value and the display properties (precision, number
// display format, date-and-time and time-span formats). Reading refuses text
// that is not a number of the value's kind (and numbers outside the kind's
// range) and leaves the value as it was; nothing here raises.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvaluetype.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// How numbers are written and read.
//   0 plain; 1 decimal comma; 2 "," groups, "." decimal point;
//   3 "." groups, "," decimal point; 4 the locale's decimal separator.
// Any other value behaves as 0.
enum NUMVAL_DISPLAY_FORMAT : int {
    NUMVAL_DISPLAY_PLAIN = 0,
    NUMVAL_DISPLAY_DECIMAL_COMMA = 1,
    NUMVAL_DISPLAY_GROUP_COMMA = 2,
    NUMVAL_DISPLAY_GROUP_DOT = 3,
    NUMVAL_DISPLAY_LOCALE = 4,
};

struct CStringDataConvertorProp {
    int m_nPrecision = 4;
    CString m_strDateTimeFormat = L"%#c";
    CString m_strTimeSpanFormat = L"%W:%M:%S";
    NUMVAL_DISPLAY_FORMAT m_eNumbersDisplayFormat = NUMVAL_DISPLAY_PLAIN;
};

class CStringDataConvertor : public CReferenceCount
{
public:
    CStringDataConvertor();
    CStringDataConvertor(const CStringDataConvertor& other);
    CStringDataConvertor& operator=(const CStringDataConvertor& other);
    ~CStringDataConvertor() override;

    virtual int GetValueType();
    // Keeps a reference to value; the base keeps nothing and answers FALSE.
    virtual BOOL SetValue(const boost::intrusive_ptr<CQorValue>& value);
    virtual boost::intrusive_ptr<CQorValue> GetValue() const;
    virtual BOOL Validate();
    virtual CString GetStringValue() = 0;
    virtual BOOL SetStringValue(const CString& text) = 0;
    // Narrow text is widened through the ANSI code page.
    virtual BOOL SetStringValue(const CStringA& text) = 0;

    // Precision below 1 gives 0 and the number format "%f".
    void SetPrecision(int precision);
    int GetPrecision() const { return m_nPrecision; }
    const CString& GetNumberFormat() const { return m_strNumberFormat; }
    void SetDateTimeFormat(const CString& format) { m_strDateTimeFormat = format; }
    const CString& GetDateTimeFormat() const { return m_strDateTimeFormat; }
    void SetTimeSpanFormat(const CString& format) { m_strTimeSpanFormat = format; }
    CString GetTimeSpanFormat() const { return m_strTimeSpanFormat; }
    void SetNumbersDisplayFormat(NUMVAL_DISPLAY_FORMAT format) { m_eNumbersDisplayFormat = format; }
    NUMVAL_DISPLAY_FORMAT GetNumbersDisplayFormat() const { return m_eNumbersDisplayFormat; }
    void SetDisplayProp(const CStringDataConvertorProp& prop);
    void GetDisplayProp(CStringDataConvertorProp& prop) const;
    void SetDataConvertType(const CQorValueType& type) { m_dataConvertType = type; }
    CQorValueType GetDataConvertType() const { return m_dataConvertType; }

    // Converts another value with these settings; the held value is put
    // back afterwards.
    CString GetStringValue(const boost::intrusive_ptr<CQorValue>& value);
    BOOL SetStringValue(const boost::intrusive_ptr<CQorValue>& value, const CString& text);
    // c's own conversion; empty text or FALSE for a null converter.
    static CString GetStringValue(CStringDataConvertor* c);
    static BOOL SetStringValue(CStringDataConvertor* c, const CString& text);

protected:
    CString m_strNumberFormat;
    int m_nPrecision;
    CString m_strDateTimeFormat;
    CString m_strTimeSpanFormat;
    NUMVAL_DISPLAY_FORMAT m_eNumbersDisplayFormat;
    CQorValueType m_dataConvertType;
};

using CStringDataConvertorPtr = boost::intrusive_ptr<CStringDataConvertor>;

// The converter of the simple values (and, through the value's own text
// conversion, of any other value).
class CStringSimpleValueConvertor : public CStringDataConvertor
{
public:
    explicit CStringSimpleValueConvertor(CQorValue* value = nullptr);
    CStringSimpleValueConvertor(const CStringSimpleValueConvertor& other);
    CStringSimpleValueConvertor& operator=(const CStringSimpleValueConvertor& other);
    ~CStringSimpleValueConvertor() override;

    using CStringDataConvertor::GetStringValue;
    using CStringDataConvertor::SetStringValue;

    int GetValueType() override;
    BOOL SetValue(const boost::intrusive_ptr<CQorValue>& value) override;
    boost::intrusive_ptr<CQorValue> GetValue() const override;
    BOOL Validate() override;
    CString GetStringValue() override;
    BOOL SetStringValue(const CString& text) override;
    BOOL SetStringValue(const CStringA& text) override;

    // The decimal separator format 4 uses (the user's locale).
    const CString& GetLocaleDecimalSeparator() const { return m_strLocaleDecimal; }
    void SetLocaleDecimalSeparator(const CString& separator) { m_strLocaleDecimal = separator; }

    // Text helpers shared with the other formatters of numbers.
    // Inserts sep before every third digit from the right of the integer
    // part that ends at `end` (a leading minus sign is not a digit).
    static void GroupDigits(CString& text, int end, wchar_t sep);
    // Applies the display format to a real number written with ".".
    static void ApplyRealFormat(CString& text, NUMVAL_DISPLAY_FORMAT format, const CString& localeDecimal);
    // Turns typed text back into the "." form by the display format.
    static CString NormaliseNumberText(const CString& text, NUMVAL_DISPLAY_FORMAT format,
                                       const CString& localeDecimal);
    // The span written by the time-span format (%W %D %H %M %S, '#' for no
    // padding, %%). An unknown code is copied as it stands.
    static CString FormatTimeSpan(long long seconds, const CString& format);

protected:
    CString FormatSimple(const CQorValue& value, int subType);
    BOOL ParseSimple(CQorValue& value, int subType, const CString& text);

    CString m_strText;
    CString m_strLocaleDecimal;
    boost::intrusive_ptr<CQorValue> m_value;
};

// Strict readers of typed text: the whole text (spaces around it allowed)
// must be the number; FALSE otherwise and out is left alone.
BOOL QorParseInt64Text(const CString& text, long long& out);
BOOL QorParseUInt64Text(const CString& text, unsigned long long& out);
BOOL QorParseDoubleText(const CString& text, double& out);
// A date and time as users type it: "2024-03-05 14:30[:15]", "3/5/2024
// 2:30 PM", "5.3.2024 14:30", or the long form "Tuesday, March 5, 2024
// 14:30:15". The time part is optional (midnight). FALSE for anything else
// and for fields out of their range.
BOOL QorParseDateTimeText(const CString& text, int& year, int& month, int& day, int& hour, int& minute,
                          int& second);

// What a caller hands to a value editor when it is created.
struct CEditValueBaseOptions {
    // Main control grows and shrinks with the editor.
    static constexpr DWORD FLAG_STRETCH = 0x1;
    // A drop-down list opens as soon as the editor is shown.
    static constexpr DWORD FLAG_DROP_ON_SHOW = 0x2;

    boost::intrusive_ptr<CStringDataConvertor> m_pDisplayConvertor;
    int m_nControlsGap = -1;
    int m_nMiddleSize = -1;
    DWORD m_dwFlags = 0;
};
