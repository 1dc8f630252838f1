#pragma once
// What the workforce data model shares process-wide: its log, its background
// processor, and the host's external resources.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logger.h"
#include "baselib/runtime/qorerror.h"
#include "wfmmodel/core/wfmexternalresources.h"

class CWfmBackThreadProcessor;
void intrusive_ptr_add_ref(const CWfmBackThreadProcessor* p);
void intrusive_ptr_release(const CWfmBackThreadProcessor* p);

class CWfmRuntimeParameters;
class CWfmRuntimeParametersDesc;

class CQorWorkforceGlobals
{
public:
    CQorWorkforceGlobals& operator=(const CQorWorkforceGlobals&) { return *this; }

    // Stops a running processor first, then starts a new one (2000 ms for its
    // thread to come up). On failure no processor is left and the start's
    // error is returned.
    static CQorError StartProcessing();
    // Stops the processor (20000 ms) and drops it, whatever the result. A
    // start or a stop leaves no run-time parameter values behind.
    static void StopProcessing();

    // The process's run-time parameter values and their descriptions.
    static CWfmRuntimeParameters& GetRuntimeParameters();
    static CWfmRuntimeParametersDesc& GetRuntimeParametersDesc();

    // The sink of every "_WFM_" line; set by the host, may be empty.
    static boost::intrusive_ptr<CLOGGER> m__spWorkforceLog;
    static boost::intrusive_ptr<CWfmBackThreadProcessor> m__spBackThread;
    static boost::intrusive_ptr<CWfmExternalResources> m__spExternalResources;
};

// The host's external resources: read it, or assign a new object through it.
boost::intrusive_ptr<CWfmExternalResources>& GetCWfmExternalRes();

// The interface through which the host checks a workforce database.
class CQorWFMExternalDBChecker : public CReferenceCount
{
public:
    CQorWFMExternalDBChecker() = default;
    CQorWFMExternalDBChecker(const CQorWFMExternalDBChecker&) = default;
    CQorWFMExternalDBChecker& operator=(const CQorWFMExternalDBChecker&) = default;
    ~CQorWFMExternalDBChecker() override;
    virtual int CheckWFMDatabase(const CString& connection, unsigned long flags, CString& error) const = 0;
};
