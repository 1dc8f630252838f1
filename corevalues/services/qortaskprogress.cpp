#include "corevalues/services/qortaskprogress.h"

#include "baselib/runtime/qormessageids.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/sync.h"
#include "platform/timeutil.h"

// --- CQorTaskProgressData

CQorTaskProgressData::CQorTaskProgressData(const CString& taskName, const CString& description)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_SECTION, -1, nullptr)
{
    AddTextProperty(PROP_TASK_NAME, taskName);
    AddTextProperty(PROP_DESCRIPTION, description);
}

CQorTaskProgressData::CQorTaskProgressData(int stepData, const CString& description)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_SECTION, -1, nullptr)
{
    AddIntProperty(PROP_STEP_DATA, stepData);
    AddTextProperty(PROP_DESCRIPTION, description);
}

CQorTaskProgressData::CQorTaskProgressData(const CString& description)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_SECTION, -1, nullptr)
{
    AddTextProperty(PROP_DESCRIPTION, description);
}

CQorTaskProgressData::~CQorTaskProgressData() = default;

void CQorTaskProgressData::AddIntProperty(int id, int value)
{
    boost::intrusive_ptr<CQorProperty> property(new CQorProperty(id, new CQorValueSimple(value), nullptr));
    AddProperty(property.get(), 0x7FFFFFFF);
}

void CQorTaskProgressData::AddTextProperty(int id, const CString& value)
{
    boost::intrusive_ptr<CQorProperty> property(new CQorProperty(id, new CQorValueSimple(value), nullptr));
    AddProperty(property.get(), 0x7FFFFFFF);
}

void CQorTaskProgressData::SetTaskAutoStep(int autoStep) { AddIntProperty(PROP_AUTO_STEP, autoStep); }

CString CQorTaskProgressData::GetTaskName() const { return GetStringValueDef(PROP_TASK_NAME, CString()); }

CString CQorTaskProgressData::GetCurrentDesc() const { return GetStringValueDef(PROP_DESCRIPTION, CString()); }

int CQorTaskProgressData::GetTaskStepData() const { return GetIntValueDef(PROP_STEP_DATA, -1); }

int CQorTaskProgressData::GetTaskAutoStep() const { return GetIntValueDef(PROP_AUTO_STEP, 0); }

// --- CQorTaskProgress

CQorTaskProgress::CQorTaskProgress(int sendDestroy) : m_sendDestroy(sendDestroy) {}

CQorTaskProgress::~CQorTaskProgress()
{
    if (m_sendDestroy)
        Notify(MMID_TASK_PROGRESS_DESTROY, nullptr);
}

void CQorTaskProgress::SetCancelTasks(int cancel) { ::InterlockedExchange(&m_cancel, cancel ? 1 : 0); }

BOOL CQorTaskProgress::IsCancelled() const
{
    // A compare-exchange that never changes the value: a full-barrier read.
    return ::InterlockedCompareExchange(const_cast<volatile LONG*>(&m_cancel), 0, 0) != 0 ? TRUE : FALSE;
}

DWORD CQorTaskProgress::GetCheckTickCount() const { return ::GetTickCount(); }

BOOL CQorTaskProgress::Notify(UINT id, CGenericData* data)
{
    // Holds the payload until every observer has seen it.
    boost::intrusive_ptr<CGenericData> payload(data);
    return NotifyObservers(id, payload.get());
}

BOOL CQorTaskProgress::OnPrepareTask(const CString& taskName, const CString& description)
{
    if (IsCancelled())
        return FALSE;
    return Notify(MMID_TASK_PROGRESS_PREPARE, new CQorTaskProgressData(taskName, description));
}

BOOL CQorTaskProgress::OnTaskStarted(int total, int autoStep)
{
    if (IsCancelled())
        return FALSE;
    int reported = total;
    if (m_scaling && total > 100) {
        reported = 100;
        m_scale = static_cast<double>(total) / 100.0;
    } else {
        m_scale = 1.0;
    }
    m_lastStep = -1;
    auto* data = new CQorTaskProgressData(reported, CString());
    data->SetTaskAutoStep(autoStep);
    return Notify(MMID_TASK_PROGRESS_START, data);
}

BOOL CQorTaskProgress::OnTaskSetStep(int step, const CString& description)
{
    if (IsCancelled())
        return FALSE;
    const int reported = static_cast<int>(static_cast<double>(step) / m_scale);
    if (reported == m_lastStep)
        return TRUE;
    m_lastStep = reported;
    return Notify(MMID_TASK_PROGRESS_SETSTEP, new CQorTaskProgressData(reported, description));
}

BOOL CQorTaskProgress::OnTaskStepIt(const CString& description)
{
    if (IsCancelled())
        return FALSE;
    ++m_lastStep;
    return Notify(MMID_TASK_PROGRESS_SETSTEP, new CQorTaskProgressData(m_lastStep, description));
}

BOOL CQorTaskProgress::OnTaskCheckRunning()
{
    if (IsCancelled())
        return FALSE;
    const DWORD now = GetCheckTickCount();
    if (m_checkedOnce && static_cast<DWORD>(now - m_lastCheckTick) < 1000)
        return TRUE;
    m_checkedOnce = true;
    m_lastCheckTick = now;
    return Notify(MMID_TASK_PROGRESS_SETSTEP, nullptr);
}

bool CQorTaskProgress::OnTaskCheckRunning(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    return !progress || progress->OnTaskCheckRunning();
}

BOOL CQorTaskProgress::OnTaskFinished() { return Notify(MMID_TASK_PROGRESS_END, nullptr); }

BOOL CQorTaskProgress::OnTaskWarning(const CString& text)
{
    return Notify(MMID_TASK_PROGRESS_WARNING, new CQorTaskProgressData(text));
}
