#pragma once
// The values and the property that socket messages are made of:
//  - CSockDataProperty (property type 2): one value slot of a socket message,
//    with the filled mark that lets a message arriving in pieces be resumed;
//  - CDataSockValue (value type 301): socket strings, wide or 8-bit, sized or
//    zero-terminated, single or arrays;
//  - CDataSockValueCustom (value type 302): values that write and read their
//    own bytes;
//  - CHGLOBALValue (value type 4): a buffer value over a global memory block.
// How each of them becomes bytes is the packet cacher's business
// (packetcacher.h). None of these classes locks.
#include <cstddef>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/smartbuffervalue.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorPropertyBag;

// The property type of every value slot of a socket message.
inline constexpr int QOR_PROPERTY_TYPE_SOCK_DATA = 2;
// Socket strings and custom socket values.
inline constexpr unsigned int QOR_TYPEID_SOCK_STRING = 301;
inline constexpr unsigned int QOR_TYPEID_SOCK_CUSTOM = 302;

enum QORVALUE_SOCK_TYPE : int {
    SOCKVAL_STRINGW = 0,
    SOCKVAL_STRINGA = 1,
    SOCKVAL_STRINGW_ZT = 2,
    SOCKVAL_STRINGA_ZT = 3,
    SOCKVAL_STRINGW_ARRAY = 4,
    SOCKVAL_STRINGA_ARRAY = 5,
    SOCKVAL_STRINGW_ZT_ARRAY = 6,
    SOCKVAL_STRINGA_ZT_ARRAY = 7,
};

using CSockStringWArray = CArray<CString, const CString&>;
using CSockStringAArray = CArray<CStringA, const CStringA&>;

// ---------------------------------------------------------------- property

class CSockDataProperty : public CQorProperty
{
public:
    // Class 0, type 2, filled mark 0; adopts value (may be null).
    CSockDataProperty(int id, CQorValue* value, const wchar_t* name = nullptr, const wchar_t* description = nullptr);
    ~CSockDataProperty() override;

    // The factory of property type 2: id 0, no value, no name.
    static boost::intrusive_ptr<CQorProperty> ConstructSockProperty();

    // Socket data is never cloned: code that needs a copy builds a new
    // message and copies the values it wants.
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;

    // Only socket strings (type 301) of a single kind answer these: the W
    // forms the wide kinds, the A forms the 8-bit kinds, the plain forms all
    // four (8-bit text widened by the ANSI code page).
    CStringA GetStringValueDefA(const CStringA& defaultValue) const override;
    int GetStringValueA(CStringA& out) const override;
    CStringW GetStringValueDefW(const CStringW& defaultValue) const override;
    int GetStringValueW(CStringW& out) const override;
    CString GetStringValueDef(const CString& defaultValue) const override;
    int GetStringValue(CString& out) const override;

    void SetFilled(int filled) { m_filled = filled; }
    int IsFilled() const { return m_filled; }

private:
    int m_filled;
};

// ----------------------------------------------------------- socket strings

class CDataSockValue : public CQorValue
{
public:
    // sized != 0 chooses the sized kind, 0 the zero-terminated one; the
    // argument chooses width and single or array.
    CDataSockValue(const CString& text, int sized);
    CDataSockValue(const CStringA& text, int sized);
    CDataSockValue(const wchar_t* text, int sized);
    CDataSockValue(const char* text, int sized);
    CDataSockValue(const CSockStringWArray& items, int sized);
    CDataSockValue(const CSockStringAArray& items, int sized);
    // An empty value of the given kind (what a message declares before it
    // is read).
    explicit CDataSockValue(QORVALUE_SOCK_TYPE kind);
    CDataSockValue(const CDataSockValue&) = delete;
    CDataSockValue& operator=(const CDataSockValue&) = delete;
    ~CDataSockValue() override;

    // The factory of value type 301: an empty sized wide string.
    static boost::intrusive_ptr<CQorValue> Construct();

    // Socket strings are not cloned.
    CQorValue* Clone() const override;

    // Copy out, converting each text whose width differs (ANSI code page).
    // The single forms fail (0) on the array kinds and the array forms on the
    // single kinds; the destination of a failed call is untouched.
    int GetValue(CStringA& out) const;
    int GetValue(CString& out) const;
    int GetValue(CSockStringWArray& out) const;
    int GetValue(CSockStringAArray& out) const;
    int GetValue(CStringArray& out) const;
    // Single kinds only; the text is converted to the value's width.
    int SetValue(const CStringA& text);
    int SetValue(const CString& text) override;
    using CQorValue::SetValue;

    // Replace the items of an array kind (used by the reader).
    int SetArray(const CSockStringWArray& items);
    int SetArray(const CSockStringAArray& items);

