#pragma once
// Runs the remote execution of queued SQL files for a hosting program: one
// listener per configured location, the configuration as a property bag,
// start and stop, configuration changes applied while running (listeners
// whose location is unchanged keep running), and each location's name and
// statistics by index. Every change to the set of listeners runs as a
// command on the host's processor.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "corevalues/values/qorpropertybag.h"
#include "dbaccess/remote/listener.h"

class CDBRemoteConnManager : public CLogWriter, public CCommandTarget
{
public:
    CDBRemoteConnManager();
    ~CDBRemoteConnManager() override;

    int SetSettings(boost::intrusive_ptr<CQorPropertyBag> bag);
    int GetSettings(boost::intrusive_ptr<CQorPropertyBag> bag);
    int AddLocation(const CString& folder, const CString& root, const CString& name, int dbDownTries,
                    int timeoutTries, unsigned long errorTimeout, unsigned long oldFilesInterval,
                    unsigned long queryTimeout, unsigned long goodFilesInterval);
    int StartProcessing();
    void StopProcessing();

    int GetNbLocations() const { return static_cast<int>(m_listeners.GetSize()); }
    CString GetLocationName(int index) const;
    void SetLocationName(int index, const CString& name);
    // Pointers into the live records, written on the processor's thread.
    const CDBRemoteRuntimeStatistics* GetRTStatistics(int index) const;
    const CDBLocationStatistics* GetLocationStatistics(int index) const;
    const CDBRemoteFileStatisticsArray* GetHistoryStatistics(int index) const;
    // Copies taken on the processor's thread, so that they are consistent;
    // false for an index outside the list or when the copy cannot be made.
    bool CopyStatistics(int index, CDBRemoteRuntimeStatistics* runtime, CDBLocationStatistics* location,
                        CDBRemoteFileStatisticsArray* history) const;

    DWORD GetWaitTimeout() const { return m_waitTimeout; }
    DWORD GetSearchTimeout() const { return m_searchTimeout; }
    // The listener at the index (null outside the list); for the host's tests.
    CDBRemoteConnListenerPtr GetListener(int index) const;

    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

protected:
    int SetConnListeners(CQorPropertyBag* section);
    int AddConnListener(CQorProperty* property);
    int AddConnListener(const CQorValueConnListenSettingsPtr& settings, const CString& name);
    void ReplaceListeners(const CArray<CQorProperty*>& properties);
    bool StartAllListeners();
    void StopAllListeners();
    void RemoveAllListeners();
    int UpdateListenerTimers();

private:
    bool IsProcessorUp() const;
    // Posts the command when the processor is up, else runs it here.
    BOOL PostOrSend(UINT id, CGenericData* data);
    void Log(const wchar_t* function, DWORD level, const CString& text) const;

    CArray<CDBRemoteConnListenerPtr> m_listeners;
    DWORD m_searchTimeout = 2000;
    DWORD m_waitTimeout = 500;
};

using CDBRemoteConnManagerPtr = boost::intrusive_ptr<CDBRemoteConnManager>;
