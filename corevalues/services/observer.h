#pragma once
// Observers: an object with news derives from CObservable, interested objects
// derive from CObserver and register with it. A notification is a command
// without target, delivered synchronously on the notifier's thread to every
// registered observer in registration order.
//
// No lock is held while an observer runs, so a handler may register or
// unregister observers, itself included. Every observer that stays
// registered through a pass is called exactly once in it, whatever others
// are removed meanwhile; one added during a pass is called in that pass, one
// removed before its turn is not.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/sync.h"
#include "platform/wintypes.h"

class CObserver : public virtual CReferenceCount
{
public:
    CObserver() = default;
    CObserver(const CObserver&) : CReferenceCount() {}
    CObserver& operator=(const CObserver&) { return *this; }
    ~CObserver() override;

    // Wraps id and data in a command without target and handles it.
    virtual BOOL ProcessNotification(UINT id, CGenericData* data);
    // The handler: nonzero means go on, zero means stop (the notifier decides
    // what stopping means).
    virtual BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) = 0;
};

using CObserverPtr = boost::intrusive_ptr<CObserver>;

// The observers of one observable, each held once (by address) in insertion
// order, with a lock of its own taken only for single reads and changes.
class CObserverArray
{
public:
    CObserverArray();
    ~CObserverArray();
    CObserverArray(const CObserverArray&) = delete;
    CObserverArray& operator=(const CObserverArray&) = delete;

    int GetCount();
    // Null when the index is out of range at the time of the call.
    CObserverPtr ElementAt(int index);
    // Appends unless present; the count before the call either way.
    int Add(const CObserverPtr& observer);
    // Absent is no error; later elements move down one place.
    void Remove(const CObserverPtr& observer);
    void RemoveAll();
    // Appends this array's elements to `out` (not cleared first). `out` must
    // be another array: passing this one raises CInvalidArgException.
    void GetObservers(CObserverArray& out);

    // A walk over the array that survives changes made while it runs: the
    // array moves the walk's place back when an element before it goes, so
    // no element that stays is skipped or met twice. Used on the walking
    // thread only; it registers itself with the array for its lifetime.
    class CWalk
    {
    public:
        explicit CWalk(CObserverArray& array);
        ~CWalk();
        CWalk(const CWalk&) = delete;
        CWalk& operator=(const CWalk&) = delete;
        // The next element, or null at the end.
        CObserverPtr Next();

    private:
        friend class CObserverArray;
        CObserverArray& m_array;
        int m_next = 0;
        CWalk* m_pNextWalk = nullptr;
    };

private:
    friend class CObservable;

    int Find(const CObserver* observer) const;
    // Takes no reference on the way: an observer nobody holds yet must not
    // be freed by being looked for.
    void RemoveByAddress(const CObserver* observer);

    CArray<CObserverPtr, const CObserverPtr&> m_observers;
    CCriticalSection m_lock;
    CWalk* m_pWalks = nullptr;  // the walks in progress, guarded by m_lock
};

class CObservable : public virtual CReferenceCount
{
public:
    CObservable();
    ~CObservable() override;
    CObservable(const CObservable&) = delete;
    CObservable& operator=(const CObservable&) = delete;

    // A null observer is ignored by both.
    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);
    void RemoveAllObservers();
    // Registers every observer of `other` not registered here yet.
    void AppendObservers(CObserverArray& other);
    // Replaces the contents of `out` with this observable's observers.
    void GetObservers(CObserverArray& out);
    int GetObserverCount() { return m_observers.GetCount(); }

    // TRUE when there are no observers or every one answered nonzero; a zero
    // answer does not keep the others from being called.
    BOOL NotifyObservers(UINT id, CGenericData* data);
    BOOL NotifyObservers(const boost::intrusive_ptr<CQorCommand>& command);

private:
    CObserverArray m_observers;
};
