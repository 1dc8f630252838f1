#pragma once
// Value kinds of the user interface, kept in the settings bags of report
// lists, alarm rules and monitor charts: cell colours (3000), a handle that
// moves a property within its section (3001), a plain colour (3002) and one
// plotted chart parameter (3003).
//
// Stored form after the value's type id: BYTE 0 (the base value's version),
// BYTE 0 (the kind's version), then the body:
//   3000: DWORD background, DWORD text colour (10 bytes in all)
//   3001: nothing (2 bytes; the property is not stored)
//   3002: DWORD colour (6 bytes)
//   3003: name and caption (archive strings), double scale, DWORD colour
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorvalue.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

using COLORREF = DWORD;

inline constexpr int QOR_TYPEID_TEXT_DISP_PROP = 3000;
inline constexpr int QOR_TYPEID_REARRANGE_PROP = 3001;
inline constexpr int QOR_TYPEID_COLOR_VALUE = 3002;
inline constexpr int QOR_TYPEID_CHART_PARAMETER = 3003;

class CQorValueConstructor;

class CTextDispProp
{
public:
    CTextDispProp() = default;
    CTextDispProp(COLORREF background, COLORREF text) : m_crBackground(background), m_crText(text) {}

    // The background made brighter (more saturated) or darker, for
    // alternating rows and selections.
    COLORREF GetBkColorLight() const;
    COLORREF GetBkColorDark() const;

    COLORREF m_crBackground = 0xFFFFFF;
    COLORREF m_crText = 0;
};

class CQorValueTextDispProp : public CQorValue
{
public:
    CQorValueTextDispProp();
    explicit CQorValueTextDispProp(const CTextDispProp& prop);
    CQorValueTextDispProp(COLORREF background, COLORREF text);
    CQorValueTextDispProp(const CQorValueTextDispProp& other);
    CQorValueTextDispProp& operator=(const CQorValueTextDispProp& other);
    ~CQorValueTextDispProp() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueTextDispProp();
    static int GetCurrentSerializeVersion() { return 0; }

    CTextDispProp GetDispProp() const { return CTextDispProp(m_crBackground, m_crText); }
    void SetDispProp(const CTextDispProp& prop);

    CQorValue* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;

private:
    COLORREF m_crBackground;
    COLORREF m_crText;
};

class CQorValueRearrangeProp : public CQorValue
{
public:
    explicit CQorValueRearrangeProp(const boost::intrusive_ptr<CQorProperty>& property);
    CQorValueRearrangeProp(const CQorValueRearrangeProp& other);
    CQorValueRearrangeProp& operator=(const CQorValueRearrangeProp& other);
    ~CQorValueRearrangeProp() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueRearrangeProp();
    static int GetCurrentSerializeVersion() { return 0; }

    // The property the user may move; may be null. Copies share it.
    CQorProperty* GetProperty() const { return m_property.get(); }

    CQorValue* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;

private:
    boost::intrusive_ptr<CQorProperty> m_property;
};

class CQorValueColor : public CQorValue
{
public:
    CQorValueColor();
    explicit CQorValueColor(COLORREF color);
    CQorValueColor(const CQorValueColor& other);
    CQorValueColor& operator=(const CQorValueColor& other);
    ~CQorValueColor() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueColor();
    static int GetCurrentSerializeVersion() { return 0; }

    COLORREF GetColorValue() const { return m_color; }
    void SetColorValue(COLORREF color) { m_color = color; }

    CQorValue* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;
    DWORD GetDWORDValue() const override;
    int GetIntValue() const override;
    // "red:green:blue" in decimal.
    CString GetStringValueW() const override;
    CStringA GetStringValueA() const override;
    double GetDoubleValue() const override;
    // Whether a value of that type reads as a DWORD.
    int SupportAssignValue(const CQorValueType& t) const override;
    int SupportCastOperator(const CQorValueType& t) const override;
    int SetValue(const CQorValue& other) override;
    using CQorValue::SetValue;

private:
    COLORREF m_color;
};

class CChartParameterInfo
{
public:
    CChartParameterInfo() = default;
    CChartParameterInfo(const CString& name, COLORREF color, double scale)
        : m_strName(name), m_dScale(scale), m_crColor(color)
    {
    }

    CString m_strName = L"No Parameter";
    // Shown instead of the name when not empty.
    CString m_strCaption;
    double m_dScale = 1.0;
    COLORREF m_crColor = 0x808000;
};

class CQorValueChartParameter : public CQorValue
{
public:
    CQorValueChartParameter();
    explicit CQorValueChartParameter(const CChartParameterInfo& info);
    CQorValueChartParameter(const CQorValueChartParameter& other);
    CQorValueChartParameter& operator=(const CQorValueChartParameter& other);
    ~CQorValueChartParameter() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueChartParameter();
    static int GetCurrentSerializeVersion() { return 0; }

    CChartParameterInfo GetChartParamInfo() const { return m_info; }
    void SetChartParamInfo(const CChartParameterInfo& info) { m_info = info; }

    CQorValue* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;

private:
    CChartParameterInfo m_info;
};

// Registers 3000 "Text Display", 3001 "Rearrange", 3002 "Color Value" and
// 3003 "Chart Parameter" (the library does it when it loads).
void QorRegisterUIValueTypes(CQorValueConstructor& registry);
