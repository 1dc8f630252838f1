#pragma once
// CQorValue: the base of every typed value, and itself the null value.
//
// A value is reference-counted (CReferenceCount as a plain base) and held by
// boost::intrusive_ptr. The virtual table below is fixed: every kind of value
// replaces what it supports and inherits a neutral default for the rest.
// Operations report success as 1 and failure as 0, leave the value as it was
// on failure and raise nothing; only SerializeQor returns an error value.
//
// Archive convention of every SerializeQor in the system:
//  1. a class that chains to its base first calls the base's SerializeQor and
//     stops with that result when it failed;
//  2. then one BYTE, the class's own version, and that version's body; a
//     version the reader does not know gives "Unknown serialize version %d";
//  3. CQorValue's own part is the single byte 00;
//  4. archive, file and other MFC exceptions (and std::exception) become a
//     failed CQorError with the exception's text; nothing propagates;
//  5. a value stored inside another object is its 32-bit type id followed by
//     its SerializeQor, read back through the type registry
//     (CQorValueConstructor::ConstructQorValueFromArchive).
#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorvaluetype.h"
#include "corevalues/values/timespan.h"
#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/wintypes.h"

class CArchive;

class CQorValue : public CReferenceCount
{
public:
    CQorValue(int type = 0, short subType = 0) : m_type(type, subType) {}
    CQorValue(const CQorValueType& type) : m_type(type) {}
    CQorValue(const CQorValue& other) : CReferenceCount(), m_type(other.m_type) {}
    // Copies the type; the reference count stays with the object.
    CQorValue& operator=(const CQorValue& other)
    {
        m_type = other.m_type;
        return *this;
    }
    ~CQorValue() override;

    // A new null value; the registry builds type 0 with it.
    static boost::intrusive_ptr<CQorValue> ConstructCQorValue();

    // --- the virtual table (after the four of CReferenceCount)
    // A new copy owned by the caller (deep for containers).
    virtual CQorValue* Clone() const;
    virtual void Clear();
    // The type's GetType (0x10000 for every simple value).
    virtual int GetValueType() const;
    virtual CQorValueType GetFullType() const;
    virtual CQorError SerializeQor(CArchive& ar);
    virtual int GetVersion4Sock();
    virtual int IsComposite() const;
    virtual int Validate();
    virtual int IsArray() const;
    virtual int GetNrElements() const;
    virtual int SetNrElements(int n);
    virtual int SetElementAt(int index, const CQorValue& value);
    virtual boost::intrusive_ptr<CQorValue> GetElementAt(int index) const;
    virtual BYTE GetBYTEValue() const;
    virtual char GetCharValue() const;
    virtual WORD GetWORDValue() const;
    virtual short GetShortValue() const;
    virtual DWORD GetDWORDValue() const;
    virtual int GetIntValue() const;
    virtual std::int64_t GetInt64Value() const;
    virtual std::uint64_t GetUInt64Value() const;
    virtual CString GetStringValueW() const;
    virtual CStringA GetStringValueA() const;
    virtual CString GetStringValue() const;
    virtual CQorTime GetTimeValue() const;
    virtual bool GetBoolValue() const;
    virtual double GetDoubleValue() const;
    virtual CTimeSpan GetTimeSpanValue() const;
    virtual int SupportAssignValue(const CQorValueType& t) const;
    virtual int SupportConvertValue(const CQorValueType& t) const;
    virtual int SupportCastOperator(const CQorValueType& t) const;
    virtual int SupportAddOperators(const CQorValueType& t) const;
    virtual int SupportSubOperators(const CQorValueType& t) const;
    virtual int SupportMulDivOperators(const CQorValueType& t) const;
    virtual int SupportIncDecOperators() const;
    virtual int SupportSignOperators() const;
    virtual int SupportEqualityOpertors(const CQorValueType& t) const;
    virtual int SupportRelationalOperators(const CQorValueType& t) const;
    virtual int SupportLogicalOperators(const CQorValueType& t) const;
    virtual int SupportLogicalNOTOperator() const;
    virtual int SupportBitwiseOperators(const CQorValueType& t) const;
    virtual int SupportBitwiseNOTOperator() const;
    virtual int SupportShiftOperators(const CQorValueType& t) const;
    virtual int SetValue(const CString& text);
    virtual int SetValue(const CQorValue& other);
    virtual int SetValueConvert(const CQorValue& other);
    virtual int AddValue(const CQorValue& other);
    virtual int SubstractValue(const CQorValue& other);
    virtual int MultiplyValue(const CQorValue& other);
    virtual int DivideValue(const CQorValue& other);
    virtual int ModuloValue(const CQorValue& other);
    virtual int IncrementValue();
    virtual int DecrementValue();
    virtual int MinusValue();
    virtual int PlusValue();
    virtual int IsEqualValue(const CQorValue& other) const;
    virtual int IsLessThanValue(const CQorValue& other) const;
    virtual int IsLessThanOrEqualValue(const CQorValue& other) const;
    virtual int IsGreaterThanValue(const CQorValue& other) const;
    virtual int IsGreaterThanOrEqualValue(const CQorValue& other) const;
    virtual int LogicalORValue(const CQorValue& other) const;
    virtual int LogicalANDValue(const CQorValue& other) const;
    virtual int LogicalNOTValue() const;
    virtual int BitwiseORValue(const CQorValue& other);
    virtual int BitwiseANDValue(const CQorValue& other);
    virtual int BitwiseXORValue(const CQorValue& other);
    virtual int BitwiseNOTValue();
    virtual int LeftShiftValue(const CQorValue& other);
    virtual int RightShiftValue(const CQorValue& other);

