#include "baselib/runtime/qorthreadpoolworker.h"

CQorThreadPoolWorker::~CQorThreadPoolWorker() = default;

BOOL CQorThreadPoolWorker::Initialize(void*) { return TRUE; }

void CQorThreadPoolWorker::Execute(CQorCommand* request, void*, OVERLAPPED*)
{
    if (!request)
        return;
    // Adopts the reference that travelled with the request.
    boost::intrusive_ptr<CQorCommand> command(request, false);
    command->ExecuteCommand();
}

void CQorThreadPoolWorker::Terminate(void*) {}
