#include "sharedcore/entities/callcodearrays.h"

#include <algorithm>

#include "corevalues/services/zunlogger.h"

namespace {

void LogLine(const wchar_t* source, int level, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(CString(source), level, text);
}

}  // namespace

// ---------------------------------------------------------------- call codes

void CQorSharedCallCodesArray::RemoveAll()
{
    std::lock_guard hold(m_lock);
    m_items.clear();
    m_index.clear();
}

int CQorSharedCallCodesArray::GetCount() const
{
    std::lock_guard hold(m_lock);
    return static_cast<int>(m_items.size());
}

CQorSharedCallCodePtr CQorSharedCallCodesArray::GetCallCode(int id) const
{
    std::lock_guard hold(m_lock);
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : it->second;
}

CQorSharedCallCodePtr CQorSharedCallCodesArray::GetCallCodeByName(const CString& name) const
{
    std::lock_guard hold(m_lock);
    for (const auto& code : m_items)
        if (code->GetName().Compare(name.GetString()) == 0)
            return code;
    return nullptr;
}

CQorSharedCallCodePtr CQorSharedCallCodesArray::GetCallCodeByNameCaseInsensitive(const CString& name) const
{
    std::lock_guard hold(m_lock);
    for (const auto& code : m_items)
        if (code->GetName().CompareNoCase(name.GetString()) == 0)
            return code;
    return nullptr;
}

int CQorSharedCallCodesArray::AddCallCode(const CQorSharedCallCode& code, int overwrite)
{
    std::lock_guard hold(m_lock);
    auto it = m_index.find(code.GetID());
    if (it != m_index.end()) {
        if (!overwrite)
            return 0;
        *it->second = code;  // the stored object keeps its references
        return 1;
    }
    CQorSharedCallCodePtr stored(new CQorSharedCallCode(code));
    m_items.push_back(stored);
    m_index[code.GetID()] = stored;
    return 1;
}

int CQorSharedCallCodesArray::AddCallCode(const CQorSharedCallCodePtr& code, int overwrite)
{
    return code ? AddCallCode(*code, overwrite) : 0;
}

int CQorSharedCallCodesArray::GetNextCallCodeID() const
{
    std::lock_guard hold(m_lock);
    int highest = 1;
    for (const auto& code : m_items)
        highest = std::max(highest, code->GetID());
    return highest + 1;
}

CQorSharedCallCodePtr CQorSharedCallCodesArray::AddNewCallCode(int id, const CString& name, unsigned int flags)
{
    std::lock_guard hold(m_lock);
    if (id <= 0)
        id = GetNextCallCodeID();
    CQorSharedCallCodePtr built(new CQorSharedCallCode(CCallCodeDesc(id, name)));
    built->SetDecisionFlags(static_cast<int>(flags));
    return AddCallCode(*built, 0) ? built : nullptr;
}

CQorSharedCallCodePtr CQorSharedCallCodesArray::UpdateCallCode_(int id, const CString& name, unsigned int flags,
                                                                int deleted)
{
    std::lock_guard hold(m_lock);
    CQorSharedCallCodePtr stored = GetCallCode(id);
    CString line;
    if (!stored) {
        line.Format(L"Call code update FAILED: Call code not found (ID: %d, name: %s, flags: %d)", id, name.GetString(),
                    static_cast<int>(flags));
        LogLine(L"CQorSharedCallCodesArray::UpdateCallCode_", 4, line);
        return nullptr;
    }
    if (stored->GetName().Compare(name.GetString()) != 0 && GetCallCodeByName(name)) {
        line.Format(L"Call code update FAILED: Another call code with this name already exists (ID: %d, name: %s, flags: %d)",
                    id, name.GetString(), static_cast<int>(flags));
        LogLine(L"CQorSharedCallCodesArray::UpdateCallCode_", 4, line);
        return nullptr;
    }
    stored->SetName(name);
    stored->SetDecisionFlags(static_cast<int>(flags));
    stored->SetIsDeleted(deleted);
    return stored;
}

