#include "sharedcore/entities/queuestatus.h"

#include <vector>

#include "baselib/buffers/encryptedbuffer.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalue.h"
#include "netlink/protocol/socksettings.h"

const CQueueStatusForBroadcast CQSBEmpty;

namespace {
const CQorError kWrongTextForm{static_cast<long>(0x80004001)};

void Time(CArchive& ar, CQorTime& t)
{
    if (ar.IsStoring()) {
        ar << static_cast<LONGLONG>(t.GetTime());
    } else {
        LONGLONG v = 0;
        ar >> v;
        t = CQorTime(static_cast<std::int64_t>(v));
    }
}

template <class V>
void Field(CArchive& ar, V& v)
{
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}
}  // namespace

CQorError CQueueStatusForBroadcast::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE version) -> CQorError {
        switch (version) {
        case 0: return Serialize0(ar);
        case 1: return Serialize1(ar);
        case 2: return Serialize2(ar);
        default: return Serialize3(ar);
        }
    });
}

CQorError CQueueStatusForBroadcast::SerializeText(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (m_encrypted) {
            boost::intrusive_ptr<CSmartBuffer> cipher = CreateEncryptedBufferFromString(KEY_SOCK_ENCRYPT, m_strText, CP_UTF8);
            const WORD n = cipher ? static_cast<WORD>(cipher->GetUsedSize()) : WORD(0);
            ar << n;
            if (n != 0)
                ar.Write(cipher->GetReadBuffer(0), n);
        } else {
            ar << WORD(0) << CUtils::StringtoUTF8(m_strText);
        }
        return CQorErrorOKClass();
    }
    WORD n = 0;
    ar >> n;
    if ((n != 0) != (m_encrypted != 0))
        return kWrongTextForm;
    if (n != 0) {
        ar.CheckAvailable(n, 1);
        std::vector<unsigned char> bytes(n);
        if (ar.Read(bytes.data(), n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        m_strText = CreateStringFromEncryptedBuffer(KEY_SOCK_ENCRYPT, bytes.data(), n, CP_UTF8);
    } else {
        CStringA utf8;
        ar >> utf8;
        m_strText = CUtils::StringfromUTF8(utf8);
    }
    return CQorErrorOKClass();
}

CQorError CQueueStatusForBroadcast::Serialize0(CArchive& ar)
{
    Field(ar, m_nQueueID);
    CQorError e = SerializeText(ar);
    if (e.IsFailed())
        return e;
    Field(ar, m_SL);
    for (WORD* w : {&m_AgFree, &m_AgBusy, &m_AgClerical, &m_ClinQueue, &m_ClinIVR, &m_CltoAgents, &m_CltoExternal,
                    &m_ClOnHold, &m_WaitTime, &m_AbandonTime})
        Field(ar, *w);
    Field(ar, m_PLevel);
    Field(ar, m_PVolume);
    Field(ar, m_Spare);
    Field(ar, m_PTotalCalls);
    Field(ar, m_PNotConnected);
    Field(ar, m_PClosed);
    Field(ar, m_PPending);
    Field(ar, m_PClients);
    Time(ar, m_statusTime);
    Time(ar, m_sendTime);
    Field(ar, m_predictiveRunning);
    return CQorErrorOKClass();
}

CQorError CQueueStatusForBroadcast::Serialize1(CArchive& ar)
{
    CQorError e = Serialize0(ar);
    if (e.IsSuccess())
        Field(ar, m_MaxWaitTime);
    return e;
}

CQorError CQueueStatusForBroadcast::Serialize2(CArchive& ar)
{
    CQorError e = Serialize1(ar);
    if (e.IsSuccess())
        Field(ar, m_PClosedIVR);
    return e;
}

CQorError CQueueStatusForBroadcast::Serialize3(CArchive& ar)
{
    CQorError e = Serialize2(ar);
    if (e.IsSuccess()) {
        Field(ar, m_PClosedTotal);
        Field(ar, m_PRinging);
        Field(ar, m_PToAgents);
    }
    return e;
}

bool CQueueStatusForBroadcast::operator==(const CQueueStatusForBroadcast& o) const
{
    if (this == &o)
        return true;
    return m_nQueueID == o.m_nQueueID && m_strText.Compare(o.m_strText.GetString()) == 0 && m_SL == o.m_SL &&
           m_AgFree == o.m_AgFree && m_AgBusy == o.m_AgBusy && m_AgClerical == o.m_AgClerical &&
           m_ClinQueue == o.m_ClinQueue && m_ClinIVR == o.m_ClinIVR && m_CltoAgents == o.m_CltoAgents &&
           m_CltoExternal == o.m_CltoExternal && m_ClOnHold == o.m_ClOnHold && m_WaitTime == o.m_WaitTime &&
           m_AbandonTime == o.m_AbandonTime && m_MaxWaitTime == o.m_MaxWaitTime && m_Spare == o.m_Spare &&
           m_PLevel == o.m_PLevel && m_PVolume == o.m_PVolume && m_PTotalCalls == o.m_PTotalCalls &&
           m_PNotConnected == o.m_PNotConnected && m_PClosed == o.m_PClosed && m_PClosedIVR == o.m_PClosedIVR &&
           m_PClosedTotal == o.m_PClosedTotal && m_PPending == o.m_PPending && m_PRinging == o.m_PRinging &&
           m_PToAgents == o.m_PToAgents && m_PClients == o.m_PClients && m_statusTime == o.m_statusTime &&
           m_sendTime == o.m_sendTime && m_predictiveRunning == o.m_predictiveRunning;
}

void CQueueStatusForBroadcast::ToJson(JSONVALUE& out) const
{
    if (!Json::MakeObject(out))
        return;
    auto& a = rapidjson::GetJSONAllocator();
    out.AddMember("SL", JSONVALUE(static_cast<double>(m_SL)), a);
    const std::pair<const char*, WORD> counters[] = {
        {"AgFree", m_AgFree},         {"AgBusy", m_AgBusy},       {"AgClerical", m_AgClerical},
        {"ClinQueue", m_ClinQueue},   {"ClinIVR", m_ClinIVR},     {"CltoAgents", m_CltoAgents},
        {"CltoExternal", m_CltoExternal}, {"ClOnHold", m_ClOnHold}, {"WaitTime", m_WaitTime},
        {"AbandonTime", m_AbandonTime}, {"MaxWaitTime", m_MaxWaitTime}};
    for (const auto& [name, value] : counters)
        out.AddMember(rapidjson::StringRef(name), JSONVALUE(static_cast<unsigned>(value)), a);
    const std::pair<const char*, int> predictive[] = {{"PLevel", m_PLevel},           {"PVolume", m_PVolume},
                                                      {"PTotalCalls", m_PTotalCalls}, {"PNotConnected", m_PNotConnected},
                                                      {"PClosed", m_PClosed},         {"PClosedIVR", m_PClosedIVR},
                                                      {"PClosedTotal", m_PClosedTotal}};
    for (const auto& [name, value] : predictive)
        out.AddMember(rapidjson::StringRef(name), JSONVALUE(value), a);
    const std::pair<const char*, WORD> pending[] = {
        {"PPending", m_PPending}, {"PRinging", m_PRinging}, {"PToAgents", m_PToAgents}, {"PClients", m_PClients}};
    for (const auto& [name, value] : pending)
        out.AddMember(rapidjson::StringRef(name), JSONVALUE(static_cast<unsigned>(value)), a);
}
