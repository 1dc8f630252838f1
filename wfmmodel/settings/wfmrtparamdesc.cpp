#include "wfmmodel/settings/wfmrtparamdesc.h"

#include <vector>

#include "wfmmodel/core/wfmserialize.h"

namespace {

constexpr int kFirstExternal = 100000;
const CQorValueType kIdWithName(11, 0);

struct BuiltIn {
    int type;
    int cls;
    CQorValueType value;
    CQorValueType display;
    std::vector<int> variants;
    unsigned int flags;
    int request;
};

const std::vector<BuiltIn>& BuiltIns()
{
    const CQorValueType P = QOR_TYPE_PERCENT, T = QOR_TYPE_TIME_SPAN, I = QOR_TYPE_INT, S = QOR_TYPE_STRING;
    static const std::vector<BuiltIn> table = {
        {1000, 0, kIdWithName, S, {-1}, 0, -1},      {1001, 0, kIdWithName, S, {-1}, 0, -1},
        {1002, 0, kIdWithName, S, {-1}, 0, -1},      {0, 0, P, P, {-1}, 3, -1},
        {1, 0, T, T, {-1}, 3, -1},                   {2, 0, P, P, {-1, 0, 1}, 35, 507},
        {3, 1, T, T, {-1}, 39, 509},                 {4, 1, T, T, {-1}, 39, 510},
        {5, 1, T, T, {-1}, 39, 511},                 {6, 0, P, P, {-1, 0, 1}, 35, 508},
        {7, 0, T, T, {-1}, 3, -1},                   {1009, 0, kIdWithName, S, {-1}, 0, -1},
        {1010, 0, kIdWithName, S, {-1}, 0, -1},      {1011, 0, kIdWithName, S, {-1}, 0, -1},
        {8, 0, T, T, {-1}, 15, -1},                  {500, 3, I, I, {-1, 0, 2}, 47, 500},
        {1005, 2, S, S, {-1, 0, 2}, 15, -1},         {1004, 2, S, S, {-1, 0, 2}, 15, -1},
        {501, 2, P, P, {-1, 0, 2}, 7, -1},           {1003, 2, T, I, {-1, 0, 2}, 47, 506},
        {502, 2, T, T, {-1, 0, 2}, 47, 505},         {503, 2, P, P, {-1, 0, 2}, 15, -1},
        {504, 2, T, T, {-1, 0, 2}, 15, -1},          {505, 2, T, T, {-1, 0, 2}, 47, 503},
        {506, 2, T, T, {-1, 0, 2}, 47, 502},         {507, 2, T, T, {-1, 0, 2}, 47, 501},
        {508, 2, P, P, {-1, 0, 2}, 15, -1},          {509, 2, P, P, {-1, 0, 2}, 47, 504},
        {600, 5, I, I, {-1, 0, 2}, 15, -1},          {601, 5, I, I, {-1, 0, 2}, 15, -1},
        {1008, 4, S, S, {-1, 0, 2}, 15, -1},         {1007, 4, S, S, {-1, 0, 2}, 15, -1},
        {602, 4, P, P, {-1, 0, 2}, 7, -1},           {1006, 4, T, I, {-1, 0, 2}, 15, -1},
        {603, 4, T, T, {-1, 0, 2}, 15, -1},          {604, 4, P, P, {-1, 0, 2}, 15, -1},
        {605, 4, T, T, {-1, 0, 2}, 15, -1},          {606, 4, T, T, {-1, 0, 2}, 15, -1},
        {607, 4, T, T, {-1, 0, 2}, 15, -1},          {608, 4, T, T, {-1, 0, 2}, 15, -1},
        {609, 4, T, T, {-1, 0, 2}, 15, -1},          {610, 4, T, T, {-1, 0, 2}, 15, -1},
        {611, 4, P, P, {-1, 0, 2}, 15, -1},          {612, 4, P, P, {-1, 0, 2}, 15, -1},
        {700, 3, I, I, {2}, 15, -1},                 {701, 5, I, I, {2}, 15, -1},
        {900, 7, I, I, {2}, 35, 512},                {901, 7, I, I, {-1}, 35, 513},
    };
    return table;
}

}  // namespace

// --- CWfmRuntimeParamDesc

