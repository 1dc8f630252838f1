#pragma once
// The in-memory call-code caches of a program: the centre's call codes by
// id, its call-code trees, and the bindings of codes and trees to queues.
// Each keeps one re-entrant lock, holds its own objects and hands out the
// stored ones, and has a change counter that its owner advances. A last
// int argument that the operations ignore is kept for owners that write
// the change elsewhere as well.
#include <functional>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/queuecallcodes.h"

class CQorSharedCallCodesArray
{
public:
    CQorSharedCallCodesArray() = default;
    virtual ~CQorSharedCallCodesArray() = default;
    CQorSharedCallCodesArray(const CQorSharedCallCodesArray&) = delete;
    CQorSharedCallCodesArray& operator=(const CQorSharedCallCodesArray&) = delete;

    virtual void RemoveAll();
    int GetCount() const;
    CQorSharedCallCodePtr GetCallCode(int id) const;
    CQorSharedCallCodePtr GetCallCodeByName(const CString& name) const;
    CQorSharedCallCodePtr GetCallCodeByNameCaseInsensitive(const CString& name) const;
    // 1 when stored (new) or updated in place (overwrite), 0 otherwise.
    int AddCallCode(const CQorSharedCallCode& code, int overwrite);
    int AddCallCode(const CQorSharedCallCodePtr& code, int overwrite);
    // Id 0 or below takes the next free id; null when the id is taken.
    CQorSharedCallCodePtr AddNewCallCode(int id, const CString& name, unsigned int flags);
    // Null (and a logged error) for an unknown id or a name another code has.
    CQorSharedCallCodePtr UpdateCallCode_(int id, const CString& name, unsigned int flags, int deleted);
    // A change notice: deleted removes the code, else it is added or updated.
    CQorSharedCallCodePtr OnCallCodeChanged_(int id, const CString& name, unsigned int flags, int deleted);
    // The removed code, or null.
    CQorSharedCallCodePtr DeleteCallCode_(int id);
    void SetIsDeleted(int id, int deleted);
    int GetMaxCallCodesWidth() const;
    // Every code, in insertion order, under the lock.
    void ForEach(const std::function<void(const CQorSharedCallCodePtr&)>& fn) const;
    void LockArray() const { m_lock.lock(); }
    void UnlockArray() const { m_lock.unlock(); }

    void SetLastModifyTickCount() { ++m_changes; }
    unsigned long GetLastModifyTickCount() const { return m_changes; }

protected:
    int GetNextCallCodeID() const;

private:
    mutable std::recursive_mutex m_lock;
    std::vector<CQorSharedCallCodePtr> m_items;
    std::unordered_map<int, CQorSharedCallCodePtr> m_index;
    unsigned int m_changes = 0;
};

class CQorSharedTreeCallCodesArray
{
public:
    CQorSharedTreeCallCodesArray() = default;
    virtual ~CQorSharedTreeCallCodesArray() = default;
    CQorSharedTreeCallCodesArray(const CQorSharedTreeCallCodesArray&) = delete;
    CQorSharedTreeCallCodesArray& operator=(const CQorSharedTreeCallCodesArray&) = delete;

    void Clear();
    int GetCount() const;
    void Add(const CQorSharedTreeCallCodesNodePtr& tree);
    CQorSharedTreeCallCodesNodePtr GetTreeCallCodesByIndex(int position) const;
    CQorSharedTreeCallCodesNodePtr GetTreeCallCodesByID(int id) const;
    CQorSharedTreeCallCodesNodePtr GetTreeCallCodesByName(const CString& name) const;
    // The call codes the tree's leaves use (none for an unknown tree).
    void GetUsedCallCodeIDs(int id, std::set<int>& ids) const;
    // Every tree, shared, in array order, and no single call codes.
    CQorSharedQueueCallCodesPtr ConstructAllCallCodesTree() const;
    // Rebuilds (or adds) the tree from rows in pre-order, each after its
    // parent; a row whose parent is not yet placed is dropped. 1 when a
    // root exists.
    virtual int ConstructTreeCallCodesStructure(int id, const std::vector<CTreeNodeData>& rows);
    // A new empty tree (not added), its name made unique among the trees.
    CQorSharedTreeCallCodesNodePtr CreateNewTreeCallCodes_(int id, const CString& name);
    virtual CQorSharedTreeCallCodesNodePtr CreateNewTreeCallCodes(int id, const CString& name, int);
    // A deep copy (not added) named "<name> Copy", made unique.
    CQorSharedTreeCallCodesNodePtr CopyTreeCallCodes_(const CQorSharedTreeCallCodesNodePtr& tree);
    // A copy made as CopyTreeCallCodes_ does, with tree id -1, and added;
    // null for none.
    virtual CQorSharedTreeCallCodesNodePtr CopyTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree, int);
    // Every leaf of the call code leaves every tree; 1 when any went.
    virtual int DeleteCallCode(int code, int);
    // 1 when a tree of that id went (or was replaced).
    virtual int DeleteTreeCallCodes(int id, int);
    virtual int SaveTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree, int);
    // The base itself when free; else "<base> 1", "<base> 2"... A tree may
    // keep its own name (id above 0).
    CString CreateUniqueName(const CString& base, int id) const;
    void ForEach(const std::function<void(const CQorSharedTreeCallCodesNodePtr&)>& fn) const;
    void LockTreeCallCodes() const { m_lock.lock(); }
    void UnlockTreeCallCodes() const { m_lock.unlock(); }

    void SetLastModifyTickCount() { ++m_changes; }
    unsigned long GetLastModifyTickCount() const { return m_changes; }

