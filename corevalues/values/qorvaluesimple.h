#pragma once
// CQorValueSimple: the scalar of the value system, one value of one of the
// fifteen simple sub-types. Getters convert from whatever the value holds;
// setters and operators keep the value's own sub-type.
//
// Payload: the inline sub-types share one 8-byte area (narrower ones in its
// low bytes); texts, times and spans are objects the value owns and that may
// be missing after Clear (a missing object reads as an empty text or 0
// seconds and is created again by any write).
//
// Defined results where the arithmetic has none: a double outside an integer
// target's range saturates to the target's limits (NaN gives 0); the smallest
// signed integer divided by -1 wraps to itself and its remainder is 0.
#include <cstdint>
#include <new>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/recycledblocks.h"
#include "corevalues/values/qorvalue.h"

enum QORVALUE_SIMPLE_TYPE : int {
    QORVALUE_SIMPLE_NULL = 0,
    QORVALUE_SIMPLE_BYTE = 1,
    QORVALUE_SIMPLE_CHAR = 2,
    QORVALUE_SIMPLE_WORD = 3,
    QORVALUE_SIMPLE_SHORT = 4,
    QORVALUE_SIMPLE_DWORD = 5,
    QORVALUE_SIMPLE_INT = 6,
    QORVALUE_SIMPLE_STRINGW = 7,
    QORVALUE_SIMPLE_TIME = 8,
    QORVALUE_SIMPLE_BOOL = 9,
    QORVALUE_SIMPLE_DOUBLE = 10,
    QORVALUE_SIMPLE_STRINGA = 11,
    QORVALUE_SIMPLE_TIME_SPAN = 12,
    QORVALUE_SIMPLE_INT64 = 13,
    QORVALUE_SIMPLE_UINT64 = 14,
    QORVALUE_SIMPLE_PERCENT = 15,
};

class CQorValueSimple : public CQorValue
{
public:
    CQorValueSimple();
    explicit CQorValueSimple(QORVALUE_SIMPLE_TYPE t);
    CQorValueSimple(unsigned char value);
    CQorValueSimple(char value);
    CQorValueSimple(unsigned short value);
    CQorValueSimple(short value);
    // DWORD (Windows' unsigned long).
    CQorValueSimple(unsigned int value);
    CQorValueSimple(int value);
    CQorValueSimple(std::int64_t value);
    CQorValueSimple(std::uint64_t value);
    CQorValueSimple(long long value) : CQorValueSimple(static_cast<std::int64_t>(value)) {}
    CQorValueSimple(unsigned long long value) : CQorValueSimple(static_cast<std::uint64_t>(value)) {}
    CQorValueSimple(bool value);
    // A double, or a Percent when percent is not 0.
    CQorValueSimple(double value, int percent = 0);
    CQorValueSimple(const CString& text);
    CQorValueSimple(const wchar_t* text);
    CQorValueSimple(const CStringA& text);
    CQorValueSimple(const char* text);
    CQorValueSimple(const CQorTime& time);
    CQorValueSimple(const CTimeSpan& span);
    CQorValueSimple(const CQorValueSimple& other);
    ~CQorValueSimple() override;

    // Values are made and dropped per message: freed ones are reused.
    QOR_RECYCLED_BLOCKS(CQorValueSimple)

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueSimple();
    // Per-sub-type factories for the registry (zero, false, empty text, time 0).
    static boost::intrusive_ptr<CQorValue> ConstructBYTE();
    static boost::intrusive_ptr<CQorValue> ConstructChar();
    static boost::intrusive_ptr<CQorValue> ConstructWORD();
    static boost::intrusive_ptr<CQorValue> ConstructShort();
    static boost::intrusive_ptr<CQorValue> ConstructDWORD();
    static boost::intrusive_ptr<CQorValue> ConstructInt();
    static boost::intrusive_ptr<CQorValue> ConstructStringW();
    static boost::intrusive_ptr<CQorValue> ConstructTime();
    static boost::intrusive_ptr<CQorValue> ConstructBool();
    static boost::intrusive_ptr<CQorValue> ConstructDouble();
    static boost::intrusive_ptr<CQorValue> ConstructStringA();
    static boost::intrusive_ptr<CQorValue> ConstructTimeSpan();
    static boost::intrusive_ptr<CQorValue> ConstructInt64();
    static boost::intrusive_ptr<CQorValue> ConstructUInt64();

    static int GetCurrentSerializeVersion() { return 1; }

    // The sub-type (0 for an id outside the simple range).
    int GetValueSimpleType() const;
    bool IsNullSimpleValue() const { return GetValueSimpleType() == QORVALUE_SIMPLE_NULL; }
    bool IsStringType() const;

