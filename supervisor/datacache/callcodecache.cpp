// The data manager's call codes, call-code trees and call-code bindings:
// the full loads of the re-cache, the merges of the notification re-sync
// and the changes the call-code windows send to the server.
#include "corevalues/services/qortaskprogress.h"
#include "supervisor/datacache/cachedb.h"
#include "corevalues/services/zunlogger.h"
#include "sharedcore/framework/zunconstants.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/savers.h"

namespace {

// One GET of a whole list, waited for with the window kept alive; the
// elements of a 2xx array answer go to `read`. False when the list was
// refused, not answered or cancelled (nothing is read then).
bool FetchList(const wchar_t* path, const boost::intrusive_ptr<CQorTaskProgress>& progress,
               const std::function<void(const JSONVALUE&)>& read, bool& cancelled)
{
    std::shared_ptr<CQorRestResponse> response = qorCache::WaitForRest(qorCache::RestGet(CString(path)), progress, cancelled);
    if (cancelled || !response || !response->IsSuccess() || !response->GetBody().IsArray()) {
        CString line;
        line.Format(L"Failed loading %s: %d", path, response ? response->GetHttpCode() : 0);
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::LoadAllCallCodes"), 4, line);
        return false;
    }
    for (const JSONVALUE& element : response->GetBody().GetArray())
        read(element);
    return true;
}

bool SerializeCallCodeBindings(JSONVALUE& out, const std::vector<CQorSharedCallCodeBinding>& bindings)
{
    out.SetArray();
    for (const CQorSharedCallCodeBinding& binding : bindings) {
        JSONVALUE element;
        if (!JsonFromValue(element, binding))
            return false;
        Json::PushBack(out, element);
    }
    return true;
}

}  // namespace

bool CDataManager::LoadAllCallCodes(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    m_callCodes.RemoveAll();
    bool cancelled = false;
    const bool loaded = FetchList(L"v1/callcodes", progress, [this](const JSONVALUE& element) {
        CQorSharedCallCode code;
        if (JsonToValue(element, code))
            m_callCodes.AddCallCode(code, 0);
    }, cancelled);
    if (!m_callCodes.GetCallCode(1))
        m_callCodes.AddNewCallCode(1, DEFAULT_CALLCODENAME, 0);
    return loaded;
}

bool CDataManager::LoadAllTreeCallCodes(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    m_treeCallCodes.Clear();
    bool cancelled = false;
    return FetchList(L"v1/treecallcodes", progress, [this](const JSONVALUE& element) {
        CQorSharedTreeCallCodesNodePtr tree(new CQorSharedTreeCallCodesNode());
        if (JsonToValue(element, *tree))
            m_treeCallCodes.Add(tree);
    }, cancelled);
}

bool CDataManager::LoadAllCallCodeBindings(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    m_callCodeBindings.RemoveAll();
    bool cancelled = false;
    const bool loaded = FetchList(L"v1/callcodesbindings", progress, [this](const JSONVALUE& element) {
        CQorSharedCallCodeBinding binding;
        if (JsonToValue(element, binding))
            m_callCodeBindings.AddNewBinding(binding.GetCodeID(), binding.GetQueueID(), binding.GetBindingType(), 0, nullptr);
    }, cancelled);
    if (m_callCodeBindings.IsEmpty() && !m_callCodes.GetCallCode(1))
        m_callCodes.AddNewCallCode(1, DEFAULT_CALLCODENAME, 0);
    return loaded;
}

