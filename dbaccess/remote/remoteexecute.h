#pragma once
// Execution of queued write units against their databases: one unit at a
// time for the reader of a monitored location, or chosen units of one
// queued-SQL file by hand (a recovery tool), with progress, text
// replacements in connection strings and statements, a delay between units
// and the last unit's result kept for display.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "corevalues/services/qortaskprogress.h"
#include "corevalues/values/stringpair.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbremoteunit.h"
#include "platform/sync.h"

class CQorDBRemoteFileExecute : public CQorTaskProgress
{
public:
    explicit CQorDBRemoteFileExecute(boost::intrusive_ptr<CCommandTarget> target = nullptr);
    ~CQorDBRemoteFileExecute() override;

    // Sends one unit to its database. With a target the write runs on the
    // database pool and the target later receives MMID_DB_WRITENOTIFY with
    // the operation; without one it has ended (and is closed) on return.
    // queryTimeout 0 keeps the connection's own; an open connection given is
    // used, otherwise one is opened for the unit. `started` (when given)
    // receives the write that was sent with a target.
    // With a unit key (CDBExecutedUnits) the unit's record is written in the
    // unit's transaction; with `verify` a unit already recorded is not sent
    // again and `alreadyDone` is set.
    static CQorError ExecuteUnit(CDBRemoteWriteUnit& unit, boost::intrusive_ptr<CCommandTarget> target,
                                 DWORD queryTimeout, boost::intrusive_ptr<CQorDBConnection> connection,
                                 CLogWriter* log, boost::intrusive_ptr<CQorDBWrite>* started = nullptr,
                                 const CString& unitKey = CString(), bool verify = false,
                                 bool* alreadyDone = nullptr);

    // Executes the units of the file at those positions (from 0, in file
    // order), marking each "Manual Succeeded" or "Manual Failed" in the
    // file. The numbers are sorted in place.
    CQorError ExecuteFileUnits(const CString& path, CArray<int>& units, DWORD queryTimeout);

    void GetLastExecuteResult(CQorError& result) const;
    void GetLastUnitRunData(CDBRemoteWriteUnitData& data) const;

    // 0 becomes 1, above 60000 becomes 60000.
    void SetDelayTime(DWORD milliseconds);
    DWORD GetDelayTime() const { return m_delay; }
    void SetReplaceConnString(const CStringPairArray& pairs);
    void SetReplaceSQLQuery(const CStringPairArray& pairs);

protected:
    // Applies the replacement lists to the current unit.
    void PrepareUnit();
    void StoreLastRun(const CQorError& result);

    boost::intrusive_ptr<CCommandTarget> m_target;
    CDBRemoteWriteUnit m_unit;
    CDBRemoteWriteUnitData m_lastRun;
    mutable CCriticalSection m_lock;
    CQorError m_lastResult;
    DWORD m_delay = 1;
    CStringPairArray m_replaceConnection;
    CStringPairArray m_replaceSQL;
};
