#include "wfmmodel/planning/wfmglobals.h"

#include "wfmmodel/settings/wfmrtparamdesc.h"
#include "wfmmodel/settings/wfmrtparamvalues.h"

#include "wfmmodel/settings/wfmbackthread.h"

boost::intrusive_ptr<CLOGGER> CQorWorkforceGlobals::m__spWorkforceLog;
boost::intrusive_ptr<CWfmBackThreadProcessor> CQorWorkforceGlobals::m__spBackThread;
boost::intrusive_ptr<CWfmExternalResources> CQorWorkforceGlobals::m__spExternalResources;

void intrusive_ptr_add_ref(const CWfmBackThreadProcessor* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmBackThreadProcessor* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}

boost::intrusive_ptr<CWfmExternalResources>& GetCWfmExternalRes()
{
    return CQorWorkforceGlobals::m__spExternalResources;
}

CQorError CQorWorkforceGlobals::StartProcessing()
{
    StopProcessing();
    m__spBackThread = new CWfmBackThreadProcessor();
    CQorError err = m__spBackThread->StartProcessor(2000);
    if (err.IsFailed()) {
        m__spBackThread.reset();
        return err;
    }
    if (m__spWorkforceLog) {
        CString message;
        message.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u",
                       static_cast<LPCWSTR>(m__spBackThread->GetThreadName()),
                       static_cast<unsigned>(m__spBackThread->GetThreadID()));
        m__spWorkforceLog->LogDirect(CString(L"_WFM_"), CString(L"CQorWorkforceGlobals::StartProcessing"), 8,
                                     message);
    }
    return CQorErrorOKClass();
}

void CQorWorkforceGlobals::StopProcessing()
{
    if (m__spBackThread) {
        m__spBackThread->StopProcessor(20000);
        m__spBackThread.reset();
    }
    WfmGetRuntimeParameters().StopProcessing();
}

CWfmRuntimeParameters& CQorWorkforceGlobals::GetRuntimeParameters()
{
    return WfmGetRuntimeParameters();
}

CWfmRuntimeParametersDesc& CQorWorkforceGlobals::GetRuntimeParametersDesc()
{
    return WfmGetRuntimeParametersDesc();
}

CQorWFMExternalDBChecker::~CQorWFMExternalDBChecker() = default;
