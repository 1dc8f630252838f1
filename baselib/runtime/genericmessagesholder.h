#pragma once
// CGenericMessagesHolder: a process-wide place where a thread parks counted
// objects under a category number before it announces them with a bare
// window message; the window's handler pops them again, oldest first. A
// sender whose post fails takes its object back with RemoveMessage.
#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/wintypes.h"

class CLogWriter;

class CGenericMessagesHolder : public virtual CReferenceCount
{
public:
    // The holder, made on first use.
    static CGenericMessagesHolder& GetInstance();
    static BOOL IsCreated();
    // Drops the holder's own reference; a later GetInstance makes a new one.
    static void DestroySingleton();

    // Appends at the tail of the category (an empty pointer too).
    void PushMessage(int category, const boost::intrusive_ptr<CGenericData>& message);
    // The oldest message of the category, or an empty pointer.
    boost::intrusive_ptr<CGenericData> PopMessage(int category);
    // Removes the first entry of the category that is this very object.
    void RemoveMessage(int category, const boost::intrusive_ptr<CGenericData>& message);
    // Drops the category with every message in it.
    void RemoveContainer(int category);
    // One Debug line "DataType <n>, count <k>; ..." over the non-empty
    // categories; nothing when all are empty.
    void LogMessageCounts(const CLogWriter& writer) const;

    ~CGenericMessagesHolder() override;
    CGenericMessagesHolder(const CGenericMessagesHolder&) = delete;
    CGenericMessagesHolder& operator=(const CGenericMessagesHolder&) = delete;

private:
    CGenericMessagesHolder();

    using MessageList = std::list<boost::intrusive_ptr<CGenericData>>;

    mutable std::mutex m_lock;
    std::map<int, std::unique_ptr<MessageList>> m_containers;

    static std::atomic<CGenericMessagesHolder*> m_pInstance;
    static std::mutex m_csInstance;
};
