#pragma once
// Values that hold other values:
//  - CQorValueComposite (type 7): an ordered list of named elements (value,
//    name, description, flags), a record built at run time;
//  - CQorValueValuesPtrArray (type 0x8034, "Values Array"): an ordered list
//    of values of any kinds, addressed through the array operations.
//
// Both read their elements through the type registry, one nesting level per
// value (the registry limits the depth). A body carries no length, so
// reading stops at the first element that fails and that element's result is
// the result; writing stops at the first element that fails likewise.
// A missing element value is stored as the null value (type 0).
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"
#include "platform/collections.h"
#include "platform/cstring.h"

struct CQorValueCompositeElem {
    CQorValueCompositeElem() = default;
    CQorValueCompositeElem(const boost::intrusive_ptr<CQorValue>& value, const CString& name,
                           const CString& description, DWORD flags = 0)
        : m_value(value), m_name(name), m_description(description), m_flags(flags)
    {
    }

    // Shared with whoever else holds it; may be empty.
    boost::intrusive_ptr<CQorValue> m_value;
    CString m_name;
    CString m_description;
    // Owned by the users of the composite; never stored.
    DWORD m_flags = 0;
};

class CQorValueComposite : public CQorValue
{
public:
    CQorValueComposite();
    // The same elements, sharing their value objects.
    CQorValueComposite(const CQorValueComposite& other);
    CQorValueComposite& operator=(const CQorValueComposite& other);
    ~CQorValueComposite() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueComposite();
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // --- the value interface
    // A new composite whose elements hold clones of these values.
    CQorValue* Clone() const override;
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    int IsComposite() const override { return 1; }
    int SupportAddOperators(const CQorValueType& t) const override;
    int SupportSubOperators(const CQorValueType& t) const override;
    int SupportMulDivOperators(const CQorValueType& t) const override;
    int SupportIncDecOperators() const override;
    int SupportSignOperators() const override;
    int SupportEqualityOpertors(const CQorValueType& t) const override;
    int SupportLogicalOperators(const CQorValueType& t) const override;
    int SupportLogicalNOTOperator() const override;
    int SupportBitwiseOperators(const CQorValueType& t) const override;
    int SupportBitwiseNOTOperator() const override;
    int SupportShiftOperators(const CQorValueType& t) const override;
    // A composite takes no arithmetic: 0.
    int AddValue(const CQorValue& other) override;
    int IsEqualValue(const CQorValue& other) const override;

    // --- elements
    // Appends an element sharing value (may be null); returns its index.
    int AddValue(CQorValue* value, const wchar_t* name, const wchar_t* description);
    int GetNrValues() const;
    // The element's value itself (not a copy); empty when out of range.
    boost::intrusive_ptr<CQorValue> GetValue(int index) const;
    // The first element with that name (case-sensitive).
    boost::intrusive_ptr<CQorValue> GetValue(const CString& name) const;
    void SetValue(int index, boost::intrusive_ptr<CQorValue> value);
    // Every element of that name gets value; nothing is added.
    void SetValue(const CString& name, boost::intrusive_ptr<CQorValue> value);
    using CQorValue::SetValue;
    CString GetValueName(int index) const;
    CString GetValueDesc(int index) const;
    DWORD GetValueFlags(int index) const;
    int IsValueFlagSet(int index, DWORD mask) const;
    void SetValueFlags(int index, DWORD flags);
    void ResetValueFlags(int index, DWORD mask);

protected:
    // For derived record kinds (log settings): an empty composite of type.
    explicit CQorValueComposite(const CQorValueType& type);
    // Replaces the elements by clones of other's (values cloned).
    void CloneElementsFrom(const CQorValueComposite& other);
    CQorError Serialize0(CArchive& ar);

    // 1 when every element value answers query with 1 (an empty composite
    // answers 1, an element without a value 0).
    template <class Query>
    int AllElementsSupport(Query&& query) const;

    CArray<CQorValueCompositeElem> m_elements;
};

class CQorValueValuesPtrArray : public CQorValue
{
public:
    CQorValueValuesPtrArray();
    // The values of list, shared (not cloned).
    explicit CQorValueValuesPtrArray(const CArray<boost::intrusive_ptr<CQorValue>>& list);
    // Deep: every slot is cloned.
    CQorValueValuesPtrArray(const CQorValueValuesPtrArray& other);
    CQorValueValuesPtrArray& operator=(const CQorValueValuesPtrArray& other);
    ~CQorValueValuesPtrArray() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueValuesPtrArray();
    static BYTE GetCurrentSerializeVersion() { return 0; }

    CQorValue* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;
    int GetNrElements() const override;
    // New slots hold QOR_VALUE_NULL.
    int SetNrElements(int n) override;
    // The slot receives a clone of value.
    int SetElementAt(int index, const CQorValue& value) override;
    // The slot's value itself (shared); empty when out of range.
    boost::intrusive_ptr<CQorValue> GetElementAt(int index) const override;

protected:
    CQorError Serialize0(CArchive& ar);

private:
    void CopySlotsFrom(const CQorValueValuesPtrArray& other);

    CArray<boost::intrusive_ptr<CQorValue>> m_values;
};
