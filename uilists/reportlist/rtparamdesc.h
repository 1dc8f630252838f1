#pragma once
// What a monitor knows about each real-time parameter it shows: the name to
// display, a description, the default value and the type to show it in, the
// automatic lines that make sense for it, how its average is computed and
// its chart colour. The container holds one monitor's descriptors by name.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/services/qorfilecontainer.h"
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluetype.h"
#include "uilists/reportlist/keyedcontainers.h"

using COLORREF = DWORD;

enum REALTIME_MONITOR_AVERAGE_MODE : int {
    RTMON_AVERAGE_ALL_RECORDS = 0,
    RTMON_AVERAGE_NOT_EMPTY = 1,
    RTMON_AVERAGE_NOT_ZERO = 2,
};

class CRTParameterDesc : public virtual CReferenceCount
{
public:
    explicit CRTParameterDesc(const boost::intrusive_ptr<CQorValue>& defaultValue = nullptr);
    CRTParameterDesc(const CRTParameterDesc& other);
    CRTParameterDesc& operator=(const CRTParameterDesc& other);
    ~CRTParameterDesc() override;

    void SetDefaultValue(const boost::intrusive_ptr<CQorValue>& value) { m_pDefaultValue = value; }
    const boost::intrusive_ptr<CQorValue>& GetDefaultValue() const { return m_pDefaultValue; }
    // Kept only when the default value can be cast to it.
    void SetParameterType(const CQorValueType& type);
    // flag 0: the default value's type stands in for an unset type.
    CQorValueType GetParameterType(int flag) const;
    // Makes a new default value of that type, keeping the old value where it
    // can be assigned.
    void SetDefaultType(const CQorValueType& type);
    // The settings as one composite value for the property editor (null
    // without a default value), and back; values of the wrong kind are
    // ignored.
    boost::intrusive_ptr<CQorValue> GetSettings() const;
    void SetSettings(const CQorValue* value);

    CString m_strDisplayName;
    CString m_strDescription;
    int m_nAverageMode = RTMON_AVERAGE_NOT_EMPTY;
    DWORD m_dwSupportedAutoLines = 0xFFFFFFFFu;
    COLORREF m_crChartColor = 0x808000;

protected:
    CQorValueType m_parameterType;
    boost::intrusive_ptr<CQorValue> m_pDefaultValue;
};

using CRTParameterDescPtr = boost::intrusive_ptr<CRTParameterDesc>;

// Told about every descriptor a container loads.
class CRTParameterDescValidate
{
public:
    virtual ~CRTParameterDescValidate() = default;
    virtual void ValidateParamDesc(const CString& name, const CRTParameterDescPtr& desc) = 0;
};

class CQorPropertyBag;

class CRTParameterDescContainer : public CStringKeyContainer<CRTParameterDesc>
{
public:
    void LoadSettings(CQorPropertyBag* bag, CRTParameterDescValidate* validator);
    void SaveSettings(CQorPropertyBag* bag) const;
    CRTParameterDescContainer() = default;
    CRTParameterDescContainer(const CRTParameterDescContainer& other) : CReferenceCount(), CStringKeyContainer() { Copy(other); }
    ~CRTParameterDescContainer() override = default;

    void ValidateParameters(const CMapStringToString& valid) { ValidateContainer(valid); }
};

class CRTDataParamInfo
{
public:
    CRTDataParamInfo() = default;
    CRTDataParamInfo(const CString& name, const CQorValueType& type) : m_strName(name), m_type(type) {}

    CString m_strName;
    CQorValueType m_type;
};

// The process-wide store of alarm sound files: each file's bytes stay in
// memory while at least one alarm rule refers to it.
class CRTSoundAlarmContainer : public CQorFileContainer, public virtual CReferenceCount
{
public:
    // Larger files are never read into a document.
    static constexpr long long kMaxSoundBytes = 16ll * 1024 * 1024;

    static boost::intrusive_ptr<CRTSoundAlarmContainer> GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    // A sound file on disk is read only when it is a regular WAV file no
    // larger than kMaxSoundBytes; otherwise there are no bytes (the stored
    // documents name files, and a document is not a way to read any file).
    boost::intrusive_ptr<CSmartBuffer> GetFileBuffer(const CQorFileLocation& location);
    static bool IsAcceptableSoundFile(const CString& path);

private:
    CRTSoundAlarmContainer() = default;
    static CRTSoundAlarmContainer* m_pInstance;
    static CCriticalSection m_csInstance;
};
