#include "dbaccess/remote/listenersmanager.h"

#include <chrono>
#include <future>
#include <memory>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qoruihelpers.h"
#include "corevalues/values/qorvaluesimple.h"
#include "dbaccess/core/dbspecial.h"

namespace {
const CString kSource(L"DBRemote Writer");

DWORD Clamp(DWORD value, DWORD low, DWORD high)
{
    return value < low ? low : (value > high ? high : value);
}

CQorValueConnListenSettings* LocationOf(CQorProperty* property)
{
    return property ? dynamic_cast<CQorValueConnListenSettings*>(property->GetPropValue()) : nullptr;
}
}  // namespace

CDBRemoteConnManager::CDBRemoteConnManager()
{
    SetLogWriterName(L"ListenersManager");
}

CDBRemoteConnManager::~CDBRemoteConnManager()
{
    StopAllListeners();
    m_listeners.RemoveAll();
}

void CDBRemoteConnManager::Log(const wchar_t* function, DWORD level, const CString& text) const
{
    LogDirect(kSource, CString(L"CDBRemoteConnManager::") + function, level, text);
}

bool CDBRemoteConnManager::IsProcessorUp() const
{
    CCommandProcessorBase* processor = GetCommandProcessor();
    return processor != nullptr && processor->IsUp();
}

BOOL CDBRemoteConnManager::PostOrSend(UINT id, CGenericData* data)
{
    if (IsProcessorUp())
        return PostCommand(id, data);
    // Keep a payload made for this call alive while it is handled.
    boost::intrusive_ptr<CGenericData> held(data);
    return SendCommand(id, data);
}

int CDBRemoteConnManager::SetSettings(boost::intrusive_ptr<CQorPropertyBag> bag)
{
    if (!bag)
        return 0;
    DWORD value = 0;
    CString text;
    if (bag->GetDWORDValue(100, value)) {
        value = Clamp(value, 1, 60000);
        text.Format(L"New wait timeout: old: %d, new: %d", static_cast<int>(m_waitTimeout), static_cast<int>(value));
        Log(L"SetSettings", 1, text);
        m_waitTimeout = value;
    }
    if (bag->GetDWORDValue(101, value)) {
        value = Clamp(value, 200, 600000);
        text.Format(L"New search timeout: old: %d, new: %d", static_cast<int>(m_searchTimeout),
                    static_cast<int>(value));
        Log(L"SetSettings", 1, text);
        m_searchTimeout = value;
    }
    CQorPropertyBag* section = bag->FindSubSection(0);
    if (IsProcessorUp()) {
        if (!PostCommand(MMID_REMOTEDB_LISTENER_CHANGED, section))
            return 0;
        return PostCommand(MMID_REMOTEDB_TIMER_CHANGED, nullptr) ? 1 : 0;
    }
    return SendCommand(MMID_REMOTEDB_LISTENER_CHANGED, section);
}

int CDBRemoteConnManager::GetSettings(boost::intrusive_ptr<CQorPropertyBag> bag)
{
    if (!bag)
        return 0;
    boost::intrusive_ptr<CQorPropertyBag> section(bag->FindSubSection(0));
    bag->Clear();
    if (!section || section->GetPropType() != QOR_PROPERTY_TYPE_REMOTEDB_LISTENERS)
        section = new CQorSectionConnListeners(0);
    bag->AddSubSection(section.get(), 0x7FFFFFFF);
    boost::intrusive_ptr<CQorProperty> wait = QorCreateSettingsProp(
        bag, 100, CUtils::LoadStringFromResource(11000, L"Read Wait Timeout"),
        CUtils::LoadStringFromResource(11001,
                                       L"Maximum interval (ms) that can elapse between 2 consecutive checks for new "
                                       L"database operations requests.\r\nIt is used only if another request is no "
                                       L"available after current request is completed"),
        0);
    if (wait)
        wait->SetPropValue(new CQorValueSimple(static_cast<unsigned int>(m_waitTimeout)));
    boost::intrusive_ptr<CQorProperty> search = QorCreateSettingsProp(
        bag, 101, CUtils::LoadStringFromResource(11002, L"Search Wait Timeout"),
        CUtils::LoadStringFromResource(
            11003, L"Maximum interval (ms) that can elapse between 2 consecutive checks for connections with new clients"),
        0);
    if (search)
        search->SetPropValue(new CQorValueSimple(static_cast<unsigned int>(m_searchTimeout)));
    return 1;
}

