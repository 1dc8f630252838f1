#include "supervisor/datacache/datamanager.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "corevalues/services/zunlogger.h"
#include "platform/timeutil.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "supervisor/datacache/cacherest.h"

namespace {

std::mutex g_instanceLock;
std::atomic<CDataManager*> g_instance{nullptr};

void ReleaseInstance()
{
    std::lock_guard hold(g_instanceLock);
    if (CDataManager* instance = g_instance.exchange(nullptr))
        instance->DecRefCount();
}

}  // namespace

CDataItem::CDataItem()
{
    CDataManager::GetInstance().AddDataItem(this);
}

CDataItem::~CDataItem()
{
    if (CDataManager* instance = g_instance.load())
        instance->RemoveDataItem(this);
}

CDataManager& CDataManager::GetInstance()
{
    if (CDataManager* instance = g_instance.load())
        return *instance;
    std::lock_guard hold(g_instanceLock);
    if (g_instance.load() == nullptr) {
        auto* instance = new CDataManager();
        instance->IncRefCount();
        g_instance.store(instance);
        std::atexit(ReleaseInstance);
    }
    return *g_instance.load();
}

CDataManager::CDataManager() = default;

CDataManager::~CDataManager()
{
    if (m_receiver != nullptr && ::IsWindow(m_receiver))
        ::SetWindowLongPtr(m_receiver, GWLP_USERDATA, 0);
}

std::uint32_t CDataManager::GetChangeStamp(int kind) const
{
    if (kind < DATA_STAMP_AGENTS || kind > DATA_STAMP_CALLCODEBINDINGS)
        return 0;
    return m_stamps[kind].load();
}

void CDataManager::Touch(int kind)
{
    if (kind < DATA_STAMP_AGENTS || kind > DATA_STAMP_CALLCODEBINDINGS)
        return;
    if (kind >= DATA_STAMP_CALLCODES) {
        // Tick counts of the last change; never the same value twice in a row.
        std::uint32_t now = ::GetTickCount();
        std::uint32_t last = m_stamps[kind].load();
        m_stamps[kind].store(now == last ? now + 1 : now);
        return;
    }
    ++m_stamps[kind];
}

void CDataManager::PostRefresh(int kind)
{
    if (qorCache::GetUiProcessor() && !qorCache::IsUiThread()) {
        boost::intrusive_ptr<CDataManager> self(this);
        qorCache::RunOnUiThread([self, kind] { self->PostRefresh(kind); });
        return;
    }
    RunRefresh(kind);
}

void CDataManager::RunRefresh(int kind)
{
    switch (kind) {
    case DATA_REFRESH_ALL:
        ++m_fullRefreshes;
        Touch(DATA_STAMP_AGENTS);
        Touch(DATA_STAMP_QUEUES);
        Touch(DATA_STAMP_GROUPS);
        Touch(DATA_STAMP_PROJECTS);
        EnsureReceiverWindow();
        if (m_receiver != nullptr)
            ::PostMessage(m_receiver, WMU_DATAMANAGER_REFRESH, 0, 0);
        break;
    case DATA_REFRESH_AGENTS:
        Touch(DATA_STAMP_AGENTS);
        break;
    case DATA_REFRESH_QUEUES:
        Touch(DATA_STAMP_QUEUES);
        break;
    case DATA_REFRESH_GROUPS:
        Touch(DATA_STAMP_GROUPS);
        break;
    default:
        break;
    }
}

void CDataManager::EnsureReceiverWindow()
{
    if (m_receiver != nullptr || m_receiverFailed)
        return;
    if (m_mainWindow != nullptr && ::IsWindow(m_mainWindow)) {
        platform::WindowInit init;
        init.className = L"CDataManagerWnd";
        init.proc = &CDataManager::ReceiverProc;
        init.parent = m_mainWindow;
        init.controlId = DATAMANAGER_RECEIVER_ID;
        init.style = 0x40000000;  // WS_CHILD, hidden
        init.userData = reinterpret_cast<LONG_PTR>(this);
        m_receiver = platform::CreateWindowEntry(init);
    } else {
        m_receiver = platform::CreateMessageWindow(&CDataManager::ReceiverProc, reinterpret_cast<LONG_PTR>(this));
    }
    if (m_receiver == nullptr) {
        m_receiverFailed = true;
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::PostRefresh"), 4,
                                            CString(L"Fail to create receiver wnd"));
    }
}

LRESULT CDataManager::ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WMU_DATAMANAGER_REFRESH) {
        if (auto* self = reinterpret_cast<CDataManager*>(::GetWindowLongPtr(window, GWLP_USERDATA)))
            self->NotifyDataItems();
        return 1;
    }
    (void)wParam;
    (void)lParam;
    return 0;
}

void CDataManager::AddDataItem(CDataItem* item)
{
    m_vecDataItems.push_back(item);
}

void CDataManager::RemoveDataItem(CDataItem* item)
{
    auto it = std::find(m_vecDataItems.begin(), m_vecDataItems.end(), item);
    if (it != m_vecDataItems.end())
        m_vecDataItems.erase(it);
}

void CDataManager::NotifyDataItems()
{
    // The list as it stands when the walk begins; an item that goes away
    // during the walk is skipped, one that comes is told next time.
    const std::vector<CDataItem*> items = m_vecDataItems;
    for (CDataItem* item : items)
        if (std::find(m_vecDataItems.begin(), m_vecDataItems.end(), item) != m_vecDataItems.end())
            item->OnDataRefresh();
}

void CDataManager::ParkAgentInfo(const boost::intrusive_ptr<CAgentInfoMsg>& info)
{
    if (info)
        m_mapPendingAgentInfo[info->m_nAgentID] = info;
}

std::vector<boost::intrusive_ptr<CAgentInfoMsg>> CDataManager::TakeParkedAgentInfos()
{
    std::vector<boost::intrusive_ptr<CAgentInfoMsg>> infos;
    infos.reserve(m_mapPendingAgentInfo.size());
    for (auto& [id, info] : m_mapPendingAgentInfo)
        infos.push_back(std::move(info));
    m_mapPendingAgentInfo.clear();
    return infos;
}
