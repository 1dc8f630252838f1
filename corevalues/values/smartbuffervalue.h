#pragma once
// Byte buffers as values (type 4, "SmartBuffer"):
//  - CBufferValueBase: the abstract buffer-value interface;
//  - CSmartBufferValue: a block of bytes held in a CSmartBuffer, used where a
//    property carries raw data (file contents, serialized objects).
//
// The buffer may be shared with other holders (Attach, the buffer
// constructor); assignment writes into the held buffer in place, while
// reading from an archive replaces the held buffer by a new one, so other
// holders keep their bytes. The buffer has no lock: sharing holders stay on
// one thread.
//
// Archive body (after CQorValue's part): BYTE 0, UINT32 n, n bytes. The
// length is checked against the bytes left before anything is allocated.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorvalue.h"

class CBufferValueBase : public CQorValue
{
public:
    CBufferValueBase() : CQorValue(CQorValueType(QOR_TYPEID_SMART_BUFFER)) {}
    CBufferValueBase(const CBufferValueBase& other) : CQorValue(other) {}
    CBufferValueBase& operator=(const CBufferValueBase& other)
    {
        CQorValue::operator=(other);
        return *this;
    }
    ~CBufferValueBase() override;

    // Makes the value hold buffer (shared).
    virtual int Attach(const boost::intrusive_ptr<CSmartBuffer>& buffer) = 0;
    // The held buffer without a new reference, or null.
    virtual CSmartBuffer* GetBuffer() const = 0;
    virtual DWORD GetSize() const = 0;
    // Copies up to capacity bytes from the start; returns the count.
    virtual DWORD CopyTo(BYTE* target, DWORD capacity) = 0;
};

class CSmartBufferValue : public CBufferValueBase, public CQorBinaryValueHolder
{
public:
    CSmartBufferValue();
    explicit CSmartBufferValue(const boost::intrusive_ptr<CSmartBuffer>& buffer);
    // A private copy of other's bytes.
    CSmartBufferValue(const CSmartBufferValue& other);
    // Copies other's bytes into the held buffer (a new one when none is
    // held). A value without a buffer copied gives a value without one.
    CSmartBufferValue& operator=(const CSmartBufferValue& other);
    ~CSmartBufferValue() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorSmartBufferValue();
    static BYTE GetCurrentSerializeVersion() { return 0; }

    CQorValue* Clone() const override;
    CQorError SerializeQor(CArchive& ar) override;

    int Attach(const boost::intrusive_ptr<CSmartBuffer>& buffer) override;
    CSmartBuffer* GetBuffer() const override { return m_buffer.get(); }
    DWORD GetSize() const override;
    DWORD CopyTo(BYTE* target, DWORD capacity) override;

    // For properties: the held buffer, shared.
    boost::intrusive_ptr<CSmartBuffer> GetSmartBuffer() const override { return m_buffer; }

protected:
    CQorError Serialize0(CArchive& ar);

private:
    boost::intrusive_ptr<CSmartBuffer> m_buffer;
};
