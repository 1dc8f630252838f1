#include "corevalues/values/qorvaluegenericdata.h"

#include <new>

#include "platform/archive.h"
#include "platform/winerror.h"

CQorValueGenericData::CQorValueGenericData(CGenericData* payload)
    : CQorValue(CQorValueType(QOR_TYPEID_GENERIC_DATA)), m_payload(payload)
{
}

CQorValueGenericData::CQorValueGenericData(const CQorValueGenericData& other)
    : CQorValue(other), m_payload(other.m_payload)
{
}

CQorValueGenericData& CQorValueGenericData::operator=(const CQorValueGenericData& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        m_payload = other.m_payload;
    }
    return *this;
}

CQorValueGenericData::~CQorValueGenericData() = default;

boost::intrusive_ptr<CQorValue> CQorValueGenericData::ConstructCQorValueGenericData()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueGenericData());
}

CQorValue* CQorValueGenericData::Clone() const
{
    return new (std::nothrow) CQorValueGenericData(*this);
}

void CQorValueGenericData::Clear()
{
    m_payload.reset();
}

CQorError CQorValueGenericData::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CQorValueGenericData::Serialize0(CArchive& /*ar*/)
{
    return CQorError(static_cast<LONG>(E_NOTIMPL));
}