    int IsANSIString() const { return m_kind == SOCKVAL_STRINGA || m_kind == SOCKVAL_STRINGA_ZT; }
    int IsUnicodeString() const { return m_kind == SOCKVAL_STRINGW || m_kind == SOCKVAL_STRINGW_ZT; }
    int IsArrayKind() const { return m_kind >= SOCKVAL_STRINGW_ARRAY; }
    int IsWideKind() const { return (m_kind & 1) == 0; }
    int IsSizedKind() const
    {
        return m_kind == SOCKVAL_STRINGW || m_kind == SOCKVAL_STRINGA || m_kind == SOCKVAL_STRINGW_ARRAY ||
               m_kind == SOCKVAL_STRINGA_ARRAY;
    }
    QORVALUE_SOCK_TYPE GetSockValueType() const { return m_kind; }
    // The arrays of kinds 4/6 and 5/7; null for the other kinds.
    const CSockStringWArray* GetStringWArray() const;
    const CSockStringAArray* GetStringAArray() const;
    CSockStringWArray* GetStringWArray();
    CSockStringAArray* GetStringAArray();
    // The stored texts without conversion (empty for the other width).
    const CString& GetRawStringW() const { return m_textW; }
    const CStringA& GetRawStringA() const { return m_textA; }

    // Single kinds: the text (converted when the width differs); arrays: "".
    CString GetStringValueW() const override;
    CStringA GetStringValueA() const override;
    CString GetStringValue() const override;

private:
    QORVALUE_SOCK_TYPE m_kind;
    CString m_textW;
    CStringA m_textA;
    CSockStringWArray m_itemsW;
    CSockStringAArray m_itemsA;
};

// ------------------------------------------------------------ custom values

// A value that puts its own bytes on the wire. Subclasses are built by the
// message classes that declare them; the type is not registered.
class CDataSockValueCustom : public CQorValue
{
public:
    CDataSockValueCustom() : CQorValue(CQorValueType(QOR_TYPEID_SOCK_CUSTOM)) {}
    ~CDataSockValueCustom() override;

    CQorValue* Clone() const override;

    // Reads from buffer at readPosition and advances it past what it took;
    // nonzero on success. On failure the position may be anywhere: the
    // cacher rolls it back.
    virtual int CustomSockRead(const boost::intrusive_ptr<CSmartBuffer>& buffer, int& readPosition) = 0;
    // Appends the value's bytes at the buffer's write pointer; nonzero on
    // success.
    virtual int CustomSockWrite(const boost::intrusive_ptr<CSmartBuffer>& buffer) = 0;
};

// ------------------------------------------------------ global memory value

// The global memory blocks a CHGLOBALValue works on. A program whose blocks
// come from another allocator (the UI layer's GlobalAlloc) installs that
// allocator's functions before it hands such blocks over; by default the
// library keeps blocks of its own.
struct QorGlobalMemoryFunctions {
    void* (*alloc)(std::size_t bytes);  // a movable block, or null
    void* (*lock)(void* block);         // its memory, or null
    int (*unlock)(void* block);
    std::size_t (*size)(void* block);  // 0 for no block
    void (*free)(void* block);
};
void QorSetGlobalMemoryFunctions(const QorGlobalMemoryFunctions& functions);
const QorGlobalMemoryFunctions& QorGetGlobalMemoryFunctions();

class CHGLOBALValue : public CBufferValueBase
{
public:
    CHGLOBALValue() : CHGLOBALValue(nullptr, 0, 0) {}
    // owns != 0: the value frees the block when it lets go of it.
    CHGLOBALValue(void* handle, DWORD sizeLimit, int owns);
    // Copies refer to the same block and never own it, so it is freed once,
    // by the original owner.
    CHGLOBALValue(const CHGLOBALValue& other);
    CHGLOBALValue& operator=(const CHGLOBALValue& other);
    ~CHGLOBALValue() override;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    CQorError SerializeQor(CArchive& ar) override;
    CQorError Serialize0(CArchive& ar);

    // Frees the block when owned, then attaches the buffer's bytes in a new
    // owned block; 0 (and no block) for an empty buffer or no memory.
    int Attach(const boost::intrusive_ptr<CSmartBuffer>& buffer) override;
    // A copy of the block's first GetSize() bytes, kept by the value until
    // the next call or its end; null without bytes.
    CSmartBuffer* GetBuffer() const override;
    // A new buffer (granularity 4096) owning a copy, or null.
    boost::intrusive_ptr<CSmartBuffer> GetBufferCopy() const;
    // The block's size, cut to the limit when that is nonzero and smaller.
    DWORD GetSize() const override;
    DWORD CopyTo(BYTE* destination, DWORD capacity) override;

    void* GetData() const { return m_handle; }
    DWORD GetSizeLimit() const { return m_sizeLimit; }
    int OwnsBlock() const { return m_owns; }

protected:
    void ReleaseBuffer();

private:
    void* m_handle;
    DWORD m_sizeLimit;
    int m_owns;
    mutable boost::intrusive_ptr<CSmartBuffer> m_view;
};

// ------------------------------------------------------------- look-ups

// Nonzero when property id of the bag holds a socket string (type 301) whose
// GetValue succeeds; out is untouched otherwise.
int QorGetSockStringValue(CQorPropertyBag* bag, int id, CString& out);
int QorGetSockStringValueW(CQorPropertyBag* bag, int id, CString& out);
int QorGetSockStringValueA(CQorPropertyBag* bag, int id, CStringA& out);
