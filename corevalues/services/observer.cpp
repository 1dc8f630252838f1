#include "corevalues/services/observer.h"

#include <utility>

#include "platform/exceptions.h"

// --- CObserver

CObserver::~CObserver() = default;

BOOL CObserver::ProcessNotification(UINT id, CGenericData* data)
{
    boost::intrusive_ptr<CQorCommand> command(new CQorCommand(id, data, nullptr));
    return ProcessNotification(command);
}

// --- CObserverArray

CObserverArray::CObserverArray() = default;

CObserverArray::~CObserverArray() { RemoveAll(); }

int CObserverArray::GetCount()
{
    CSingleLock lock(&m_lock, TRUE);
    return static_cast<int>(m_observers.GetSize());
}

CObserverPtr CObserverArray::ElementAt(int index)
{
    CSingleLock lock(&m_lock, TRUE);
    if (index < 0 || index >= m_observers.GetSize())
        return {};
    return m_observers[index];
}

int CObserverArray::Find(const CObserver* observer) const
{
    for (INT_PTR i = 0; i < m_observers.GetSize(); ++i)
        if (m_observers[i].get() == observer)
            return static_cast<int>(i);
    return -1;
}

int CObserverArray::Add(const CObserverPtr& observer)
{
    CSingleLock lock(&m_lock, TRUE);
    const int count = static_cast<int>(m_observers.GetSize());
    if (Find(observer.get()) < 0)
        m_observers.Add(observer);
    return count;
}

void CObserverArray::Remove(const CObserverPtr& observer) { RemoveByAddress(observer.get()); }

void CObserverArray::RemoveByAddress(const CObserver* observer)
{
    CObserverPtr removed;  // released after the lock, in case it is the last reference
    CSingleLock lock(&m_lock, TRUE);
    const int index = Find(observer);
    if (index < 0)
        return;
    removed = m_observers[index];
    m_observers.RemoveAt(index);
    for (CWalk* walk = m_pWalks; walk; walk = walk->m_pNextWalk)
        if (walk->m_next > index)
            --walk->m_next;
}

void CObserverArray::RemoveAll()
{
    CArray<CObserverPtr, const CObserverPtr&> removed;
    {
        CSingleLock lock(&m_lock, TRUE);
        removed = std::move(m_observers);
        for (CWalk* walk = m_pWalks; walk; walk = walk->m_pNextWalk)
            walk->m_next = 0;
    }
    // Observers are released outside the lock: a destructor may come back here.
}

void CObserverArray::GetObservers(CObserverArray& out)
{
    if (&out == this)
        AfxThrowInvalidArgException();
    CArray<CObserverPtr, const CObserverPtr&> copy;
    {
        CSingleLock lock(&m_lock, TRUE);
        copy.Copy(m_observers);
    }
    CSingleLock lock(&out.m_lock, TRUE);
    for (INT_PTR i = 0; i < copy.GetSize(); ++i)
        out.m_observers.Add(copy[i]);
}

CObserverArray::CWalk::CWalk(CObserverArray& array) : m_array(array)
{
    CSingleLock lock(&m_array.m_lock, TRUE);
    m_pNextWalk = m_array.m_pWalks;
    m_array.m_pWalks = this;
}

CObserverArray::CWalk::~CWalk()
{
    CSingleLock lock(&m_array.m_lock, TRUE);
    for (CWalk** link = &m_array.m_pWalks; *link; link = &(*link)->m_pNextWalk) {
        if (*link == this) {
            *link = m_pNextWalk;
            break;
        }
    }
}

CObserverPtr CObserverArray::CWalk::Next()
{
    CSingleLock lock(&m_array.m_lock, TRUE);
    if (m_next < 0 || m_next >= m_array.m_observers.GetSize())
        return {};
    return m_array.m_observers[m_next++];
}

// --- CObservable

CObservable::CObservable() = default;

CObservable::~CObservable() { m_observers.RemoveAll(); }

void CObservable::AddObserver(CObserver* observer)
{
    if (observer)
        m_observers.Add(CObserverPtr(observer));
}

void CObservable::RemoveObserver(CObserver* observer)
{
    if (observer)
        m_observers.RemoveByAddress(observer);
}

void CObservable::RemoveAllObservers() { m_observers.RemoveAll(); }

void CObservable::AppendObservers(CObserverArray& other)
{
    CObserverArray::CWalk walk(other);
    while (CObserverPtr observer = walk.Next())
        AddObserver(observer.get());
}

void CObservable::GetObservers(CObserverArray& out)
{
    if (&out == &m_observers)
        AfxThrowInvalidArgException();
    out.RemoveAll();
    m_observers.GetObservers(out);
}

BOOL CObservable::NotifyObservers(UINT id, CGenericData* data)
{
    boost::intrusive_ptr<CQorCommand> command(new CQorCommand(id, data, nullptr));
    return NotifyObservers(command);
}

BOOL CObservable::NotifyObservers(const boost::intrusive_ptr<CQorCommand>& command)
{
    BOOL result = TRUE;
    // An observer may drop the last outside reference to this observable;
    // it stays alive until the pass is over. (A count of 0 means it is
    // being destroyed, or was never shared: nothing to hold then.)
    boost::intrusive_ptr<CObservable> self;
    if (GetRefCount() > 0)
        self = this;
    CObserverArray::CWalk walk(m_observers);
    // The walk's reference keeps each observer alive until its call returns.
    while (CObserverPtr observer = walk.Next()) {
        if (!observer->ProcessNotification(command))
            result = FALSE;
    }
    return result;
}