int CDataManager::UpdateCallCodes(const qorCache::CNotificationUpdate& update, const JSONVALUE& body)
{
    if (body.IsArray()) {
        std::vector<CQorSharedCallCode> loaded;
        for (const JSONVALUE& element : body.GetArray()) {
            CQorSharedCallCode code;
            if (JsonToValue(element, code))
                loaded.push_back(code);
        }
        if (update.m_id == -1) {
            std::vector<int> gone;
            m_callCodes.ForEach([&](const CQorSharedCallCodePtr& code) {
                if (std::none_of(loaded.begin(), loaded.end(), [&](const auto& l) { return l.GetID() == code->GetID(); }))
                    gone.push_back(code->GetID());
            });
            for (auto it = gone.rbegin(); it != gone.rend(); ++it)
                m_callCodes.DeleteCallCode_(*it);
        }
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            m_callCodes.AddCallCode(*it, 1);
    } else {
        CQorSharedCallCode code;
        if (JsonToValue(body, code))
            m_callCodes.AddCallCode(code, 1);
    }
    Touch(DATA_STAMP_CALLCODES);
    m_callCodes.SetLastModifyTickCount();
    NotifyDataItems();
    return DATA_REFRESH_NOTHING_TO_DO;
}

int CDataManager::UpdateTreeCallCodes(const qorCache::CNotificationUpdate& update, const JSONVALUE& body)
{
    auto rebuild = [this](const CQorSharedTreeCallCodesNode& tree) {
        std::vector<CTreeNodeData> rows;
        tree.GetTreeStructure(rows);
        m_treeCallCodes.ConstructTreeCallCodesStructure(tree.GetTreeID(), rows);
    };
    if (body.IsArray()) {
        std::vector<CQorSharedTreeCallCodesNodePtr> loaded;
        for (const JSONVALUE& element : body.GetArray()) {
            CQorSharedTreeCallCodesNodePtr tree(new CQorSharedTreeCallCodesNode());
            if (JsonToValue(element, *tree))
                loaded.push_back(tree);
        }
        if (update.m_id == -1) {
            std::vector<int> gone;
            m_treeCallCodes.ForEach([&](const CQorSharedTreeCallCodesNodePtr& tree) {
                if (tree && std::none_of(loaded.begin(), loaded.end(),
                                         [&](const auto& l) { return l->GetTreeID() == tree->GetTreeID(); }))
                    gone.push_back(tree->GetTreeID());
            });
            for (auto it = gone.rbegin(); it != gone.rend(); ++it)
                m_treeCallCodes.DeleteTreeCallCodes(*it, 0);
        }
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            rebuild(**it);
    } else {
        CQorSharedTreeCallCodesNode tree;
        if (JsonToValue(body, tree))
            rebuild(tree);
    }
    Touch(DATA_STAMP_TREECALLCODES);
    m_treeCallCodes.SetLastModifyTickCount();
    NotifyDataItems();
    return DATA_REFRESH_NOTHING_TO_DO;
}

int CDataManager::UpdateCallCodesBindings(const qorCache::CNotificationUpdate& update, const JSONVALUE& body)
{
    auto add = [this](const CQorSharedCallCodeBinding& b) {
        if (!m_callCodeBindings.GetBinding(b.GetID()))
            m_callCodeBindings.AddNewBinding(b.GetCodeID(), b.GetQueueID(), b.GetBindingType(), 0, nullptr);
    };
    if (body.IsArray()) {
        std::vector<CQorSharedCallCodeBinding> loaded;
        for (const JSONVALUE& element : body.GetArray()) {
            CQorSharedCallCodeBinding binding;
            if (JsonToValue(element, binding))
                loaded.push_back(binding);
        }
        if (update.m_id == -1) {
            std::vector<CCallCodeBindKey> gone;
            m_callCodeBindings.ForEach([&](const CQorSharedCallCodeBindingPtr& b) {
                if (std::none_of(loaded.begin(), loaded.end(), [&](const auto& l) { return l.GetID() == b->GetID(); }))
                    gone.push_back(b->GetID());
            });
            for (auto it = gone.rbegin(); it != gone.rend(); ++it)
                m_callCodeBindings.DeleteBinding(*it, 0);
        }
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            add(*it);
    } else {
        CQorSharedCallCodeBinding binding;
        if (JsonToValue(body, binding))
            add(binding);
    }
    Touch(DATA_STAMP_CALLCODEBINDINGS);
    m_callCodeBindings.SetLastModifyTickCount();
    NotifyDataItems();
    return DATA_REFRESH_NOTHING_TO_DO;
}