    // --- conversions (each calls one virtual getter)
    explicit operator BYTE() const { return GetBYTEValue(); }
    explicit operator char() const { return GetCharValue(); }
    explicit operator WORD() const { return GetWORDValue(); }
    explicit operator short() const { return GetShortValue(); }
    explicit operator DWORD() const { return GetDWORDValue(); }
    // Windows' long is 32-bit: LONG.
    explicit operator LONG() const { return GetIntValue(); }
    explicit operator std::int64_t() const { return GetInt64Value(); }
    explicit operator std::uint64_t() const { return GetUInt64Value(); }
    explicit operator bool() const { return GetBoolValue(); }
    explicit operator double() const { return GetDoubleValue(); }
    explicit operator CString() const { return GetStringValueW(); }
    explicit operator CStringA() const { return GetStringValueA(); }
    explicit operator CQorTime() const { return GetTimeValue(); }
    explicit operator CTimeSpan() const { return GetTimeSpanValue(); }
    explicit operator CQorValueType() const { return GetFullType(); }

protected:
    // The version-0 body of the base part: nothing, success.
    CQorError Serialize0(CArchive& ar);

    CQorValueType m_type;
};

// The shared "no value": type 0, never changed by anyone.
extern const boost::intrusive_ptr<CQorValue> QOR_VALUE_NULL;

// A new reference to a clone of value, or QOR_VALUE_NULL when it gives none.
boost::intrusive_ptr<CQorValue> QorCloneValue(const CQorValue& value);

// The body of a Clone that copies containers: make (a callable returning the
// new value) runs, and an MFC exception (deleted) or a failed allocation
// while copying gives nullptr. Any other exception passes on.
template <class Make>
CQorValue* QorCloneOrNull(Make&& make)
{
    try {
        return std::forward<Make>(make)();
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

// --- helpers of the archive convention, for every SerializeQor

// The failed result for a version byte the reader does not know:
// "Unknown serialize version %d".
CQorError QorUnknownSerializeVersion(int version);

// Runs body (a callable returning CQorError) and turns every MFC exception,
// std::exception and CHResultException raised inside into a failed CQorError
// carrying its text; MFC exception objects are deleted.
CQorError QorSerializeExceptionResult(CException* e);
CQorError QorSerializeExceptionResult(const std::exception& e);
template <class Body>
CQorError QorSerializeGuard(Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (CException* e) {
        return QorSerializeExceptionResult(e);
    } catch (const std::exception& e) {
        return QorSerializeExceptionResult(e);
    } catch (...) {
        return CQorError(L"Unknown exception while serializing");
    }
}

// The version byte in front of a body, guarded as by QorSerializeGuard.
// Storing writes current and runs body(current); loading reads the byte,
// fails for a version newer than current and runs body(version), so a body
// that knows older forms picks its reader from the version it is given.
// (The archive is a template parameter only because CArchive is incomplete
// here; every caller passes a CArchive.)
template <class Archive, class Body>
CQorError QorSerializeVersioned(Archive& ar, BYTE current, Body&& body) noexcept
{
    return QorSerializeGuard([&]() -> CQorError {
        BYTE version = current;
        if (ar.IsStoring()) {
            ar << version;
        } else {
            ar >> version;
            if (version > current)
                return QorUnknownSerializeVersion(version);
        }
        return body(version);
    });
}

// A count in the archive count form (WORD below 0xFFFF, else 0xFFFF and a
// DWORD) whose items each take at least minBytesEach bytes: raises the
// archive's end-of-file exception when the archive cannot hold that many, so
// a reader never allocates for a count the bytes do not back.
DWORD_PTR QorReadCheckedCount(CArchive& ar, ULONGLONG minBytesEach = 1);

// Nesting of values and properties read from one archive is limited, so a
// crafted archive cannot exhaust the stack. A reader that recurses holds one
// guard per level and fails when Exceeded() is true.
inline constexpr int QOR_MAX_ARCHIVE_DEPTH = 100;
class CQorArchiveDepthGuard
{
public:
    CQorArchiveDepthGuard() noexcept;
    ~CQorArchiveDepthGuard();
    CQorArchiveDepthGuard(const CQorArchiveDepthGuard&) = delete;
    CQorArchiveDepthGuard& operator=(const CQorArchiveDepthGuard&) = delete;

    bool Exceeded() const noexcept;
    // "Nesting too deep" as a failed result.
    static CQorError DepthError();
};
