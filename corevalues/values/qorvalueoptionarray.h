#pragma once
// Choices as values:
//  - COptionPair: a description shown to the user and the number it stands
//    for (also used on its own in command and user-interface lists);
//  - CQorValueOptionPair (type 3, "OptionPair"): one pair as a value;
//  - CQorValueOptionArray (type 0x8033, "Option Array"): the choices of a
//    setting with one selected index (any index outside the options means
//    no selection).
//
// Two option pairs are equal when description and number are; two option
// arrays are equal only when their options have the same
// descriptions and numbers, in the same order, and the same selected index,
// so that saving only what differs never drops an edit.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class COptionPair
{
public:
    // Empty description, value 0x7FFFFFFF: what arrays of pairs make for new
    // entries.
    COptionPair() : m_nValue(0x7FFFFFFF) {}
    COptionPair(const CString& description, int value) : m_strDescription(description), m_nValue(value) {}
    COptionPair(const COptionPair&) = default;
    COptionPair& operator=(const COptionPair&) = default;
    virtual ~COptionPair() = default;

    // 1 when this description sorts after the other's, case ignored.
    int operator>(const COptionPair& other) const;
    // Same description (case-sensitive) and same value.
    bool IsSameOption(const COptionPair& other) const
    {
        return m_nValue == other.m_nValue && m_strDescription == other.m_strDescription;
    }

    const CString& GetDescription() const { return m_strDescription; }
    int GetValue() const { return m_nValue; }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // BYTE 0, INT32 value, description.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    CString m_strDescription;
    int m_nValue;
};

class CQorValueOptionPair : public CQorValue
{
public:
    CQorValueOptionPair();
    explicit CQorValueOptionPair(const COptionPair& pair);
    CQorValueOptionPair(const CQorValueOptionPair& other);
    CQorValueOptionPair& operator=(const CQorValueOptionPair& other);
    ~CQorValueOptionPair() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueOptionPair();
    static BYTE GetCurrentSerializeVersion() { return 1; }

    COptionPair GetOptionPair() const { return m_pair; }
    void SetOptionPair(const COptionPair& pair);

    CQorValue* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;
    // "description:value"
    CString GetStringValueW() const override;
    // Same description (case-sensitive) and value: an edited pair differs.
    int IsEqualValue(const CQorValue& other) const override;

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

private:
    COptionPair m_pair;
};

class CQorValueOptionArray : public CQorValue
{
public:
    CQorValueOptionArray();
    explicit CQorValueOptionArray(const CArray<COptionPair>& options);
    // One option per text; its value is its index.
    explicit CQorValueOptionArray(const CStringArray& descriptions);
    CQorValueOptionArray(const CQorValueOptionArray& other);
    CQorValueOptionArray& operator=(const CQorValueOptionArray& other);
    ~CQorValueOptionArray() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueOptionArray();
    static BYTE GetCurrentSerializeVersion() { return 1; }

    // The options and the selection themselves, for editing in place.
    CArray<COptionPair>& GetOptionArray() { return m_options; }
    const CArray<COptionPair>& GetOptionArray() const { return m_options; }
    int& GetSelectedOption() { return m_nSelected; }
    int GetSelectedOption() const { return m_nSelected; }

    // Selects the first option with that value; 0 (selection kept) when none.
    int SelectOptionByValue(int value);
    // exact != 0: the first description equal to text; else the first that
    // contains it (both case-sensitive). 0 (selection kept) when none.
    int SelectOptionByDesc(const CString& text, int exact);
    // 0 / the empty text without a selection.
    int GetSelectOptionValue() const;
    CString GetSelectOptionDesc() const;

    // --- the value interface
    CQorValue* Clone() const override;
    // Removes the options; the selection becomes 0x7FFFFFFF (none).
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    int GetNrElements() const override;
    // New options are default pairs; the selection is not touched. A
    // negative count fails.
    int SetNrElements(int n) override;
    // value must be an option pair (type 3).
    int SetElementAt(int index, const CQorValue& value) override;
    // A new option pair holding a copy; empty when out of range.
    boost::intrusive_ptr<CQorValue> GetElementAt(int index) const override;
    using CQorValue::SetValue;
    // Takes another option array's options and selection.
    int SetValue(const CQorValue& other) override;
    int IsEqualValue(const CQorValue& other) const override;

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

private:
    CArray<COptionPair> m_options;
    int m_nSelected;
};