int CDBRemoteConnManager::AddLocation(const CString& folder, const CString& root, const CString& name,
                                      int dbDownTries, int timeoutTries, unsigned long errorTimeout,
                                      unsigned long oldFilesInterval, unsigned long queryTimeout,
                                      unsigned long goodFilesInterval)
{
    CQorValueConnListenSettingsPtr settings(new CQorValueConnListenSettings());
    settings->SetFolder(folder);
    settings->SetFileRoot(root);
    settings->SetErrorTimeout(static_cast<DWORD>(errorTimeout > 600000ul ? 600000ul : errorTimeout));
    settings->SetDBDownTries(dbDownTries);
    settings->SetTimeoutTries(timeoutTries);
    settings->SetOldFilesInterval(static_cast<DWORD>(oldFilesInterval));
    settings->SetQueryTimeout(static_cast<DWORD>(queryTimeout));
    settings->SetGoodFilesInterval(static_cast<DWORD>(goodFilesInterval));
    boost::intrusive_ptr<CQorProperty> property(new CQorProperty(0, settings.get(), nullptr, nullptr, 0));
    property->SetPropName(name);
    return PostOrSend(MMID_REMOTEDB_LISTENER_ADDED, property.get());
}

int CDBRemoteConnManager::StartProcessing()
{
    return PostCommand(MMID_REMOTEDB_LISTEN_START, this) ? 1 : 0;
}

void CDBRemoteConnManager::StopProcessing()
{
    PostCommand(MMID_REMOTEDB_LISTEN_STOP, this);
}

BOOL CDBRemoteConnManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    CGenericData* data = command->GetCommandData();
    switch (command->GetCommandID()) {
    case MMID_REMOTEDB_LISTEN_START:
        return StartAllListeners() ? 1 : 0;
    case MMID_REMOTEDB_LISTEN_STOP:
        StopAllListeners();
        return 1;
    case MMID_REMOTEDB_LISTENER_CHANGED:
        SetConnListeners(dynamic_cast<CQorPropertyBag*>(data));
        return 1;
    case MMID_REMOTEDB_LISTENER_ADDED:
        return AddConnListener(dynamic_cast<CQorProperty*>(data));
    case MMID_REMOTEDB_TIMER_CHANGED:
        return UpdateListenerTimers();
    default:
        return 0;
    }
}

int CDBRemoteConnManager::SetConnListeners(CQorPropertyBag* section)
{
    if (section == nullptr) {
        Log(L"SetConnListeners", 2, L"Changing listerers configuration: Remove all listeners!");
        RemoveAllListeners();
        return 1;
    }
    Log(L"SetConnListeners", 1, L"Changing listerers configuration");
    CArray<CQorProperty*> properties;
    for (int i = 0; i < section->GetNrProperties(); ++i) {
        CQorProperty* property = section->GetPropertyByIdx(i);
        CQorValue* value = property ? property->GetPropValue() : nullptr;
        CString text;
        if (value == nullptr) {
            Log(L"SetConnListeners", 2, L"Invalid value type found: NULL");
        } else if (value->GetValueType() != static_cast<int>(QOR_TYPEID_REMOTEDB_LISTEN_SETTINGS)) {
            text.Format(L"Invalid value type found: %d", value->GetValueType());
            Log(L"SetConnListeners", 2, text);
        } else {
            properties.Add(property);
        }
    }
    ReplaceListeners(properties);
    return 1;
}

