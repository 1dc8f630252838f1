#pragma once
// Two companions of the value converters: the converter of id-and-name
// values (shown by the value's own text, never edited through text) and a
// ready-made formatter of plain numbers for lists, scales and charts.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvaluesimple.h"
#include "uiparts/propedit/stringdataconvertor.h"

class CStringIDNameValueConvertor : public CStringDataConvertor
{
public:
    explicit CStringIDNameValueConvertor(CQorValue* value = nullptr);
    CStringIDNameValueConvertor(const CStringIDNameValueConvertor& other);
    CStringIDNameValueConvertor(CStringIDNameValueConvertor&& other) noexcept;
    CStringIDNameValueConvertor& operator=(const CStringIDNameValueConvertor& other);
    CStringIDNameValueConvertor& operator=(CStringIDNameValueConvertor&& other) noexcept;
    ~CStringIDNameValueConvertor() override;

    using CStringDataConvertor::GetStringValue;
    using CStringDataConvertor::SetStringValue;

    BOOL SetValue(const boost::intrusive_ptr<CQorValue>& value) override;
    CString GetStringValue() override;
    // Accepted and ignored: the value is chosen, not typed.
    BOOL SetStringValue(const CString& text) override;
    BOOL SetStringValue(const CStringA& text) override;

private:
    boost::intrusive_ptr<CQorValue> m_value;
};

// Writes plain numbers with one set of display properties: by default two
// decimals with "," groups. Copies share the converter and the value.
class CNumericValueToString : public CReferenceCount
{
public:
    CNumericValueToString();
    CNumericValueToString(const CNumericValueToString& other);
    CNumericValueToString& operator=(const CNumericValueToString& other);
    ~CNumericValueToString() override;

    CString GetString(double x) const;
    void SetConvertType(const CQorValueType& type);
    void SetDisplayProp(const CStringDataConvertorProp& prop);
    void SetNumbersDisplayFormat(NUMVAL_DISPLAY_FORMAT format);
    void SetPrecision(int precision);

private:
    boost::intrusive_ptr<CStringSimpleValueConvertor> m_convertor;
    boost::intrusive_ptr<CQorValueSimple> m_value;
};
