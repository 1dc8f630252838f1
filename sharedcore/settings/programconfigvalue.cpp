#include "sharedcore/settings/programconfigvalue.h"

#include "corevalues/values/qorvalueconstructor.h"
#include "dbaccess/core/qordbvariant.h"
#include "platform/archive.h"
#include "sharedcore/framework/sharedcorestrings.h"

CQorValueProgramConfig::CQorValueProgramConfig() : CQorValue(QOR_TYPEID_PROGRAM_CONFIG, 0) {}

CQorValueProgramConfig::CQorValueProgramConfig(const CQorValueProgramConfig& other)
    : CQorValue(QOR_TYPEID_PROGRAM_CONFIG, 0)
{
    *this = other;
}

CQorValueProgramConfig& CQorValueProgramConfig::operator=(const CQorValueProgramConfig& other)
{
    if (this != &other) {
        m_slots.Copy(other.m_slots);
        m_nProgramID = other.m_nProgramID;
    }
    return *this;
}

CQorValueProgramConfig::~CQorValueProgramConfig() = default;

boost::intrusive_ptr<CQorValue> CQorValueProgramConfig::ConstructValue()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueProgramConfig());
}

CQorValue* CQorValueProgramConfig::Clone() const
{
    return new CQorValueProgramConfig(*this);
}

void CQorValueProgramConfig::Clear()
{
    CQorValue::Clear();
    m_slots.RemoveAll();
    m_slots.FreeExtra();
}

BOOL CQorValueProgramConfig::GetDataAt(int index, CProgramConfigData& data) const
{
    if (index < 0 || index >= GetDataCount())
        return FALSE;
    data = m_slots[index];
    return TRUE;
}

BOOL CQorValueProgramConfig::SetDataAt(int index, const CProgramConfigData& data)
{
    if (index < 0 || index >= GetDataCount())
        return FALSE;
    m_slots[index] = data;
    return TRUE;
}

int CQorValueProgramConfig::IsEqualValue(const CQorValue& other) const
{
    if (!CQorValue::IsEqualValue(other))
        return 0;
    const auto* value = dynamic_cast<const CQorValueProgramConfig*>(&other);
    if (value == nullptr || value->m_nProgramID != m_nProgramID || value->GetDataCount() != GetDataCount())
        return 0;
    for (int i = 0; i < GetDataCount(); ++i)
        if (!(m_slots[i] == value->m_slots[i]))
            return 0;
    return 1;
}

CQorError CQorValueProgramConfig::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersion0(ar, [&] { return Serialize0(ar); });
}

CQorError CQorValueProgramConfig::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nProgramID) << static_cast<DWORD>(m_slots.GetSize());
        for (INT_PTR i = 0; i < m_slots.GetSize(); ++i) {
            const CProgramConfigData& slot = m_slots[i];
            ar << static_cast<DWORD>(slot.m_nWeekDay) << static_cast<DWORD>(slot.m_nStopTime)
               << static_cast<DWORD>(slot.m_nItemData) << static_cast<DWORD>(slot.m_nStartTime);
        }
        return CQorErrorOKClass();
    }
    m_slots.RemoveAll();
    DWORD id = 0, count = 0;
    ar >> id >> count;
    m_nProgramID = id;
    // Slot by slot: a count larger than the data ends at the data's end
    // (an archive error) instead of allocating for it.
    for (DWORD i = 0; i < count; ++i) {
        DWORD day = 0, stop = 0, item = 0, start = 0;
        ar >> day >> stop >> item >> start;
        m_slots.Add(CProgramConfigData{static_cast<int>(day), static_cast<int>(start), static_cast<int>(stop),
                                       static_cast<int>(item)});
    }
    return CQorErrorOKClass();
}

void RegisterZunShareValueTypes()
{
    CQorValueConstructor::GetInstance().RegisterValueTypeConstruct(
        CQorValueType(QOR_TYPEID_PROGRAM_CONFIG, 0), &CQorValueProgramConfig::ConstructValue,
        LoadSharedCoreString(18006, CString(L"Programs")));
}

namespace {

// The type is known before anything reads a value of it.
struct ProgramConfigRegistrar {
    ProgramConfigRegistrar() { RegisterZunShareValueTypes(); }
};
const ProgramConfigRegistrar g_programConfigRegistrar;

}  // namespace