int CDataManager::RemoveCallCodes(const std::vector<int>& ids)
{
    if (ids.empty())
        return DATA_REFRESH_NOTHING_TO_DO;
    for (int id : ids)
        m_callCodes.DeleteCallCode_(id);
    NotifyDataItems();
    return DATA_REFRESH_NOTHING_TO_DO;
}

bool CDataManager::GetCallCodeDetails(int callCode, CString& details) const
{
    CQorSharedCallCodePtr code = m_callCodes.GetCallCode(callCode);
    if (!code)
        return false;
    details = code->GetCallCodeDetails();
    return true;
}

// ---------------------------------------------------------------- changes

bool CDataManager::CreateCallCode(const CCallCodeDesc& description)
{
    CQorSharedCallCode created(CCallCodeDesc(-1, description.m_strName));
    created.SetDecisionFlags(description.m_nDecisionFlags);
    const CQorSharedCallCode previous;
    return qorCache::SaveCallCode(created, previous, m_mainWindow);
}

bool CDataManager::UpdateCallCode(const CCallCodeDesc& description)
{
    CQorSharedCallCodePtr cached = m_callCodes.GetCallCode(description.m_nCallCodeID);
    if (!cached)
        return false;
    CQorSharedCallCode edited(description);
    edited.SetIsDeleted(cached->IsDeleted());
    return qorCache::SaveCallCode(edited, *cached, m_mainWindow);
}

bool CDataManager::SetCallCodesDeleted(const std::vector<int>& ids, bool deleted, HWND parent, bool permanent)
{
    if (ids.empty())
        return true;
    if (permanent) {
        for (int id : ids) {
            CString path;
            path.Format(L"v1/callcodes/%d", id);
            if (!qorCache::DeleteEntity(path, std::string(), parent, nullptr))
                return false;
        }
        return true;
    }
    CQorSharedCallCode changed, previous;
    changed.SetIsDeleted(deleted ? 1 : 0);
    previous.SetIsDeleted(deleted ? 0 : 1);
    JSONVALUE body;
    if (!CQorCallCodeSerializator::g_Serializator.JsonFromDifferences(changed, &previous, body))
        return false;
    if (body.IsNull() || (body.IsObject() && body.MemberCount() == 0))
        return true;
    CString path(L"v1/callcodes?filter=callcodeid:(");
    for (size_t i = 0; i < ids.size(); ++i) {
        CString id;
        id.Format(i == 0 ? L"%d" : L",%d", ids[i]);
        path += id;
    }
    path += L")";
    return qorCache::SaveEntityJson(Json::ToString<std::string>(body), path, m_mainWindow, nullptr, "PATCH");
}

CQorSharedTreeCallCodesNodePtr CDataManager::CreateTreeCallCodes(const CString& name)
{
    CQorSharedTreeCallCodesNodePtr tree = m_treeCallCodes.CreateNewTreeCallCodes_(-1, name);
    const CQorSharedTreeCallCodesNode previous;
    if (!qorCache::SaveTreeCallCode(*tree, previous, m_mainWindow))
        return nullptr;
    m_treeCallCodes.Add(tree);
    return tree;
}

CQorSharedTreeCallCodesNodePtr CDataManager::CopyTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree)
{
    CQorSharedTreeCallCodesNodePtr copy = m_treeCallCodes.CopyTreeCallCodes_(tree);
    if (!copy)
        return nullptr;
    copy->SetTreeID(-1);
    const CQorSharedTreeCallCodesNode previous;
    if (!qorCache::SaveTreeCallCode(*copy, previous, m_mainWindow))
        return nullptr;
    m_treeCallCodes.Add(copy);
    return copy;
}

bool CDataManager::SaveTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree)
{
    if (!tree)
        return false;
    const CQorSharedTreeCallCodesNode previous;
    if (!qorCache::SaveTreeCallCode(*tree, previous, m_mainWindow))
        return false;
    return m_treeCallCodes.SaveTreeCallCodes(tree, 0) != 0;
}

