#include "uilists/reportlist/rtparamdesc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "corevalues/services/qoruihelpers.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "uiparts/propedit/uivaluetypes.h"
#include "platform/textconv.h"

CRTParameterDesc::CRTParameterDesc(const boost::intrusive_ptr<CQorValue>& defaultValue)
    : m_pDefaultValue(defaultValue)
{
}

CRTParameterDesc::CRTParameterDesc(const CRTParameterDesc& other) : CReferenceCount()
{
    *this = other;
}

CRTParameterDesc& CRTParameterDesc::operator=(const CRTParameterDesc& other)
{
    if (this == &other)
        return *this;
    m_strDisplayName = other.m_strDisplayName;
    m_strDescription = other.m_strDescription;
    m_nAverageMode = other.m_nAverageMode;
    m_dwSupportedAutoLines = other.m_dwSupportedAutoLines;
    m_crChartColor = other.m_crChartColor;
    m_parameterType = other.m_parameterType;
    m_pDefaultValue = other.m_pDefaultValue ? boost::intrusive_ptr<CQorValue>(other.m_pDefaultValue->Clone())
                                            : boost::intrusive_ptr<CQorValue>();
    return *this;
}

CRTParameterDesc::~CRTParameterDesc() = default;

void CRTParameterDesc::SetParameterType(const CQorValueType& type)
{
    if (type == m_parameterType)
        return;
    if (m_pDefaultValue && m_pDefaultValue->SupportCastOperator(type))
        m_parameterType = type;
}

CQorValueType CRTParameterDesc::GetParameterType(int flag) const
{
    if (flag == 0 && m_parameterType == CQorValueType() && m_pDefaultValue)
        return m_pDefaultValue->GetFullType();
    return m_parameterType;
}

void CRTParameterDesc::SetDefaultType(const CQorValueType& type)
{
    if (m_pDefaultValue && m_pDefaultValue->GetFullType() == type)
        return;
    boost::intrusive_ptr<CQorValue> value = CQorValueConstructor::GetInstance().ConstructValue(type);
    if (value && m_pDefaultValue && value->SupportAssignValue(m_pDefaultValue->GetFullType()))
        value->SetValue(*m_pDefaultValue);
    m_pDefaultValue = value;
}

namespace {

const wchar_t* const kAverageModes[] = {L"All Records", L"Not Empty Records", L"Not Zero Records"};

bool GetBool(const CQorValue* v)
{
    return v != nullptr && v->GetBoolValue();
}

}  // namespace

boost::intrusive_ptr<CQorValue> CRTParameterDesc::GetSettings() const
{
    if (!m_pDefaultValue)
        return nullptr;
    boost::intrusive_ptr<CQorValueComposite> settings(new CQorValueComposite());
    settings->AddValue(new CQorValueSimple(m_strDisplayName), L"Display Name",
                       L"Name used when displaying this parameter\r\nIf empty, the default name will be used");
    settings->AddValue(new CQorValueSimple(m_strDescription), L"Description",
                       L"Monitored parameter description\r\nExplains what is the meanining of this parameter");
    settings->AddValue(m_pDefaultValue.get(), L"Default Value", L"Default value for monitored parameter");
    CArray<COptionPair> types;
    const CQorValueType full = m_pDefaultValue->GetFullType();
    types.Add(COptionPair(CString(L"Default: ") + full.GetTypeName(), 0));
    for (int sub = 1; sub <= 15; ++sub) {
        const CQorValueType type(QOR_TYPEID_SIMPLE, static_cast<short>(sub));
        if (m_pDefaultValue->SupportCastOperator(type))
            types.Add(COptionPair(type.GetTypeName(), static_cast<int>(type.GetId())));
    }
    auto* typeList = new CQorValueOptionArray(types);
    typeList->GetSelectedOption() = 0;
    if (m_parameterType != CQorValueType())
        typeList->SelectOptionByValue(static_cast<int>(m_parameterType.GetId()));
    settings->AddValue(typeList, L"Value Type", L"This is the type for the monitored parameter");
    settings->AddValue(new CQorValueSimple((m_dwSupportedAutoLines & 0x4) != 0), L"Supports Totals", nullptr);
    settings->AddValue(new CQorValueSimple((m_dwSupportedAutoLines & 0x8) != 0), L"Supports Averages", nullptr);
    CStringArray modes;
    for (const wchar_t* mode : kAverageModes)
        modes.Add(mode);
    auto* modeList = new CQorValueOptionArray(modes);
    modeList->GetSelectedOption() = m_nAverageMode;
    settings->AddValue(modeList, L"Average Mode",
                       L"Choose the way in which the average value for this parameter will be computed");
    settings->AddValue(new CQorValueSimple((m_dwSupportedAutoLines & 0x1) != 0), L"Supports Minimum", nullptr);
    settings->AddValue(new CQorValueSimple((m_dwSupportedAutoLines & 0x2) != 0), L"Supports Maximum", nullptr);
    settings->AddValue(new CQorValueColor(m_crChartColor), L"Color Chart",
                       L"The color to use for this monitoring parameter when drawing charts");
    return settings;
}

