#pragma once
// CQorProperty: one named, identified slot holding a typed value inside a
// property bag. Settings, stored configuration and socket messages are trees
// of bags whose leaves are properties.
//
// Stored form (after the int32 property type that whoever stores the
// property writes in front of it): BYTE version 1, int32 class, int32 id,
// int32 has-value (1/0), [int32 value type + the value's SerializeQor],
// name and description in the archive string form (written wide), uint32
// flags, int32 value trend (version 1 only).
#include <cstdint>
#include <new>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/recycledblocks.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/timespan.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;
class CQorPropertyBag;
class COptionPair;

enum QORPROPERTY_CLASS : int {
    QORPROPERTY_CLASS_PROPERTY = 0,
    QORPROPERTY_CLASS_SECTION = 1,
};

// Trend of a live value shown beside it by the report lists.
enum QOR_PARAMETER_TREND : int {
    QOR_TREND_NONE = -1,
    QOR_TREND_UNCHANGED = 0,
    QOR_TREND_UP = 1,
    QOR_TREND_DOWN = 2,
};

// Property types registered by the value library itself.
inline constexpr int QOR_PROPERTY_TYPE_SIMPLE = 0;
inline constexpr int QOR_PROPERTY_TYPE_SECTION = 1;
inline constexpr int QOR_PROPERTY_TYPE_LOGIN_INFO = 3;
inline constexpr int QOR_PROPERTY_TYPE_FILTER = 4;
inline constexpr int QOR_PROPERTY_TYPE_BAG_UI = 5;

// Flag bits carried with a property (the editors interpret most of them).
inline constexpr DWORD QOR_PROPERTY_FLAG_READONLY = 0x1;
inline constexpr DWORD QOR_PROPERTY_FLAG_NO_RENAME = 0x2;
inline constexpr DWORD QOR_PROPERTY_FLAG_NO_DELETE = 0x4;
inline constexpr DWORD QOR_PROPERTY_FLAG_HIDDEN = 0x8;
inline constexpr DWORD QOR_PROPERTY_FLAG_NO_ADD_SECTIONS = 0x1000;
inline constexpr DWORD QOR_PROPERTY_FLAG_NO_ADD_PROPERTIES = 0x2000;
inline constexpr DWORD QOR_PROPERTY_FLAG_FIXED = 0x4000;
inline constexpr DWORD QOR_PROPERTY_FLAG_EXTRA_BUTTONS = 0x8000;
inline constexpr DWORD QOR_PROPERTY_FLAG_MULTI_DIFFERENT = 0x80000000u;

// Implemented by the value kind that holds a byte buffer (type 4), so that
// properties can hand the buffer out without knowing that class.
class CQorBinaryValueHolder
{
public:
    virtual ~CQorBinaryValueHolder();
    virtual boost::intrusive_ptr<CSmartBuffer> GetSmartBuffer() const = 0;
};

class CQorProperty : public CGenericData
{
public:
    CQorProperty(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                 const wchar_t* description = nullptr, DWORD flags = 0, CQorPropertyBag* parent = nullptr);
    CQorProperty(int id, CQorValue* value, const wchar_t* name, const wchar_t* description = nullptr, DWORD flags = 0,
                 CQorPropertyBag* parent = nullptr);
    ~CQorProperty() override;

    // Properties are made and dropped per message: freed ones are reused.
    QOR_RECYCLED_BLOCKS(CQorProperty)

    // The factory registered for type 0: an empty plain property, id -1.
    static boost::intrusive_ptr<CQorProperty> ConstructCQorProperty();
    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    // --- virtual operations (a bag appends its own after these)
    // A deep copy with the given parent (not inserted into it).
    virtual boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const;
    virtual void SetPropValue(const boost::intrusive_ptr<CQorValue>& value);
    virtual void SetPropValueCopy(const CQorValue* value);
    virtual CQorError SerializeQor(CArchive& ar);
    virtual int GetInterfaceCommands(CArray<COptionPair>& commands);
    virtual int ExecuteInterfaceCommand(DWORD command);
    // Tells the parent bag; 0 without one.
    virtual int OnValueChanged();
    // Moves this property one place up or down among the parent's
    // properties (rearrange = 0), or lets the parent rearrange itself.
    virtual int OnReorder(int up, int rearrange);
    virtual CStringA GetStringValueDefA(const CStringA& defaultValue) const;
    virtual int GetStringValueA(CStringA& out) const;
    virtual CStringW GetStringValueDefW(const CStringW& defaultValue) const;
    virtual int GetStringValueW(CStringW& out) const;
    virtual CString GetStringValueDef(const CString& defaultValue) const;
    // Either string kind; a narrow text is widened by the ANSI code page.
    virtual int GetStringValue(CString& out) const;

