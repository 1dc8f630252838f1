#pragma once
// CQorValueIDName (type 0xB, "ID and Name"): the numeric id of an entity with
// its display name. As a number it is the id, as text the name. Two values
// are equal when id and name (case-sensitive) are; they have no order.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"
#include "platform/cstring.h"

class CQorValueIDName : public CQorValue
{
public:
    explicit CQorValueIDName(int id = -1, const CString& name = CString());
    CQorValueIDName(const CQorValueIDName& other);
    CQorValueIDName& operator=(const CQorValueIDName& other);
    ~CQorValueIDName() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueIDName();
    static BYTE GetCurrentSerializeVersion() { return 0; }

    int GetID() const { return m_nID; }
    void SetID(int id) { m_nID = id; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

    // --- the value interface
    CQorValueIDName* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;
    BYTE GetBYTEValue() const override;
    char GetCharValue() const override;
    WORD GetWORDValue() const override;
    short GetShortValue() const override;
    DWORD GetDWORDValue() const override;
    int GetIntValue() const override;
    std::int64_t GetInt64Value() const override;
    std::uint64_t GetUInt64Value() const override;
    // The name.
    CString GetStringValueW() const override;
    CQorTime GetTimeValue() const override;
    bool GetBoolValue() const override;
    double GetDoubleValue() const override;
    CTimeSpan GetTimeSpanValue() const override;
    // Casts to the simple types; compares with its own kind and the simple
    // types.
    int SupportCastOperator(const CQorValueType& t) const override;
    int SupportEqualityOpertors(const CQorValueType& t) const override;
    int SupportRelationalOperators(const CQorValueType& t) const override;
    int IsEqualValue(const CQorValue& other) const override;
    // No order: always 0.
    int IsLessThanValue(const CQorValue& other) const override;
    int IsLessThanOrEqualValue(const CQorValue& other) const override;
    int IsGreaterThanValue(const CQorValue& other) const override;
    int IsGreaterThanOrEqualValue(const CQorValue& other) const override;

protected:
    CQorError Serialize0(CArchive& ar);

private:
    CString m_strName;
    int m_nID;
};
