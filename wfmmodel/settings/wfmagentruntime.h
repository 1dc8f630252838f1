#pragma once
// Agent runtime parameters of real-time adherence: thresholds, when the agent
// figures are refreshed, and per kind of schedule deviation its display and
// whether it still counts as attendance, adherence or overtime.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"
#include "wfmmodel/planning/wfmalgoparams.h"

class CWfmAgentDeviationParams : public CReferenceCount
{
public:
    static constexpr DWORD kAttendance = 0x1, kAdherence = 0x2, kOvertime = 0x4, kValidate = 0x10000;

    explicit CWfmAgentDeviationParams(QOR_WORKFORCE_SCHED_DEVIATION_TYPE type = -1) : m_type(type) {}
    CWfmAgentDeviationParams(const CWfmAgentDeviationParams& o) : CReferenceCount() { *this = o; }
    CWfmAgentDeviationParams& operator=(const CWfmAgentDeviationParams& o);

    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    static DWORD GetDefaultColor() { return 3289840; }
    static boost::intrusive_ptr<CWfmAgentDeviationParams> CreateDefaultDeviationParams(QOR_WORKFORCE_SCHED_DEVIATION_TYPE type);

    int operator==(const CWfmAgentDeviationParams& o) const;
    int operator!=(const CWfmAgentDeviationParams& o) const { return !(*this == o); }

    QOR_WORKFORCE_SCHED_DEVIATION_TYPE GetDeviationType() const { return m_type; }
    CString GetDeviationName() const;
    void SetDisplayName(const CString& name) { m_name = name; }
    DWORD GetDisplayColor() const { return m_color; }
    void SetDisplayColor(DWORD color) { m_color = color; }
    DWORD GetDeviationFlags() const { return m_flags; }
    void SetDeviationFlags(DWORD flags) { m_flags = flags; }
    int IsAttendanceOk() const { return (m_flags & kAttendance) != 0; }
    void SetAttendanceOk(int on) { SetBit(kAttendance, on); }
    int IsAdherenceOk() const { return (m_flags & kAdherence) != 0; }
    void SetAdherenceOk(int on) { SetBit(kAdherence, on); }
    int IsOvertime() const { return (m_flags & kOvertime) != 0; }
    void SetOvertime(int on) { SetBit(kOvertime, on); }
    int AllowValidate() const { return (m_flags & kValidate) != 0; }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

private:
    void SetBit(DWORD bit, int on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

    QOR_WORKFORCE_SCHED_DEVIATION_TYPE m_type;
    CString m_name;
    DWORD m_color = GetDefaultColor();
    DWORD m_flags = kValidate;
};

class CWfmAgentRuntimeUpdateParams
{
public:
    virtual ~CWfmAgentRuntimeUpdateParams() = default;
    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    int operator==(const CWfmAgentRuntimeUpdateParams& o) const
    {
        return this == &o || (m_onIntervalEnd == o.m_onIntervalEnd && m_interval == o.m_interval &&
                              m_previousDays == o.m_previousDays);
    }
    int operator!=(const CWfmAgentRuntimeUpdateParams& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_onIntervalEnd = 1;  // 200
    int m_interval = -1;      // 201, seconds
    int m_previousDays = 0;   // 202

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
};

class CWfmAgentRuntimeParameters
{
public:
    using Map = std::map<QOR_WORKFORCE_SCHED_DEVIATION_TYPE, boost::intrusive_ptr<CWfmAgentDeviationParams>>;

    CWfmAgentRuntimeParameters() = default;
    CWfmAgentRuntimeParameters(const CWfmAgentRuntimeParameters& o) { *this = o; }
    CWfmAgentRuntimeParameters& operator=(const CWfmAgentRuntimeParameters& o);
    virtual ~CWfmAgentRuntimeParameters() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    int operator==(const CWfmAgentRuntimeParameters& o) const;
    int operator!=(const CWfmAgentRuntimeParameters& o) const { return !(*this == o); }

    CWfmAgentRuntimeUpdateParams& GetUpdateParams() { return m_update; }
    const CWfmAgentRuntimeUpdateParams& GetUpdateParams() const { return m_update; }
    // Makes and stores the default object of the type when none is held.
    boost::intrusive_ptr<CWfmAgentDeviationParams> GetDeviationParams(QOR_WORKFORCE_SCHED_DEVIATION_TYPE type);
    void SetDeviationParams(boost::intrusive_ptr<CWfmAgentDeviationParams> p);
    const Map& GetAllDeviationParams() const { return m_deviations; }
    int GetActivityThreshold() const { return m_activityThreshold; }
    void SetActivityThreshold(int v);
    int GetAdherenceThreshold() const { return m_adherenceThreshold; }
    void SetAdherenceThreshold(int v);
    void SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value);
    void GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const;

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

private:
    CWfmAgentRuntimeUpdateParams m_update;
    Map m_deviations;
    int m_activityThreshold = 30;   // 100, seconds
    int m_adherenceThreshold = 30;  // 101, seconds
};
