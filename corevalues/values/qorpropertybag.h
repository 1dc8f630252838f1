#pragma once
// CQorPropertyBag: a section (a property of class 1) holding two ordered
// lists, properties and sub-sections; the trees of settings, stored
// configuration and socket messages. CQorPropertyBagFilter also keeps the
// (property type, value type) pairs it accepts, which editors consult.
//
// Lookups scan in index order and return the first match (name lookups
// ignore case). The bag owns one reference to each element and sets the
// element's parent when it inserts it, clears it when it removes it.
//
// Stored form: the property part (CQorProperty::SerializeQor), BYTE version
// 0, int32 property count, per property its int32 type and SerializeQor,
// int32 sub-section count, per sub-section its int32 type and SerializeQor.
// A filter appends BYTE 0, the bag body a second time and its supported
// list (archive count, then 12 bytes per entry: int32 property type, 4
// unused bytes, uint32 value type).
//
// Persistence: a bag blob is the root's int32 property type followed by its
// SerializeQor, nothing else. Files hold exactly the blob; the registry holds
// it as "PropBagData" (REG_BINARY) beside "DataSize" (REG_DWORD).
#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorvaluetype.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;
class CLogWriter;
class CQorValueConstructor;

class CQorPropertyBag : public CQorProperty
{
public:
    CQorPropertyBag(QORPROPERTY_CLASS propClass, int type, int id, const wchar_t* name,
                    const wchar_t* description = nullptr, DWORD flags = 0, CQorPropertyBag* parent = nullptr);
    CQorPropertyBag(int id, const wchar_t* name, const wchar_t* description = nullptr, DWORD flags = 0,
                    CQorPropertyBag* parent = nullptr);
    // A copy would share the elements without being their parent: use
    // ClonePropertyBag or AppendPropAndSectionsFrom.
    CQorPropertyBag(const CQorPropertyBag&) = delete;
    CQorPropertyBag& operator=(const CQorPropertyBag&) = delete;
    ~CQorPropertyBag() override;

    // The factory registered for type 1: an empty section, id -1.
    static boost::intrusive_ptr<CQorProperty> ConstructCQorPropertyBag();
    static BYTE GetCurrentSerializeVersion() { return 0; }

    // --- overrides of the property
    // A plain bag (a derived class that does not override keeps its type
    // number) with deep copies of all elements; the trend is not copied.
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;
    CQorError SerializeQor(CArchive& ar) override;
    int GetInterfaceCommands(CArray<COptionPair>& commands) override;

    // --- the bag's own virtual operations
    // Empties both lists (elements whose parent is this bag lose it). Name,
    // id, flags and value stay.
    virtual void Clear();
    // Inserts at the position (clamped to 0 .. count; 0x7FFFFFFF appends)
    // and returns it. Refused with -1: a null element, and a bag that is this
    // one or holds it (the tree would become a cycle).
    virtual int AddProperty(CQorProperty* property, int position);
    virtual int AddSubSection(CQorPropertyBag* section, int position);
    // A new section of property type 1 from the registry, not inserted.
    virtual boost::intrusive_ptr<CQorPropertyBag> CreateNewSubSection();
    virtual int RemoveSubSectionByIdx(int index);
    // The first sub-section of type 5, else the parent's; null at the root.
    virtual CQorPropertyBag* GetPropertyBagUI() const;
    virtual int SetPropertyBagUI(CQorPropertyBag* section);
    virtual int RemovePropertyBagUI();
    // Flag test only: class 0 unless 0x2000 is set, others unless 0x1000.
    virtual int CanAddProperty(QORPROPERTY_CLASS propClass, int propertyType, const CQorValueType& valueType) const;
    virtual int ReparseTree();
    virtual int OnPropertyValueChanged(CQorProperty* property);
    // Swaps the property with its neighbour before (up) or after it.
    virtual int OnPropertyReorder(CQorProperty* property, int up);
    virtual int OnSectionReorder(CQorProperty* section, int up);
    virtual int OnRearrange(int up);

    // --- position and lookup
    int GetNrProperties() const { return static_cast<int>(m_properties.size()); }
    int GetNrSubsections() const { return static_cast<int>(m_sections.size()); }
    CQorProperty* GetPropertyByIdx(int index) const;
    CQorPropertyBag* GetSubsectionByIdx(int index) const;
    int GetPropertyIdx(const CQorProperty* property) const;
    int GetSubsectionIdx(const CQorPropertyBag* section) const;
    CQorProperty* FindProperty(int id) const;
    CQorProperty* FindProperty(const CString& name) const;
    CQorPropertyBag* FindSubSection(int id) const;
    CQorPropertyBag* FindSubSection(const CString& name) const;
    int FindPropertyIdx(int id) const;
    CQorValue* GetPropertyValue(int id) const;
    boost::intrusive_ptr<CQorValue> GetPropertyValueCopy(int id) const;