void CDBRemoteConnManager::ReplaceListeners(const CArray<CQorProperty*>& properties)
{
    if (properties.GetSize() == 0) {
        Log(L"ReplaceListeners", 2, L"Removing all listeners!");
        RemoveAllListeners();
        return;
    }
    Log(L"ReplaceListeners", 1, L"Replacing listeners");
    int removed = 0;
    for (INT_PTR i = 0; i < m_listeners.GetSize();) {
        CDBRemoteConnListenerPtr listener = m_listeners[i];
        CQorProperty* match = nullptr;
        for (INT_PTR k = 0; k < properties.GetSize() && match == nullptr; ++k) {
            CQorValueConnListenSettings* location = LocationOf(properties[k]);
            if (location && CQorValueConnListenSettings::IsSameLocation(listener->GetSettings(), *location))
                match = properties[k];
        }
        if (match != nullptr) {
            listener->GetSettings().SetErrorTimeout(LocationOf(match)->GetErrorTimeout());
            listener->SetLocationName(match->GetPropName());
            CString text;
            text.Format(L"REMOVE Skip listener: %s", listener->GetDisplayText().GetString());
            Log(L"ReplaceListeners", 8, text);
            ++i;
        } else {
            listener->DeactivateListener();
            m_listeners.RemoveAt(i);
            ++removed;
        }
    }
    int added = 0;
    for (INT_PTR k = 0; k < properties.GetSize(); ++k) {
        CQorValueConnListenSettings* location = LocationOf(properties[k]);
        if (location && AddConnListener(CQorValueConnListenSettingsPtr(location), properties[k]->GetPropName()))
            ++added;
    }
    CString text;
    text.Format(L"Replacing listeners end. Added: %d, Removed: %d", added, removed);
    Log(L"ReplaceListeners", 1, text);
}

int CDBRemoteConnManager::AddConnListener(CQorProperty* property)
{
    if (property == nullptr)
        return 0;
    CQorValue* value = property->GetPropValue();
    if (value == nullptr) {
        Log(L"AddConnListener", 4, L"Invalid value type found: NULL");
        return 0;
    }
    CQorValueConnListenSettings* location = dynamic_cast<CQorValueConnListenSettings*>(value);
    if (location == nullptr) {
        CString text;
        text.Format(L"Invalid value type found: %d", value->GetValueType());
        Log(L"AddConnListener", 4, text);
        return 0;
    }
    return AddConnListener(CQorValueConnListenSettingsPtr(location), property->GetPropName());
}

int CDBRemoteConnManager::AddConnListener(const CQorValueConnListenSettingsPtr& settings, const CString& name)
{
    CString text;
    for (INT_PTR i = 0; i < m_listeners.GetSize(); ++i) {
        if (CQorValueConnListenSettings::IsSameLocation(m_listeners[i]->GetSettings(), *settings)) {
            text.Format(L"Location already running: %s", m_listeners[i]->GetDisplayText().GetString());
            Log(L"AddConnListener", 2, text);
            return 0;
        }
    }
    CDBRemoteConnListenerPtr listener(new CDBRemoteConnListener(settings, name));
    listener->SetWriterLog(GetWriterLog());
    listener->SetWaitReadPeriod(m_waitTimeout);
    listener->SetSearchPeriod(m_searchTimeout);
    listener->SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(GetCommandProcessor()));
    if (IsProcessorUp() && !listener->Activate()) {
        text.Format(L"Failed to activate listener: %s", listener->GetDisplayText().GetString());
        Log(L"AddConnListener", 4, text);
        return 0;
    }
    m_listeners.Add(listener);
    return 1;
}

bool CDBRemoteConnManager::StartAllListeners()
{
    Log(L"StartAllListeners", 1, CString());
    if (!IsProcessorUp()) {
        Log(L"StartAllListeners", 4, L"No processor!");
        return false;
    }
    CString text;
    text.Format(L"Number of locations: %d", GetNbLocations());
    Log(L"StartAllListeners", 1, text);
    boost::intrusive_ptr<CCommandProcessorBase> processor(GetCommandProcessor());
    for (INT_PTR i = 0; i < m_listeners.GetSize(); ++i) {
        m_listeners[i]->SetCommandProcessor(processor);
        m_listeners[i]->Activate();
    }
    return true;
}