CQorSharedCallCodePtr CQorSharedCallCodesArray::OnCallCodeChanged_(int id, const CString& name, unsigned int flags,
                                                                   int deleted)
{
    if (deleted)
        return DeleteCallCode_(id);
    std::lock_guard hold(m_lock);
    CQorSharedCallCodePtr stored = GetCallCode(id);
    if (!stored) {
        stored = new CQorSharedCallCode(CCallCodeDesc(id, CString(L"<Unknown>")));
        m_items.push_back(stored);
        m_index[id] = stored;
    }
    stored->SetName(name);
    stored->SetDecisionFlags(static_cast<int>(flags));
    stored->SetIsDeleted(0);
    return stored;
}

CQorSharedCallCodePtr CQorSharedCallCodesArray::DeleteCallCode_(int id)
{
    std::lock_guard hold(m_lock);
    auto it = m_index.find(id);
    if (it == m_index.end())
        return nullptr;
    CQorSharedCallCodePtr removed = it->second;
    m_index.erase(it);
    auto item = std::find_if(m_items.begin(), m_items.end(), [&](const auto& c) { return c->GetID() == id; });
    if (item != m_items.end())
        m_items.erase(item);
    return removed;
}

void CQorSharedCallCodesArray::SetIsDeleted(int id, int deleted)
{
    std::lock_guard hold(m_lock);
    if (CQorSharedCallCodePtr code = GetCallCode(id))
        code->SetIsDeleted(deleted);
}

int CQorSharedCallCodesArray::GetMaxCallCodesWidth() const
{
    std::lock_guard hold(m_lock);
    int widest = 0;
    for (const auto& code : m_items)
        widest = std::max(widest, code->GetName().GetLength());
    return widest;
}

void CQorSharedCallCodesArray::ForEach(const std::function<void(const CQorSharedCallCodePtr&)>& fn) const
{
    std::lock_guard hold(m_lock);
    for (const auto& code : m_items)
        fn(code);
}

// ---------------------------------------------------------------- trees

void CQorSharedTreeCallCodesArray::Clear()
{
    std::lock_guard hold(m_lock);
    m_trees.clear();
}

int CQorSharedTreeCallCodesArray::GetCount() const
{
    std::lock_guard hold(m_lock);
    return static_cast<int>(m_trees.size());
}

void CQorSharedTreeCallCodesArray::Add(const CQorSharedTreeCallCodesNodePtr& tree)
{
    if (!tree)
        return;
    std::lock_guard hold(m_lock);
    m_trees.push_back(tree);
}

CQorSharedTreeCallCodesNodePtr CQorSharedTreeCallCodesArray::GetTreeCallCodesByIndex(int position) const
{
    std::lock_guard hold(m_lock);
    if (position < 0 || position >= static_cast<int>(m_trees.size()))
        return nullptr;
    return m_trees[static_cast<size_t>(position)];
}

CQorSharedTreeCallCodesNodePtr CQorSharedTreeCallCodesArray::GetTreeCallCodesByID(int id) const
{
    std::lock_guard hold(m_lock);
    for (const auto& tree : m_trees)
        if (tree && tree->GetTreeID() == id)
            return tree;
    return nullptr;
}

CQorSharedTreeCallCodesNodePtr CQorSharedTreeCallCodesArray::GetTreeCallCodesByName(const CString& name) const
{
    std::lock_guard hold(m_lock);
    for (const auto& tree : m_trees)
        if (tree && tree->GetName().Compare(name.GetString()) == 0)
            return tree;
    return nullptr;
}

void CQorSharedTreeCallCodesArray::GetUsedCallCodeIDs(int id, std::set<int>& ids) const
{
    std::lock_guard hold(m_lock);
    if (CQorSharedTreeCallCodesNodePtr tree = GetTreeCallCodesByID(id))
        tree->GetUsedCallCodeIDs(ids);
}

CQorSharedQueueCallCodesPtr CQorSharedTreeCallCodesArray::ConstructAllCallCodesTree() const
{
    std::lock_guard hold(m_lock);
    CQorSharedQueueCallCodesPtr list(new CQorSharedQueueCallCodes);
    for (const auto& tree : m_trees)
        list->m_arrTreeCallCodes.Add(tree);
    return list;
}