    // --- adding and removing
    int RemoveProperty(CQorProperty* property);
    int RemovePropertyByIdx(int index);
    int RemovePropertyByID(int id);
    int RemoveSubSection(CQorProperty* section);
    int RemoveSubSectionByID(int id);

    // --- copying and comparing
    boost::intrusive_ptr<CQorPropertyBag> ClonePropertyBag(CQorPropertyBag* parent) const;
    // Shares (does not copy) the source's elements, which become ours.
    void AppendPropAndSectionsFrom(CQorPropertyBag* source);
    // Names (case-sensitive), property ids and values, sub-sections
    // recursively; by index (ordered) or by first match of the id.
    int Compare(const CQorPropertyBag* other, int ordered) const;
    int Compare(const boost::intrusive_ptr<CQorPropertyBag>& other, int ordered) const
    {
        return Compare(other.get(), ordered);
    }

    // --- typed getters by property id (exact type, as the property's own)
    using CQorProperty::GetBoolValue;
    using CQorProperty::GetBoolValueDef;
    using CQorProperty::GetBYTEValue;
    using CQorProperty::GetBYTEValueDef;
    using CQorProperty::GetCharValue;
    using CQorProperty::GetCharValueDef;
    using CQorProperty::GetDoubleValue;
    using CQorProperty::GetDoubleValueDef;
    using CQorProperty::GetDWORDValue;
    using CQorProperty::GetDWORDValueDef;
    using CQorProperty::GetInt64Value;
    using CQorProperty::GetInt64ValueDef;
    using CQorProperty::GetIntValue;
    using CQorProperty::GetIntValueDef;
    using CQorProperty::GetShortValue;
    using CQorProperty::GetShortValueDef;
    using CQorProperty::GetStringValue;
    using CQorProperty::GetStringValueDef;
    using CQorProperty::GetTimeSpanValue;
    using CQorProperty::GetTimeSpanValueDef;
    using CQorProperty::GetTimeValue;
    using CQorProperty::GetTimeValueDef;
    using CQorProperty::GetUInt64Value;
    using CQorProperty::GetUInt64ValueDef;
    using CQorProperty::GetWORDValue;
    using CQorProperty::GetWORDValueDef;
    using CQorProperty::GetBinaryValue;

    BYTE GetBYTEValueDef(int id, BYTE defaultValue) const;
    int GetBYTEValue(int id, BYTE& out) const;
    char GetCharValueDef(int id, char defaultValue) const;
    int GetCharValue(int id, char& out) const;
    WORD GetWORDValueDef(int id, WORD defaultValue) const;
    int GetWORDValue(int id, WORD& out) const;
    short GetShortValueDef(int id, short defaultValue) const;
    int GetShortValue(int id, short& out) const;
    DWORD GetDWORDValueDef(int id, DWORD defaultValue) const;
    int GetDWORDValue(int id, DWORD& out) const;
    UINT GetUIntValueDef(int id, UINT defaultValue) const { return GetDWORDValueDef(id, defaultValue); }
    int GetUIntValue(int id, UINT& out) const { return GetDWORDValue(id, out); }
    int GetIntValueDef(int id, int defaultValue) const;
    int GetIntValue(int id, int& out) const;
    std::int64_t GetInt64ValueDef(int id, std::int64_t defaultValue) const;
    int GetInt64Value(int id, std::int64_t& out) const;
    std::uint64_t GetUInt64ValueDef(int id, std::uint64_t defaultValue) const;
    int GetUInt64Value(int id, std::uint64_t& out) const;
    CQorTime GetTimeValueDef(int id, const CQorTime& defaultValue) const;
    int GetTimeValue(int id, CQorTime& out) const;
    bool GetBoolValueDef(int id, bool defaultValue) const;
    int GetBoolValue(int id, bool& out) const;
    double GetDoubleValueDef(int id, double defaultValue) const;
    int GetDoubleValue(int id, double& out) const;
    CTimeSpan GetTimeSpanValueDef(int id, const CTimeSpan& defaultValue) const;
    int GetTimeSpanValue(int id, CTimeSpan& out) const;
    CString GetStringValueDef(int id, const CString& defaultValue) const;
    int GetStringValue(int id, CString& out) const;
    // Appends (does not empty first) the elements of a simple array
    // (0x8001 .. 0x800E), each read as an int; 0 for anything else.
    int GetIntArrayValue(int id, CArray<int>& out) const;
    // 0 when there is no such property; else out is the property's buffer
    // (null when its value holds none) and the result 1.
    int GetBinaryValue(int id, boost::intrusive_ptr<CSmartBuffer>& out) const;