    // --- fields
    int GetPropType() const { return m_type; }
    QORPROPERTY_CLASS GetPropClass() const { return m_class; }
    int GetPropertyID() const { return m_id; }
    const CString& GetPropName() const { return m_name; }
    const CString& GetPropDescription() const { return m_description; }
    CQorPropertyBag* GetParentSection() const { return m_parent; }
    DWORD GetFlags() const { return m_flags; }
    QOR_PARAMETER_TREND GetValueTrend() const { return m_trend; }
    int SetPropName(const CString& name)
    {
        m_name = name;
        return 1;
    }
    void SetPropDescription(const CString& description) { m_description = description; }
    // Set by the bag that inserts the property; never keeps the parent alive.
    void SetParentSection(CQorPropertyBag* parent) { m_parent = parent; }
    void SetValueTrend(QOR_PARAMETER_TREND trend) { m_trend = trend; }
    // ORs the mask in; never clears a bit.
    void SetFlags(DWORD mask) { m_flags |= mask; }
    void ResetFlags(DWORD mask) { m_flags &= ~mask; }
    // 1 when every bit of the mask is set (so IsFlagSet(0) is 1).
    int IsFlagSet(DWORD mask) const { return (m_flags & mask) == mask ? 1 : 0; }

    // --- the value
    // The held value itself (no reference taken); null when none.
    CQorValue* GetPropValue() const { return m_value.get(); }
    boost::intrusive_ptr<CQorValue> GetPropValueCopy() const;
    // The buffer of a smart-buffer value (type 4); null otherwise.
    boost::intrusive_ptr<CSmartBuffer> GetBinaryValue() const;

    // --- typed getters: only a simple value of exactly that type matches;
    // nothing converts. The Def form returns the default otherwise, the
    // out form returns 0 and leaves out untouched.
    BYTE GetBYTEValueDef(BYTE defaultValue) const;
    int GetBYTEValue(BYTE& out) const;
    char GetCharValueDef(char defaultValue) const;
    int GetCharValue(char& out) const;
    WORD GetWORDValueDef(WORD defaultValue) const;
    int GetWORDValue(WORD& out) const;
    short GetShortValueDef(short defaultValue) const;
    int GetShortValue(short& out) const;
    DWORD GetDWORDValueDef(DWORD defaultValue) const;
    int GetDWORDValue(DWORD& out) const;
    int GetIntValueDef(int defaultValue) const;
    int GetIntValue(int& out) const;
    CQorTime GetTimeValueDef(const CQorTime& defaultValue) const;
    int GetTimeValue(CQorTime& out) const;
    bool GetBoolValueDef(bool defaultValue) const;
    int GetBoolValue(bool& out) const;
    double GetDoubleValueDef(double defaultValue) const;
    int GetDoubleValue(double& out) const;
    CTimeSpan GetTimeSpanValueDef(const CTimeSpan& defaultValue) const;
    int GetTimeSpanValue(CTimeSpan& out) const;
    std::int64_t GetInt64ValueDef(std::int64_t defaultValue) const;
    int GetInt64Value(std::int64_t& out) const;
    std::uint64_t GetUInt64ValueDef(std::uint64_t defaultValue) const;
    int GetUInt64Value(std::uint64_t& out) const;

protected:
    // The held value when it is a simple value of that sub-type, else null.
    const CQorValue* GetSimpleValue(int simpleType) const;

    int m_type;
    QORPROPERTY_CLASS m_class;
    int m_id;
    boost::intrusive_ptr<CQorValue> m_value;
    CString m_name;
    CString m_description;
    DWORD m_flags;
    QOR_PARAMETER_TREND m_trend;
    CQorPropertyBag* m_parent;
};

using CQorPropertyPtr = boost::intrusive_ptr<CQorProperty>;

// Reads a stored property: its int32 property type, a new property of that
// type from the registry, then the property's SerializeQor. An unregistered
// type gives E_NOTIMPL and an empty property (the archive left just behind
// the type). Never raises.
CQorError ConstructQorPropertyFromArchive(CArchive& ar, boost::intrusive_ptr<CQorProperty>& property);