private:
    mutable std::recursive_mutex m_lock;
    std::vector<CQorSharedTreeCallCodesNodePtr> m_trees;
    unsigned int m_changes = 0;
};

struct CCallCodeBindKeyHash {
    size_t operator()(const CCallCodeBindKey& key) const { return static_cast<unsigned int>(key); }
};

class CQorSharedCallCodeBindingsArray
{
public:
    CQorSharedCallCodeBindingsArray(CQorSharedTreeCallCodesArray* trees, CQorSharedCallCodesArray* codes)
        : m_trees(trees), m_codes(codes)
    {
    }
    virtual ~CQorSharedCallCodeBindingsArray() = default;
    CQorSharedCallCodeBindingsArray(const CQorSharedCallCodeBindingsArray&) = delete;
    CQorSharedCallCodeBindingsArray& operator=(const CQorSharedCallCodeBindingsArray&) = delete;

    void RemoveAll();
    int GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
    CQorSharedCallCodeBindingPtr GetBinding(const CCallCodeBindKey& key) const;
    CQorSharedCallCodeBindingPtr GetBinding(int code, int queue, ENUM_CALLCODE_BINDING_TYPE type) const
    {
        return GetBinding(CCallCodeBindKey(code, queue, type));
    }
    // Code -1: the queue's bindings; queue -1: the code's; else the one.
    // Type -1 matches every type. Appends copies.
    void GetBindings(const CCallCodeBindKey& key, std::vector<CQorSharedCallCodeBinding>& out) const;
    // The binding of that key, made when missing; `existed` (optional)
    // says which.
    virtual CQorSharedCallCodeBindingPtr AddNewBinding(int code, int queue, ENUM_CALLCODE_BINDING_TYPE type, int,
                                                       int* existed);
    virtual CQorSharedCallCodeBindingPtr DeleteBinding(const CCallCodeBindKey& key, int);
    virtual int DeleteQueue(int queue, int);
    virtual int DeleteCallCode(int code, int);
    virtual int DeleteTreeCallCodes(int tree, int);
    // The call codes a queue offers: its codes and those its trees use.
    void GetQueueCallCodeIDs(int queue, std::set<int>& ids) const;
    int IsTreeBoundOnQueue(int tree, int queue) const;
    // The queue's trees and call codes in binding order, shared with their
    // arrays (deleted codes too); what the arrays no longer hold is left
    // out. Null without both arrays or for a queue id of 0 or below.
    CQorSharedQueueCallCodesPtr ConstructQueueTree(int queue) const;
    void ForEach(const std::function<void(const CQorSharedCallCodeBindingPtr&)>& fn) const;
    void LockArray() const { m_lock.lock(); }
    void UnlockArray() const { m_lock.unlock(); }

    void SetLastModifyTickCount() { ++m_changes; }
    unsigned long GetLastModifyTickCount() const { return m_changes; }

private:
    void RemoveKey(const CCallCodeBindKey& key);
    template <class Match>
    void RemoveWhere(Match match);

    CQorSharedTreeCallCodesArray* m_trees;
    CQorSharedCallCodesArray* m_codes;
    mutable std::recursive_mutex m_lock;
    std::vector<CQorSharedCallCodeBindingPtr> m_items;
    std::unordered_map<CCallCodeBindKey, CQorSharedCallCodeBindingPtr, CCallCodeBindKeyHash> m_index;
    unsigned int m_changes = 0;
};