void CRTParameterDesc::SetSettings(const CQorValue* value)
{
    const auto* settings = dynamic_cast<const CQorValueComposite*>(value);
    if (settings == nullptr)
        return;
    if (auto v = settings->GetValue(0))
        m_strDisplayName = v->GetStringValue();
    if (auto v = settings->GetValue(1))
        m_strDescription = v->GetStringValue();
    if (auto v = settings->GetValue(2)) {
        if (m_pDefaultValue)
            m_pDefaultValue->SetValueConvert(*v);
        else
            m_pDefaultValue = v->Clone();
    }
    if (const auto* types = dynamic_cast<const CQorValueOptionArray*>(settings->GetValue(3).get()))
        SetParameterType(CQorValueType(static_cast<unsigned int>(types->GetSelectOptionValue())));
    m_dwSupportedAutoLines = 0;
    if (GetBool(settings->GetValue(4).get()))
        m_dwSupportedAutoLines |= 0x4;
    if (GetBool(settings->GetValue(5).get()))
        m_dwSupportedAutoLines |= 0x8;
    if (GetBool(settings->GetValue(7).get()))
        m_dwSupportedAutoLines |= 0x1;
    if (GetBool(settings->GetValue(8).get()))
        m_dwSupportedAutoLines |= 0x2;
    if (const auto* modes = dynamic_cast<const CQorValueOptionArray*>(settings->GetValue(6).get()))
        m_nAverageMode = std::clamp(modes->GetSelectedOption(), 0, 2);
    if (const auto* colour = dynamic_cast<const CQorValueColor*>(settings->GetValue(9).get()))
        m_crChartColor = colour->GetColorValue();
}

void CRTParameterDescContainer::LoadSettings(CQorPropertyBag* bag, CRTParameterDescValidate* validator)
{
    if (bag == nullptr)
        return;
    CSingleLock lock(&m_cs, TRUE);
    m_map.RemoveAll();
    for (int i = 0; i < bag->GetNrProperties(); ++i) {
        const CQorProperty* property = bag->GetPropertyByIdx(i);
        const CString name = property->GetPropName();
        if (name.IsEmpty())
            continue;
        CRTParameterDescPtr desc = GetElementAt(name);
        if (!desc) {
            desc = new CRTParameterDesc();
            SetElementAt(name, desc);
        }
        desc->SetSettings(property->GetPropValue());
        if (validator != nullptr)
            validator->ValidateParamDesc(name, desc);
    }
}

void CRTParameterDescContainer::SaveSettings(CQorPropertyBag* bag) const
{
    if (bag == nullptr)
        return;
    CSingleLock lock(&m_cs, TRUE);
    bag->Clear();
    UINT id = 0;
    POSITION pos = m_map.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        CRTParameterDescPtr desc;
        m_map.GetNextAssoc(pos, name, desc);
        boost::intrusive_ptr<CQorValue> settings = desc ? desc->GetSettings() : nullptr;
        if (!settings)
            continue;
        QorCreateSettingsProp(bag, id++, name, L"", 0)->SetPropValue(settings);
    }
}

CRTSoundAlarmContainer* CRTSoundAlarmContainer::m_pInstance = nullptr;
CCriticalSection CRTSoundAlarmContainer::m_csInstance;

boost::intrusive_ptr<CRTSoundAlarmContainer> CRTSoundAlarmContainer::GetInstance()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance == nullptr) {
        m_pInstance = new CRTSoundAlarmContainer();
        m_pInstance->IncRefCount();  // the singleton's own reference
        std::atexit(&CRTSoundAlarmContainer::DestroySingleton);
    }
    return m_pInstance;
}

BOOL CRTSoundAlarmContainer::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? TRUE : FALSE;
}

void CRTSoundAlarmContainer::DestroySingleton()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance != nullptr) {
        m_pInstance->DecRefCount();
        m_pInstance = nullptr;
    }
}

bool CRTSoundAlarmContainer::IsAcceptableSoundFile(const CString& path)
{
    const std::string file = platform::WideToUtf8(path.GetString());
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 12 || st.st_size > kMaxSoundBytes)
        return false;
    std::ifstream in(file, std::ios::binary);
    char header[12] = {};
    if (!in.read(header, sizeof header))
        return false;
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

boost::intrusive_ptr<CSmartBuffer> CRTSoundAlarmContainer::GetFileBuffer(const CQorFileLocation& location)
{
    if (location.GetKind() == QOR_FILE_LOCATION_DISK && !IsAcceptableSoundFile(location.GetPath()))
        return nullptr;
    return CQorFileContainer::GetFileBuffer(location);
}
