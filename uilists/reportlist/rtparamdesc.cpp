#include "uilists/reportlist/rtparamdesc.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "corevalues/values/qorvalueconstructor.h"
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
