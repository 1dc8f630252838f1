#pragma once
// CQorValueGenericData (type 2, "Generic Data"): a reference to any shared
// payload derived from CGenericData, so that such an object can ride in a
// property or a composite. Copies share the payload. It is not persistent:
// its SerializeQor writes (and reads) the base part and the version byte and
// then reports E_NOTIMPL, so whatever holds it reports the failure too.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorvalue.h"

class CQorValueGenericData : public CQorValue
{
public:
    explicit CQorValueGenericData(CGenericData* payload = nullptr);
    CQorValueGenericData(const CQorValueGenericData& other);
    CQorValueGenericData& operator=(const CQorValueGenericData& other);
    ~CQorValueGenericData() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueGenericData();
    static BYTE GetCurrentSerializeVersion() { return 0; }

    // The payload without a new reference; null when none.
    CGenericData* GetGenericData() const { return m_payload.get(); }

    CQorValue* Clone() const override;
    // Drops the payload.
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;

protected:
    // Nothing to read or write: E_NOTIMPL.
    CQorError Serialize0(CArchive& ar);

private:
    boost::intrusive_ptr<CGenericData> m_payload;
};