    // Strict equality: equal full types, then the payload bit for bit
    // (doubles by exact IEEE equality); texts, times and spans only equal
    // when both objects exist.
    bool operator==(const CQorValueSimple& other) const;
    bool operator!=(const CQorValueSimple& other) const { return !(*this == other); }

    // Typed setters: the caller uses the one of the value's own sub-type
    // (a number setter on a text, time or span value does nothing).
    void SetBYTEValue(BYTE value);
    void SetBoolValue(bool value);
    void SetCharValue(char value);
    void SetWORDValue(WORD value);
    void SetShortValue(short value);
    void SetDWORDValue(DWORD value);
    void SetIntValue(int value);
    void SetInt64Value(std::int64_t value);
    void SetUInt64Value(std::uint64_t value);
    void SetDoubleValue(double value);
    void SetPercentValue(double value);
    void SetTimeValue(const CQorTime& time);
    void SetTimeValue(std::int64_t seconds);
    void SetTimeSpanValue(const CTimeSpan& span);
    // Sub-type 7 or 11 only (converted to the value's width).
    void SetStringValue(const CStringA& text);
    void SetStringValue(const CString& text);

    // --- the value interface
    CQorValue* Clone() const override;
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    BYTE GetBYTEValue() const override;
    char GetCharValue() const override;
    WORD GetWORDValue() const override;
    short GetShortValue() const override;
    DWORD GetDWORDValue() const override;
    int GetIntValue() const override;
    std::int64_t GetInt64Value() const override;
    std::uint64_t GetUInt64Value() const override;
    CString GetStringValueW() const override;
    CStringA GetStringValueA() const override;
    CQorTime GetTimeValue() const override;
    bool GetBoolValue() const override;
    double GetDoubleValue() const override;
    CTimeSpan GetTimeSpanValue() const override;
    int SetValue(const CString& text) override;
    int SetValue(const CQorValue& other) override;
    int SetValueConvert(const CQorValue& other) override;
    int AddValue(const CQorValue& other) override;
    int SubstractValue(const CQorValue& other) override;
    int MultiplyValue(const CQorValue& other) override;
    int DivideValue(const CQorValue& other) override;
    int ModuloValue(const CQorValue& other) override;
    int IncrementValue() override;
    int DecrementValue() override;
    int MinusValue() override;
    int PlusValue() override;
    int IsEqualValue(const CQorValue& other) const override;
    int IsLessThanValue(const CQorValue& other) const override;
    int IsLessThanOrEqualValue(const CQorValue& other) const override;
    int BitwiseORValue(const CQorValue& other) override;
    int BitwiseANDValue(const CQorValue& other) override;
    int BitwiseXORValue(const CQorValue& other) override;
    int BitwiseNOTValue() override;
    int LeftShiftValue(const CQorValue& other) override;
    int RightShiftValue(const CQorValue& other) override;

protected:
    // Bodies of the two versions and the payload.
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError SerializeValue(CArchive& ar);

    // Becomes a copy of other, type included.
    void AssignType(const CQorValueSimple& other);
    // Copies other's payload; this value's type already equals other's.
    void AssignNewValue(const CQorValueSimple& other);
    void AssignSameValue(const CQorValueSimple& other);

private:
    CQorValueSimple& operator=(const CQorValueSimple&) = delete;

    // The payload helpers.
    void ReleaseObject() noexcept;
    void CreateObject();
    void SetSubtype(int subtype);
    CString& StrW();
    CStringA& StrA();
    CQorTime& Time();
    CTimeSpan& Span();
    std::int64_t ObjectSeconds() const noexcept;
    std::uint64_t Bits() const noexcept { return m_payload.u64; }
    void SetBits(std::uint64_t bits, int width) noexcept;
    std::int64_t IntegerAsInt64() const noexcept;
    int StepValue(int step);
    // Integer sub-types only: this value becomes op(this, other) at its own
    // width; 0 (nothing done) for any other sub-type.
    template <class Op>
    int CombineIntegers(const CQorValue& other, Op op);
    // Integer sub-types: this value becomes the quotient (or remainder) of
    // this and other; 0 and unchanged for a zero divisor.
    int DivideIntegers(const CQorValue& other, bool remainder);
    // 1 when this value orders before other (or equal to it with orEqual).
    int OrdersBefore(const CQorValue& other, bool orEqual) const;

    union Payload {
        std::uint64_t u64;
        CString* pStrW;
        CStringA* pStrA;
        CQorTime* pTime;
        CTimeSpan* pSpan;
    } m_payload;
};