namespace {

// Places one row under the node: the node's own row, a child of it, or
// somewhere below; false when its parent is not in the subtree.
bool PlaceRow(CQorSharedTreeCallCodesNode& node, const CTreeNodeData& row)
{
    if (row.m_nNodeID == node.GetNodeID()) {
        node.SetTreeID(row.m_nTreeID);
        node.SetParentNodeID(row.m_nParentNodeID);
        node.SetName(row.m_data.m_strName);
        node.SetCallCodeID(row.m_data.m_nCallCodeID);
        node.SetDecisionFlags(row.m_data.m_nDecisionFlags);
        return true;
    }
    auto& children = node.GetChildNodes();
    if (row.m_nParentNodeID == node.GetNodeID()) {
        children.Add(CQorSharedTreeCallCodesNodePtr(new CQorSharedTreeCallCodesNode(row)));
        return true;
    }
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        if (children[i] && PlaceRow(*children[i], row))
            return true;
    return false;
}

}  // namespace

int CQorSharedTreeCallCodesArray::ConstructTreeCallCodesStructure(int id, const std::vector<CTreeNodeData>& rows)
{
    std::lock_guard hold(m_lock);
    CQorSharedTreeCallCodesNodePtr root = GetTreeCallCodesByID(id);
    if (root) {
        root->GetChildNodes().RemoveAll();
    } else if (!rows.empty()) {
        root = new CQorSharedTreeCallCodesNode(rows.front());
        m_trees.push_back(root);
    } else {
        root = CreateNewTreeCallCodes(id, CString(), 0);
    }
    if (!root)
        return 0;
    for (const CTreeNodeData& row : rows)
        PlaceRow(*root, row);
    return 1;
}

CString CQorSharedTreeCallCodesArray::CreateUniqueName(const CString& base, int id) const
{
    std::lock_guard hold(m_lock);
    const CString stem = base.IsEmpty() ? CString(L"Tree Call Codes") : base;
    auto isFree = [&](const CString& candidate) {
        CQorSharedTreeCallCodesNodePtr holder = GetTreeCallCodesByName(candidate);
        return !holder || (id > 0 && holder->GetTreeID() == id);
    };
    if (isFree(stem))
        return stem;
    CString candidate;
    for (int n = 1; n < 999; ++n) {
        candidate.Format(L"%s %d", stem.GetString(), n);
        if (isFree(candidate))
            return candidate;
    }
    candidate.Format(L"%s %d", stem.GetString(), 999);
    return candidate;
}

CQorSharedTreeCallCodesNodePtr CQorSharedTreeCallCodesArray::CreateNewTreeCallCodes_(int id, const CString& name)
{
    std::lock_guard hold(m_lock);
    CQorSharedTreeCallCodesNodePtr root(new CQorSharedTreeCallCodesNode(id, -1, -1));
    root->SetName(name.IsEmpty() ? CString(L"<Unknown>") : CreateUniqueName(name, -1));
    return root;
}

CQorSharedTreeCallCodesNodePtr CQorSharedTreeCallCodesArray::CreateNewTreeCallCodes(int id, const CString& name, int)
{
    CQorSharedTreeCallCodesNodePtr root = CreateNewTreeCallCodes_(id, name);
    Add(root);
    return root;
}

CQorSharedTreeCallCodesNodePtr CQorSharedTreeCallCodesArray::CopyTreeCallCodes_(const CQorSharedTreeCallCodesNodePtr& tree)
{
    if (!tree)
        return nullptr;
    std::lock_guard hold(m_lock);
    CQorSharedTreeCallCodesNodePtr copy = tree->Clone();
    copy->SetName(CreateUniqueName(tree->GetName() + L" Copy", -1));
    return copy;
}