    // --- persistence
    // Writes the int32 property type, then SerializeQor. The archive must be
    // storing.
    CQorError Save(CArchive& archive);
    // Saves into the file, replacing it whole: the bytes go to a temporary
    // file that is renamed over the old one, so the old settings survive any
    // failure. The log may be null.
    CQorError Save(const wchar_t* path, CLogWriter* log);

protected:
    // Appends clones of the source's elements after our own.
    void CopyPropAndSectionsFrom(const CQorPropertyBag* source);
    // The bag body (counts and records) in either direction.
    CQorError SerializeBody(CArchive& ar);
    // Swaps the element with its neighbour; 0 when there is none.
    template <class List>
    static int SwapNeighbour(List& list, const CQorProperty* element, int up);
    // Whether section is this bag or one of its ancestors.
    bool IsSelfOrAncestor(const CQorPropertyBag* section) const;
    void ReleaseAll();

    std::vector<boost::intrusive_ptr<CQorProperty>> m_properties;
    std::vector<boost::intrusive_ptr<CQorPropertyBag>> m_sections;
};

using CQorPropertyBagPtr = boost::intrusive_ptr<CQorPropertyBag>;

class CQorPropertyBagFilter : public CQorPropertyBag
{
public:
    struct CPropType {
        int m_propertyType;
        CQorValueType m_valueType;
    };

    CQorPropertyBagFilter(QORPROPERTY_CLASS propClass, int type, int id, const wchar_t* name,
                          const wchar_t* description = nullptr, DWORD flags = 0, CQorPropertyBag* parent = nullptr);
    CQorPropertyBagFilter(int id, const wchar_t* name, const wchar_t* description = nullptr, DWORD flags = 0,
                          CQorPropertyBag* parent = nullptr);
    ~CQorPropertyBagFilter() override;

    // The factory registered for type 4.
    static boost::intrusive_ptr<CQorProperty> ConstructCQorPropertyBagFilter();

    // Appends the pair unless CanAddProperty(0, type, value type) already
    // accepts it.
    void SetSupportProperty(int propertyType, const CQorValueType& valueType);
    void SetSupportProperty(const CPropType& entry);
    const std::vector<CPropType>& GetSupportedList() const { return m_supported; }

    // The bag's flag test, then an exact (property type, value type) match.
    int CanAddProperty(QORPROPERTY_CLASS propClass, int propertyType, const CQorValueType& valueType) const override;
    // A filter with deep copies of the elements; the supported list and the
    // value are not copied.
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;
    CQorError SerializeQor(CArchive& ar) override;

private:
    std::vector<CPropType> m_supported;
};

// --- persistence of whole trees

// Reads one stored element (int32 type, registry construction, its
// SerializeQor); null unless that succeeds and gives a bag of class 1.
boost::intrusive_ptr<CQorPropertyBag> LoadQorPropertyBag(CArchive& archive);
// A null bag: "pBag == NULL" and E_INVALIDARG.
CQorError SaveQorPropertyBag(const boost::intrusive_ptr<CQorPropertyBag>& bag, const wchar_t* path, CLogWriter* log);
// Null on any failure (logged when log is not null).
boost::intrusive_ptr<CQorPropertyBag> LoadQorPropertyBag(const wchar_t* path, CLogWriter* log);
// The bag blob as "PropBagData" and its length as "DataSize" under the subkey
// of root (HKEY_CURRENT_USER when null). Both values are written in one
// update of the registry, so a reader never sees one without the other.
CQorError RegSaveQorPropertyBag(CQorPropertyBag* bag, const wchar_t* subKey, HKEY root, CLogWriter* log);
boost::intrusive_ptr<CQorPropertyBag> RegLoadQorPropertyBag(const wchar_t* subKey, HKEY root, CLogWriter* log);

// Registers the property types of the value library: 0 "Simple Property",
// 1 "Simple Section", 3 "Login Info", 4 "Filter Section". The library's
// load-time registrar calls it after the value types.
void QorRegisterPropertyTypes(CQorValueConstructor& registry);
