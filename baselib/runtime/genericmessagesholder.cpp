#include "baselib/runtime/genericmessagesholder.h"

#include <cstdlib>
#include <utility>

#include "baselib/runtime/logwriter.h"

std::atomic<CGenericMessagesHolder*> CGenericMessagesHolder::m_pInstance{nullptr};
std::mutex CGenericMessagesHolder::m_csInstance;

CGenericMessagesHolder::CGenericMessagesHolder() = default;

CGenericMessagesHolder::~CGenericMessagesHolder()
{
    std::map<int, std::unique_ptr<MessageList>> containers;
    {
        std::lock_guard lock(m_lock);
        containers.swap(m_containers);
    }
    // Messages are released outside the lock: a message's destructor may
    // come back to the holder.
}

CGenericMessagesHolder& CGenericMessagesHolder::GetInstance()
{
    if (CGenericMessagesHolder* instance = m_pInstance.load(std::memory_order_acquire))
        return *instance;
    static bool exitHookRegistered = false;
    std::lock_guard lock(m_csInstance);
    CGenericMessagesHolder* instance = m_pInstance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new CGenericMessagesHolder;
        instance->IncRefCount();
        m_pInstance.store(instance, std::memory_order_release);
        if (!exitHookRegistered) {
            exitHookRegistered = true;
            std::atexit(&CGenericMessagesHolder::DestroySingleton);
        }
    }
    return *instance;
}

BOOL CGenericMessagesHolder::IsCreated()
{
    std::lock_guard lock(m_csInstance);
    return m_pInstance.load() != nullptr;
}

void CGenericMessagesHolder::DestroySingleton()
{
    CGenericMessagesHolder* instance;
    {
        std::lock_guard lock(m_csInstance);
        instance = m_pInstance.exchange(nullptr);
    }
    if (instance)
        instance->DecRefCount();
}

void CGenericMessagesHolder::PushMessage(int category, const boost::intrusive_ptr<CGenericData>& message)
{
    std::lock_guard lock(m_lock);
    std::unique_ptr<MessageList>& list = m_containers[category];
    if (!list)
        list = std::make_unique<MessageList>();
    list->push_back(message);
}

boost::intrusive_ptr<CGenericData> CGenericMessagesHolder::PopMessage(int category)
{
    std::lock_guard lock(m_lock);
    auto it = m_containers.find(category);
    if (it == m_containers.end() || it->second->empty())
        return nullptr;
    boost::intrusive_ptr<CGenericData> message = std::move(it->second->front());
    it->second->pop_front();
    return message;
}

void CGenericMessagesHolder::RemoveMessage(int category, const boost::intrusive_ptr<CGenericData>& message)
{
    boost::intrusive_ptr<CGenericData> removed;
    {
        std::lock_guard lock(m_lock);
        auto it = m_containers.find(category);
        if (it == m_containers.end())
            return;
        MessageList& list = *it->second;
        for (auto entry = list.begin(); entry != list.end(); ++entry) {
            if (entry->get() == message.get()) {
                removed = std::move(*entry);
                list.erase(entry);
                break;
            }
        }
    }
}

void CGenericMessagesHolder::RemoveContainer(int category)
{
    std::unique_ptr<MessageList> removed;
    {
        std::lock_guard lock(m_lock);
        auto it = m_containers.find(category);
        if (it == m_containers.end())
            return;
        removed = std::move(it->second);
        m_containers.erase(it);
    }
}

void CGenericMessagesHolder::LogMessageCounts(const CLogWriter& writer) const
{
    CString text;
    {
        std::lock_guard lock(m_lock);
        for (const auto& [category, list] : m_containers) {
            if (!list->empty())
                text.AppendFormat(L"DataType %d, count %zd; ", category, list->size());
        }
    }
    if (!text.IsEmpty())
        writer.LogDirect(CString(L"CGenericMessagesHolder::LogMessageCounts"), 8, text);
}