CWfmRuntimeParamDesc::CWfmRuntimeParamDesc(const CQorValueType& type, QOR_WFM_RT_PARAM_CLASS cls, unsigned int flags,
                                           const std::vector<int>& variants, int request)
    : CWfmRuntimeParamDesc(type, type, cls, flags, variants, request)
{
}

CWfmRuntimeParamDesc::CWfmRuntimeParamDesc(const CQorValueType& type, const CQorValueType& display,
                                           QOR_WFM_RT_PARAM_CLASS cls, unsigned int flags,
                                           const std::vector<int>& variants, int request)
    : CQorWfmExtRTParamDescription(0, cls, CString(), CString(), type, display, flags), m_request(request)
{
    for (int v : variants)
        m_variants.Add(v);
}

CQorError CWfmRuntimeParamDesc::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > 1)
            return wfm::UnknownVersion(version);
        return Body(ar, version);
    });
}

CQorError CWfmRuntimeParamDesc::Body(CArchive& ar, int version)
{
    unsigned int value = m_valueType.GetId(), display = m_displayType.GetId();
    if (ar.IsStoring()) {
        ar << m_id << static_cast<int>(m_class);
        ar << m_name << m_description;
        ar << m_flags << value << display;
    } else {
        int cls = 0;
        ar >> m_id >> cls;
        m_class = cls;
        ar >> m_name >> m_description;
        ar >> m_flags >> value >> display;
        m_valueType = value;
        m_displayType = display;
        m_request = -1;
    }
    CQorError err = wfm::SerializeIntArray(ar, m_variants);
    if (err.IsFailed() || version < 1)
        return err;
    wfm::ArchiveInt(ar, m_request);
    return CQorErrorOKClass();
}

// --- CWfmRuntimeParametersDesc

CWfmRuntimeParametersDesc::CWfmRuntimeParametersDesc()
{
    InitBuiltInParameters();
    for (int type : {0, 2, 1}) {
        for (int variant : {-1, 1}) {
            if (ParamHasInterval(type, variant))
                m_hrSettingsIds.Add(CWfmRuntimeParameterID(type, variant));
        }
    }
}

void CWfmRuntimeParametersDesc::InitBuiltInParameters()
{
    m_types.RemoveAll();
    m_descs.clear();
    m_descs.reserve(2053);
    for (const BuiltIn& b : BuiltIns()) {
        m_types.Add(b.type);
        m_descs[b.type] = CWfmRuntimeParamDesc(b.value, b.display, b.cls, b.flags, b.variants, b.request);
    }
}

void CWfmRuntimeParametersDesc::RemoveExternalParams()
{
    for (INT_PTR i = m_types.GetSize() - 1; i >= 0; --i) {
        if (IsExternalParam(m_types[i])) {
            m_descs.erase(m_types[i]);
            m_types.RemoveAt(i);
        }
    }
    m_external.clear();
}

void CWfmRuntimeParametersDesc::AddExternal(int type, const CWfmRuntimeParamDesc& desc)
{
    m_types.Add(type);
    m_descs[type] = desc;
    m_external[desc.m_id] = type;
}

void CWfmRuntimeParametersDesc::SetExtRuntimeParamDesc(const CQorWfmExtRTParamDescArray& descriptions)
{
    RemoveExternalParams();
    for (INT_PTR i = 0; i < descriptions.GetSize(); ++i) {
        CWfmRuntimeParamDesc desc;
        static_cast<CQorWfmExtRTParamDescription&>(desc) = descriptions[i];
        desc.m_variants.Add(-1);
        AddExternal(kFirstExternal + static_cast<int>(i), desc);
    }
}

const CWfmRuntimeParamDesc* CWfmRuntimeParametersDesc::Find(int type) const
{
    auto it = m_descs.find(type);
    return it == m_descs.end() ? nullptr : &it->second;
}

QOR_WFM_RT_PARAM_CLASS CWfmRuntimeParametersDesc::GetParamClass(int type) const
{
    const auto* d = Find(type);
    return d ? d->m_class : -1;
}

unsigned int CWfmRuntimeParametersDesc::GetParamFlags(int type) const
{
    const auto* d = Find(type);
    return d ? d->m_flags : 0;
}