void CDBRemoteConnManager::StopAllListeners()
{
    CString text;
    text.Format(L"Number of locations: %d", GetNbLocations());
    Log(L"StopAllListeners", 1, text);
    for (INT_PTR i = 0; i < m_listeners.GetSize(); ++i) {
        m_listeners[i]->DeactivateListener();
        // A listener whose unit is still running keeps its processor, so that
        // the completion notice reaches it and records the unit's result.
        if (!m_listeners[i]->IsExecuting())
            m_listeners[i]->SetCommandProcessor(nullptr);
    }
}

void CDBRemoteConnManager::RemoveAllListeners()
{
    StopAllListeners();
    m_listeners.RemoveAll();
}

int CDBRemoteConnManager::UpdateListenerTimers()
{
    Log(L"UpdateListenerTimers", 1, CString());
    for (INT_PTR i = 0; i < m_listeners.GetSize(); ++i) {
        m_listeners[i]->SetWaitReadPeriod(m_waitTimeout);
        m_listeners[i]->SetSearchPeriod(m_searchTimeout);
    }
    return 1;
}

CDBRemoteConnListenerPtr CDBRemoteConnManager::GetListener(int index) const
{
    if (index < 0 || index >= GetNbLocations())
        return nullptr;
    return m_listeners[index];
}

CString CDBRemoteConnManager::GetLocationName(int index) const
{
    CDBRemoteConnListenerPtr listener = GetListener(index);
    return listener ? listener->GetLocationName() : CString(L"<Unknown>");
}

void CDBRemoteConnManager::SetLocationName(int index, const CString& name)
{
    if (CDBRemoteConnListenerPtr listener = GetListener(index))
        listener->SetLocationName(name);
}

const CDBRemoteRuntimeStatistics* CDBRemoteConnManager::GetRTStatistics(int index) const
{
    CDBRemoteConnListenerPtr listener = GetListener(index);
    return listener ? &listener->GetRTStatistics() : nullptr;
}

const CDBLocationStatistics* CDBRemoteConnManager::GetLocationStatistics(int index) const
{
    CDBRemoteConnListenerPtr listener = GetListener(index);
    return listener ? &listener->GetLocationStatistics() : nullptr;
}

const CDBRemoteFileStatisticsArray* CDBRemoteConnManager::GetHistoryStatistics(int index) const
{
    CDBRemoteConnListenerPtr listener = GetListener(index);
    return listener ? &listener->GetHistoryStatistics() : nullptr;
}

bool CDBRemoteConnManager::CopyStatistics(int index, CDBRemoteRuntimeStatistics* runtime,
                                          CDBLocationStatistics* location,
                                          CDBRemoteFileStatisticsArray* history) const
{
    struct Copies
    {
        bool found = false;
        CDBRemoteRuntimeStatistics runtime;
        CDBLocationStatistics location;
        CDBRemoteFileStatisticsArray history;
        std::promise<void> done;
    };
    auto copies = std::make_shared<Copies>();
    boost::intrusive_ptr<const CDBRemoteConnManager> self(this);
    auto copy = [self, copies, index]() {
        if (CDBRemoteConnListenerPtr listener = self->GetListener(index)) {
            copies->found = true;
            copies->runtime = listener->GetRTStatistics();
            copies->location = listener->GetLocationStatistics();
            copies->history.Copy(listener->GetHistoryStatistics());
        }
        copies->done.set_value();
    };
    CCommandProcessorBase* processor = GetCommandProcessor();
    std::future<void> done = copies->done.get_future();
    if (processor == nullptr || !processor->IsUp() || processor->IsProcessorThread())
        copy();
    else if (!ExecuteOnProcessor(processor, copy) ||
             done.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return false;
    if (!copies->found)
        return false;
    if (runtime)
        *runtime = copies->runtime;
    if (location)
        *location = copies->location;
    if (history)
        history->Copy(copies->history);
    return true;
}