CQorSharedTreeCallCodesNodePtr CQorSharedTreeCallCodesArray::CopyTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree,
                                                                               int)
{
    CQorSharedTreeCallCodesNodePtr copy = CopyTreeCallCodes_(tree);
    if (copy)
        copy->SetTreeID(-1);  // not stored anywhere yet
    Add(copy);
    return copy;
}

int CQorSharedTreeCallCodesArray::DeleteCallCode(int code, int)
{
    std::lock_guard hold(m_lock);
    int removed = 0;
    for (const CQorSharedTreeCallCodesNodePtr& tree : m_trees)
        if (tree && tree->OnCallCodeDeleted(code))
            removed = 1;
    if (removed)
        SetLastModifyTickCount();
    return removed;
}

int CQorSharedTreeCallCodesArray::DeleteTreeCallCodes(int id, int)
{
    std::lock_guard hold(m_lock);
    auto it = std::find_if(m_trees.begin(), m_trees.end(), [&](const auto& t) { return t && t->GetTreeID() == id; });
    if (it == m_trees.end())
        return 0;
    m_trees.erase(it);
    return 1;
}

int CQorSharedTreeCallCodesArray::SaveTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree, int)
{
    if (!tree)
        return 0;
    std::lock_guard hold(m_lock);
    auto it = std::find_if(m_trees.begin(), m_trees.end(),
                           [&](const auto& t) { return t && t->GetTreeID() == tree->GetTreeID(); });
    if (it == m_trees.end())
        return 0;
    *it = tree;
    return 1;
}

void CQorSharedTreeCallCodesArray::ForEach(const std::function<void(const CQorSharedTreeCallCodesNodePtr&)>& fn) const
{
    std::lock_guard hold(m_lock);
    for (const auto& tree : m_trees)
        fn(tree);
}

// ---------------------------------------------------------------- bindings

void CQorSharedCallCodeBindingsArray::RemoveAll()
{
    std::lock_guard hold(m_lock);
    m_items.clear();
    m_index.clear();
}

int CQorSharedCallCodeBindingsArray::GetCount() const
{
    std::lock_guard hold(m_lock);
    return static_cast<int>(m_items.size());
}

CQorSharedCallCodeBindingPtr CQorSharedCallCodeBindingsArray::GetBinding(const CCallCodeBindKey& key) const
{
    std::lock_guard hold(m_lock);
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second;
}

void CQorSharedCallCodeBindingsArray::GetBindings(const CCallCodeBindKey& key,
                                                  std::vector<CQorSharedCallCodeBinding>& out) const
{
    std::lock_guard hold(m_lock);
    auto typeMatches = [&](const CQorSharedCallCodeBinding& b) {
        return key.GetBindingType() == CALLCODE_BINDING_NONE || b.GetBindingType() == key.GetBindingType();
    };
    if (key.GetCodeID() == -1 || key.GetQueueID() == -1) {
        for (const auto& b : m_items) {
            const bool sameEnd = key.GetCodeID() == -1 ? b->GetQueueID() == key.GetQueueID() : b->GetCodeID() == key.GetCodeID();
            if (sameEnd && typeMatches(*b))
                out.push_back(*b);
        }
        return;
    }
    if (CQorSharedCallCodeBindingPtr b = GetBinding(key))
        out.push_back(*b);
}

CQorSharedCallCodeBindingPtr CQorSharedCallCodeBindingsArray::AddNewBinding(int code, int queue,
                                                                            ENUM_CALLCODE_BINDING_TYPE type, int,
                                                                            int* existed)
{
    std::lock_guard hold(m_lock);
    const CCallCodeBindKey key(code, queue, type);
    if (CQorSharedCallCodeBindingPtr found = GetBinding(key)) {
        if (existed != nullptr)
            *existed = 1;
        CString line;
        line.Format(L"Trying To ADD existing callcode binding CallCodeID=%d, QueueID=%d, BindType: %d", code, queue,
                    static_cast<int>(type));
        LogLine(L"CQorSharedCallCodeBindingsArray::AddNewBinding", 1, line);
        return found;
    }
    CQorSharedCallCodeBindingPtr added(new CQorSharedCallCodeBinding(queue, code, type));
    m_items.push_back(added);
    m_index[key] = added;
    if (existed != nullptr)
        *existed = 0;
    return added;
}