int CWfmRuntimeParametersDesc::ParamHasInterval(int type, int variant) const
{
    const auto* d = Find(type);
    if (!d)
        return 0;
    for (INT_PTR i = 0; i < d->m_variants.GetSize(); ++i) {
        if (d->m_variants[i] == variant)
            return 1;
    }
    return 0;
}

int CWfmRuntimeParametersDesc::GetDependableSRCParamType() const
{
    for (const auto& [type, desc] : m_descs) {
        if (desc.m_flags & KWFM_RT_PARAM_DEPENDABLE_SRC)
            return type;
    }
    return -1;
}

int CWfmRuntimeParametersDesc::ParamHasWFMValue(int type)
{
    switch (type) {
    case 3: case 4: case 5: case 500: case 501: case 502: case 505: case 506: case 507:
    case 609: case 610: case 700: case 701: case 900:
        return 1;
    default:
        return 0;
    }
}

int CWfmRuntimeParametersDesc::IsServiceParam(int type) const
{
    const int cls = GetParamClass(type);
    return cls >= 2 && cls <= 6;
}

int CWfmRuntimeParametersDesc::IsServiceParam(int inbound, int type) const
{
    const int cls = GetParamClass(type);
    return inbound ? (cls == 2 || cls == 3) : (cls == 4 || cls == 5);
}

int CWfmRuntimeParametersDesc::IsStaffingParam(int type) const
{
    const int cls = GetParamClass(type);
    return cls == 3 || cls == 5 || cls == 7;
}

CQorValueType CWfmRuntimeParametersDesc::GetParamType(int type) const
{
    const auto* d = Find(type);
    return d ? d->m_valueType : QOR_TYPE_NULL;
}

CQorValueType CWfmRuntimeParametersDesc::GetParamDispType(int type) const
{
    const auto* d = Find(type);
    return d ? d->m_displayType : QOR_TYPE_NULL;
}

int CWfmRuntimeParametersDesc::GetParamRequestID(int type) const
{
    const auto* d = Find(type);
    return d ? d->m_request : -1;
}

int CWfmRuntimeParametersDesc::GetRuntimeParamName(int type, CString& text) const
{
    if (!IsExternalParam(type))
        return 0;
    if (const auto* d = Find(type))
        text = d->m_name;
    return 1;
}

int CWfmRuntimeParametersDesc::GetRuntimeParamDesc(int type, CString& text) const
{
    if (!IsExternalParam(type))
        return 0;
    if (const auto* d = Find(type))
        text = d->m_description;
    return 1;
}

int CWfmRuntimeParametersDesc::GetExternalParam(unsigned int externalId) const
{
    auto it = m_external.find(externalId);
    return it == m_external.end() ? -1 : it->second;
}

CQorError CWfmRuntimeParametersDesc::SerializeExternal(CArchive& ar)
{
    if (ar.IsStoring() && m_external.empty())
        return CQorErrorOKClass();
    return SerializeQor(ar);
}

CQorError CWfmRuntimeParametersDesc::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        if (ar.IsStoring()) {
            std::vector<int> types;
            for (const auto& [id, type] : m_external) {
                if (Find(type))
                    types.push_back(type);
            }
            ar << static_cast<int>(types.size());
            for (int type : types) {
                ar << type;
                CQorError err = m_descs[type].SerializeQor(ar);
                if (err.IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        int count = 0;
        CQorError err = wfm::ArchiveCount(ar, count, 5);
        if (err.IsFailed())
            return err;
        // A descriptor that does not read leaves the rest of the body
        // unplaced: the read stops there with its error, and the external
        // descriptors held before stay.
        std::vector<std::pair<int, CWfmRuntimeParamDesc>> read;
        for (int i = 0; i < count; ++i) {
            int type = 0;
            ar >> type;
            CWfmRuntimeParamDesc desc;
            if ((err = desc.SerializeQor(ar)).IsFailed())
                return err;
            read.emplace_back(type, desc);
        }
        RemoveExternalParams();
        // Only external types are taken, so a peer cannot replace a built-in
        // descriptor; the first of a repeated type stands.
        for (const auto& [type, desc] : read) {
            if (IsExternalParam(type) && !Find(type))
                AddExternal(type, desc);
        }
        return CQorErrorOKClass();
    });
}

CWfmRuntimeParametersDesc& WfmGetRuntimeParametersDesc()
{
    static CWfmRuntimeParametersDesc registry;
    return registry;
}