bool CDataManager::AddCallCodeBindings(const std::vector<CQorSharedCallCodeBinding>& bindings, HWND parent)
{
    JSONVALUE body;
    if (!SerializeCallCodeBindings(body, bindings))
        return false;
    if (!qorCache::SaveEntityJson(Json::ToString<std::string>(body), L"v1/callcodesbindings", parent, nullptr, "POST"))
        return false;
    for (const CQorSharedCallCodeBinding& b : bindings)
        m_callCodeBindings.AddNewBinding(b.GetCodeID(), b.GetQueueID(), b.GetBindingType(), 0, nullptr);
    return true;
}

bool CDataManager::DeleteCallCodeBindings(const std::vector<CQorSharedCallCodeBinding>& bindings, HWND parent)
{
    JSONVALUE body;
    if (!SerializeCallCodeBindings(body, bindings))
        return false;
    if (!qorCache::DeleteEntity(L"v1/callcodesbindings/", Json::ToString<std::string>(body), parent, nullptr))
        return false;
    for (const CQorSharedCallCodeBinding& b : bindings)
        m_callCodeBindings.DeleteBinding(b.GetID(), 0);
    return true;
}

// ------------------------------------------------------------ database forms

namespace {

constexpr int kAuditDelete = 2;

}  // namespace

int CTreeCallCodesArray::DeleteCallCode(int code, int toDatabase)
{
    if (!CQorSharedTreeCallCodesArray::DeleteCallCode(code, toDatabase))
        return 0;
    if (toDatabase == 0)
        return 1;
    const qorCache::CBoundStatement sql = qorCache::CBoundStatement(L"DELETE FROM tblTreeCallCodes WHERE CallCodeID=?").Int(code);
    return qorCache::ExecuteAudited(qorCache::GetDatabase(), sql, L"CTreeCallCodesArray::DeleteCallCode", kAuditDelete,
                                    L"tblTreeCallCodes")
               ? 1
               : 0;
}

CQorSharedTreeCallCodesNodePtr CTreeCallCodesArray::CopyTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree,
                                                                      int toDatabase)
{
    CQorSharedTreeCallCodesNodePtr copy = CQorSharedTreeCallCodesArray::CopyTreeCallCodes(tree, toDatabase);
    if (!copy || toDatabase == 0)
        return copy;
    if (SaveTreeCallCodes(copy, 1))
        return copy;
    DeleteTreeCallCodes(copy->GetTreeID(), 1);
    return nullptr;
}

namespace {

int DeleteBindingRows(qorCache::CBoundStatement sql, const wchar_t* source)
{
    return qorCache::ExecuteAudited(qorCache::GetDatabase(), sql, source, kAuditDelete, L"CallCodesBindings") ? 1 : 0;
}

}  // namespace

int CCallCodeBindingsArray::DeleteQueue(int queue, int toDatabase)
{
    CQorSharedCallCodeBindingsArray::DeleteQueue(queue, toDatabase);
    if (toDatabase == 0)
        return 1;
    return DeleteBindingRows(qorCache::CBoundStatement(L"DELETE FROM CallCodesBindings WHERE QueueID=?").Int(queue),
                             L"CCallCodeBindingsArray::DeleteQueue");
}

int CCallCodeBindingsArray::DeleteCallCode(int code, int toDatabase)
{
    CQorSharedCallCodeBindingsArray::DeleteCallCode(code, toDatabase);
    if (toDatabase == 0)
        return 1;
    return DeleteBindingRows(
        qorCache::CBoundStatement(L"DELETE FROM CallCodesBindings WHERE CALLCODETYPE=? AND CALLCODE=?").Int(0).Int(code),
        L"CCallCodeBindingsArray::DeleteCallCode");
}

int CCallCodeBindingsArray::DeleteTreeCallCodes(int tree, int toDatabase)
{
    CQorSharedCallCodeBindingsArray::DeleteTreeCallCodes(tree, toDatabase);
    if (toDatabase == 0)
        return 1;
    return DeleteBindingRows(
        qorCache::CBoundStatement(L"DELETE FROM CallCodesBindings WHERE CALLCODETYPE=? AND CALLCODE=?").Int(1).Int(tree),
        L"CCallCodeBindingsArray::DeleteTreeCallCodes");
}