void CQorSharedCallCodeBindingsArray::RemoveKey(const CCallCodeBindKey& key)
{
    auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    m_index.erase(it);
    auto item = std::find_if(m_items.begin(), m_items.end(), [&](const auto& b) { return b->GetID() == key; });
    if (item != m_items.end())
        m_items.erase(item);
}

CQorSharedCallCodeBindingPtr CQorSharedCallCodeBindingsArray::DeleteBinding(const CCallCodeBindKey& key, int)
{
    std::lock_guard hold(m_lock);
    CQorSharedCallCodeBindingPtr removed = GetBinding(key);
    RemoveKey(key);
    return removed;
}

template <class Match>
void CQorSharedCallCodeBindingsArray::RemoveWhere(Match match)
{
    std::lock_guard hold(m_lock);
    for (size_t i = m_items.size(); i-- > 0;)
        if (match(*m_items[i]))
            RemoveKey(m_items[i]->GetID());
}

int CQorSharedCallCodeBindingsArray::DeleteQueue(int queue, int)
{
    RemoveWhere([&](const CQorSharedCallCodeBinding& b) { return b.GetQueueID() == queue; });
    return 1;
}

int CQorSharedCallCodeBindingsArray::DeleteCallCode(int code, int)
{
    RemoveWhere([&](const CQorSharedCallCodeBinding& b) {
        return b.GetBindingType() == CALLCODE_BINDING_CODE && b.GetCodeID() == code;
    });
    return 1;
}

int CQorSharedCallCodeBindingsArray::DeleteTreeCallCodes(int tree, int)
{
    RemoveWhere([&](const CQorSharedCallCodeBinding& b) {
        return b.GetBindingType() == CALLCODE_BINDING_TREE && b.GetCodeID() == tree;
    });
    return 1;
}

CQorSharedQueueCallCodesPtr CQorSharedCallCodeBindingsArray::ConstructQueueTree(int queue) const
{
    if (m_trees == nullptr || m_codes == nullptr || queue <= 0)
        return nullptr;
    std::lock_guard hold(m_lock);
    CQorSharedQueueCallCodesPtr list(new CQorSharedQueueCallCodes);
    m_trees->LockTreeCallCodes();
    m_codes->LockArray();
    for (const auto& b : m_items) {
        if (b->GetQueueID() != queue)
            continue;
        if (b->GetBindingType() == CALLCODE_BINDING_TREE) {
            if (CQorSharedTreeCallCodesNodePtr tree = m_trees->GetTreeCallCodesByID(b->GetCodeID()))
                list->m_arrTreeCallCodes.Add(tree);
        } else if (CQorSharedCallCodePtr code = m_codes->GetCallCode(b->GetCodeID())) {
            list->m_arrCallCodes.Add(code);
        }
    }
    m_codes->UnlockArray();
    m_trees->UnlockTreeCallCodes();
    return list;
}

void CQorSharedCallCodeBindingsArray::GetQueueCallCodeIDs(int queue, std::set<int>& ids) const
{
    std::lock_guard hold(m_lock);
    for (const auto& b : m_items) {
        if (b->GetQueueID() != queue)
            continue;
        if (b->GetBindingType() == CALLCODE_BINDING_TREE) {
            if (m_trees != nullptr)
                m_trees->GetUsedCallCodeIDs(b->GetCodeID(), ids);
        } else {
            ids.insert(b->GetCodeID());
        }
    }
}

int CQorSharedCallCodeBindingsArray::IsTreeBoundOnQueue(int tree, int queue) const
{
    return GetBinding(CCallCodeBindKey(tree, queue, CALLCODE_BINDING_TREE)) ? 1 : 0;
}

void CQorSharedCallCodeBindingsArray::ForEach(const std::function<void(const CQorSharedCallCodeBindingPtr&)>& fn) const
{
    std::lock_guard hold(m_lock);
    for (const auto& b : m_items)
        fn(b);
}
