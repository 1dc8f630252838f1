#include "sharedcore/entities/callcodes.h"

#include <cwchar>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"

namespace {

constexpr int kNobody = -1;

int Lenient(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

template <class V, class T, class Set, class Get>
auto Member(int right, const char* json, const wchar_t* table, const wchar_t* column, Set set, Get get)
{
    return MakeSerializatorSetGet<V, T>(right, json, table, column, set, get);
}

}  // namespace

// ---------------------------------------------------------------- call code

CString CQorSharedCallCode::FormatMessageW() const
{
    CString text;
    const CString s2 = GetSeparator2W();
    text.Format(L"%s%s%d%s%d%s%d", CUtils::ShellEncodeNETMSG(m_data.m_strName).GetString(), s2.GetString(),
                m_data.m_nCallCodeID, s2.GetString(), m_data.m_nDecisionFlags, s2.GetString(), m_deleted);
    return text;
}

int CQorSharedCallCode::ParseMessage(const CString& text)
{
    CStringArray p;
    if (CUtils::SplitString(text, GetSeparator2W(), p, FALSE) < 4)
        return 0;
    m_data.m_strName = CUtils::ShellDecodeNETMSG(p[0]);
    m_data.m_nCallCodeID = Lenient(p[1]);
    m_data.m_nDecisionFlags = Lenient(p[2]);
    m_deleted = Lenient(p[3]);
    return 1;
}

int CQorSharedCallCode::ToJSon(JSONVALUE& out, int full) const
{
    auto& a = rapidjson::GetJSONAllocator();
    out.SetObject();
    out.AddMember("ID", JSONVALUE(m_data.m_nCallCodeID), a);
    if (full) {
        JSONVALUE name;
        qorserial::ValueForm<CString>::ToJson(m_data.m_strName, name);
        out.AddMember("Name", name, a);
        out.AddMember("ActionFlag", JSONVALUE(m_data.m_nDecisionFlags), a);
    }
    return 1;
}

// ---------------------------------------------------------------- tree node

CQorSharedTreeCallCodesNode::CQorSharedTreeCallCodesNode(int tree, int node, int parent)
    : m_nTreeID(tree), m_nNodeID(node), m_nParentNodeID(parent)
{
}

CQorSharedTreeCallCodesNode::CQorSharedTreeCallCodesNode(const CTreeNodeData& d)
    : m_nTreeID(d.m_nTreeID), m_nNodeID(d.m_nNodeID), m_nParentNodeID(d.m_nParentNodeID), m_strName(d.m_data.m_strName),
      m_nCallCodeID(d.m_data.m_nCallCodeID), m_nDecisionFlags(d.m_data.m_nDecisionFlags)
{
}

CQorSharedTreeCallCodesNode::CQorSharedTreeCallCodesNode(const CQorSharedTreeCallCodesNode& o)
    : CQorSharedTreeCallCodesNode()
{
    *this = o;
}

CQorSharedTreeCallCodesNode::CQorSharedTreeCallCodesNode(CQorSharedTreeCallCodesNode&& o) noexcept
    : CQorSharedTreeCallCodesNode()
{
    *this = std::move(o);
}

CQorSharedTreeCallCodesNode& CQorSharedTreeCallCodesNode::operator=(const CQorSharedTreeCallCodesNode& o)
{
    if (this == &o)
        return *this;
    CopyData(o);
    m_children.RemoveAll();
    for (INT_PTR i = 0; i < o.m_children.GetSize(); ++i)
        if (o.m_children[i])
            m_children.Add(o.m_children[i]->Clone());
    return *this;
}

CQorSharedTreeCallCodesNode& CQorSharedTreeCallCodesNode::operator=(CQorSharedTreeCallCodesNode&& o) noexcept
{
    if (this == &o)
        return *this;
    CopyData(o);
    m_children.RemoveAll();
    m_children.Append(o.m_children);
    o.m_children.RemoveAll();
    return *this;
}

CQorSharedTreeCallCodesNode::~CQorSharedTreeCallCodesNode()
{
    m_children.RemoveAll();
}

void CQorSharedTreeCallCodesNode::CopyData(const CQorSharedTreeCallCodesNode& o)
{
    m_nTreeID = o.m_nTreeID;
    m_nNodeID = o.m_nNodeID;
    m_nParentNodeID = o.m_nParentNodeID;
    m_strName = o.m_strName;
    m_nCallCodeID = o.m_nCallCodeID;
    m_nDecisionFlags = o.m_nDecisionFlags;
}

int CQorSharedTreeCallCodesNode::operator==(const CQorSharedTreeCallCodesNode& o) const
{
    return this == &o || (m_nTreeID == o.m_nTreeID && m_nNodeID == o.m_nNodeID && m_nParentNodeID == o.m_nParentNodeID &&
                          GetNodeData().m_data == o.GetNodeData().m_data);
}

bool CQorSharedTreeCallCodesNode::AddChildNode(const Ptr& child)
{
    if (!child || m_nCallCodeID >= 1)
        return false;
    if (child->m_nCallCodeID >= 1)
        for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
            if (m_children[i] && m_children[i]->m_nCallCodeID == child->m_nCallCodeID)
                return false;
    m_children.Add(child);
    return true;
}

CTreeNodeData CQorSharedTreeCallCodesNode::GetNodeData() const
{
    CTreeNodeData d;
    d.m_nTreeID = m_nTreeID;
    d.m_nNodeID = m_nNodeID;
    d.m_nParentNodeID = m_nParentNodeID;
    d.m_data.m_strName = m_strName;
    d.m_data.m_nCallCodeID = m_nCallCodeID;
    d.m_data.m_nDecisionFlags = m_nDecisionFlags;
    return d;
}

void CQorSharedTreeCallCodesNode::GetTreeStructure(std::vector<CTreeNodeData>& out) const
{
    out.push_back(GetNodeData());
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (m_children[i])
            m_children[i]->GetTreeStructure(out);
}

CQorSharedTreeCallCodesNode::Ptr CQorSharedTreeCallCodesNode::AddCallCode(const CCallCodeDesc& desc)
{
    if (!IsFolder())
        return nullptr;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (m_children[i] && m_children[i]->m_nCallCodeID == desc.m_nCallCodeID)
            return nullptr;
    CTreeNodeData row;
    row.m_nTreeID = m_nTreeID;
    row.m_nParentNodeID = m_nNodeID;
    row.m_data = desc;
    Ptr child(new CQorSharedTreeCallCodesNode(row));
    m_children.Add(child);
    return child;
}

CQorSharedTreeCallCodesNode::Ptr CQorSharedTreeCallCodesNode::CreateChildNode(const CString& name)
{
    Ptr child(new CQorSharedTreeCallCodesNode());
    m_children.Add(child);
    SetChildNodeName(child, name.IsEmpty() ? CString(L"<Unknown>") : name);
    return child;
}

int CQorSharedTreeCallCodesNode::DeleteChildNode(const Ptr& child)
{
    if (!child)
        return 0;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        if (m_children[i] == child) {
            m_children.RemoveAt(i);
            return 1;
        }
    }
    return 0;
}

int CQorSharedTreeCallCodesNode::SetChildNodeName(const Ptr& child, const CString& name)
{
    if (!child || !child->IsFolder())
        return 0;
    bool direct = false;
    for (INT_PTR i = 0; i < m_children.GetSize() && !direct; ++i)
        direct = m_children[i] == child;
    if (!direct) {
        for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
            if (m_children[i] && m_children[i]->SetChildNodeName(child, name))
                return 1;
        return 0;
    }
    auto taken = [&](const CString& candidate) {
        for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
            if (m_children[i] && m_children[i] != child && m_children[i]->m_strName == candidate)
                return true;
        return false;
    };
    constexpr int kCandidates = 1000;
    for (int n = 0; n < kCandidates; ++n) {
        CString candidate = name;
        if (n > 0)
            candidate.Format(L"%s %d", name.GetString(), n);
        if (!taken(candidate)) {
            child->m_strName = candidate;
            break;
        }
    }
    return 1;
}

int CQorSharedTreeCallCodesNode::SetNodeName(const Ptr& node, const CString& name)
{
    if (node.get() == this) {
        m_strName = name;
        return 1;
    }
    return SetChildNodeName(node, name);
}

int CQorSharedTreeCallCodesNode::OnCallCodeDeleted(int callCodeID)
{
    int removed = 0;
    for (INT_PTR i = m_children.GetSize() - 1; i >= 0; --i) {
        const Ptr child = m_children[i];
        if (!child)
            continue;
        if (child->m_nCallCodeID == callCodeID) {
            m_children.RemoveAt(i);
            removed = 1;
        } else if (child->OnCallCodeDeleted(callCodeID)) {
            removed = 1;
        }
    }
    return removed;
}

int CQorSharedTreeCallCodesNode::OnCallCodeChanged(const CCallCodeDesc& desc)
{
    if (desc.m_nCallCodeID < 1)
        return 0;
    int changed = 0;
    if (m_nCallCodeID == desc.m_nCallCodeID) {
        m_strName = desc.m_strName;
        m_nDecisionFlags = desc.m_nDecisionFlags;
        changed = 1;
    }
    for (INT_PTR i = m_children.GetSize() - 1; i >= 0; --i)
        if (m_children[i] && m_children[i]->OnCallCodeChanged(desc))
            changed = 1;
    return changed;
}

void CQorSharedTreeCallCodesNode::GetUsedCallCodeIDs(std::set<int>& ids) const
{
    if (!IsFolder())
        ids.insert(m_nCallCodeID);
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (m_children[i])
            m_children[i]->GetUsedCallCodeIDs(ids);
}

int CQorSharedTreeCallCodesNode::HasCallCodeID(int callCodeID) const
{
    if (!IsFolder())
        return m_nCallCodeID == callCodeID ? 1 : 0;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (m_children[i] && m_children[i]->HasCallCodeID(callCodeID))
            return 1;
    return 0;
}

int CQorSharedTreeCallCodesNode::ToJson(JSONVALUE& out, int withDetails) const
{
    auto& a = rapidjson::GetJSONAllocator();
    out.SetObject();
    JSONVALUE name;
    qorserial::ValueForm<CString>::ToJson(m_strName, name);
    if (m_nCallCodeID == -1) {
        out.AddMember("NodeID", JSONVALUE(m_nNodeID), a);
        out.AddMember("Name", name, a);
    } else {
        out.AddMember("ID", JSONVALUE(m_nCallCodeID), a);
        if (withDetails) {
            out.AddMember("ActionFlag", JSONVALUE(m_nDecisionFlags), a);
            out.AddMember("Name", name, a);
        }
    }
    if (m_children.GetSize() == 0)
        return 1;
    JSONVALUE folder(rapidjson::kArrayType);
    int ok = 1;
    for (INT_PTR i = 0; i < m_children.GetSize() && ok; ++i) {
        if (!m_children[i])
            continue;
        JSONVALUE child;
        ok = m_children[i]->ToJson(child, withDetails);
        folder.PushBack(child, a);
    }
    out.AddMember("Folder", folder, a);
    return ok;
}

int CQorSharedTreeCallCodesNode::FormatXMLMessage(CQorXmlDocument* doc, CQorXmlElement* parent, int withNodeID) const
{
    if (!doc || !parent)
        return 0;
    CQorXmlElementPtr element = doc->CreateElement(m_nCallCodeID == -1 ? L"Folder" : L"CallCode");
    if (!element)
        return 0;
    if (withNodeID)
        element->SetAttribute(L"NodeID", m_nNodeID);
    element->SetAttribute(L"Name", m_strName);
    if (m_nCallCodeID != -1) {
        element->SetAttribute(L"ID", m_nCallCodeID);
        element->SetAttribute(L"ActionFlag", m_nDecisionFlags);
    }
    if (!parent->AppendChild(element))
        return 0;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        if (m_children[i] && !m_children[i]->FormatXMLMessage(doc, element.get(), withNodeID))
            return 0;
    return 1;
}

namespace {
void Number(CQorSharedTreeCallCodesNode& node, int tree, int parent, int& counter)
{
    node.SetTreeID(tree);
    node.SetNodeID(counter++);
    node.SetParentNodeID(parent);
    auto& children = node.GetChildNodes();
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        if (children[i])
            Number(*children[i], tree, node.GetNodeID(), counter);
}
}  // namespace

bool PrepareStructure(CQorSharedTreeCallCodesNode& root)
{
    int counter = -1;
    Number(root, root.GetTreeID(), -1, counter);
    return true;
}

// ---------------------------------------------------------------- binding

CString CQorSharedCallCodeBinding::GetName() const
{
    CString name;
    name.Format(L"bindType=%d&queueID=%d&codeID=%d", static_cast<int>(m_type), m_nQueueID, m_nCodeID);
    return name;
}

CString CQorSharedCallCodeBinding::FormatMessageW() const
{
    CString text;
    const CString s2 = GetSeparator2W();
    text.Format(L"%d%s%d%s%d", m_nQueueID, s2.GetString(), m_nCodeID, s2.GetString(), static_cast<int>(m_type));
    return text;
}

bool CQorSharedCallCodeBinding::ParseMessage(const CString& text)
{
    CStringArray p;
    if (CUtils::SplitString(text, GetSeparator2W(), p, FALSE) < 3)
        return false;
    m_nQueueID = Lenient(p[0]);
    m_nCodeID = Lenient(p[1]);
    m_type = static_cast<ENUM_CALLCODE_BINDING_TYPE>(Lenient(p[2]));
    return true;
}

// ---------------------------------------------------------------- serializers

// The three columns a key and a binding share.
template <class T, class S>
void RegisterBindingColumns(S& s)
{
    s.Register(Member<int, T>(kNobody, "ID", L"CALLCODESBINDINGS", L"CALLCODE", &T::SetCodeID, &T::GetCodeID));
    s.Register(Member<int, T>(kNobody, "QueueID", L"CALLCODESBINDINGS", L"QUEUEID", &T::SetQueueID, &T::GetQueueID));
    s.Register(Member<ENUM_CALLCODE_BINDING_TYPE, T>(kNobody, "BindingType", L"CALLCODESBINDINGS", L"CALLCODETYPE",
                                                     &T::SetBindingType, &T::GetBindingType));
}

CQorCallCodeBindKeySerializator::CQorCallCodeBindKeySerializator()
{
    RegisterBindingColumns<CCallCodeBindKey>(*this);
}

CQorCallCodeSerializator::CQorCallCodeSerializator()
{
    using C = CQorSharedCallCode;
    Register(Member<int, C>(kNobody, "ID", L"CALLCODES", L"CALLCODE", &C::SetCallCodeID, &C::GetCallCodeID));
    Register(Member<CString, C>(0, "Name", L"CALLCODES", L"CALLCODEDETAILS", &C::SetCallCodeDetails,
                                &C::GetCallCodeDetails));
    Register(Member<int, C>(kNobody, "Action", L"CALLCODES", L"ACTION", &C::SetDecisionFlags, &C::GetDecisionFlags));
    Register(Member<int, C>(kNobody, "IsDeleted", L"CALLCODES", L"ISDELETED", &C::SetIsDeleted, &C::IsDeleted));
    SetTableIndex(std::string("CALLCODES"), L"CALLCODE", 1);
    SetJsonIDName("ID");
}

CQorTreeCallCodeSerializator::CQorTreeCallCodeSerializator()
{
    using N = CQorSharedTreeCallCodesNode;
    const wchar_t* t = L"TBLTREECALLCODES";
    Register(Member<int, N>(kNobody, "TreeID", t, L"TREEID", &N::SetTreeID, &N::GetTreeID));
    Register(Member<int, N>(kNobody, "NodeID", t, L"NODEID", &N::SetNodeID, &N::GetNodeID));
    Register(Member<int, N>(kNobody, "ParentNodeID", t, L"PARENTNODEID", &N::SetParentNodeID, &N::GetParentNodeID));
    Register(Member<CString, N>(0, "Name", t, L"NODENAME", &N::SetName, &N::GetName));
    Register(Member<int, N>(kNobody, "ID", t, L"CALLCODEID", &N::SetCallCodeID, &N::GetCallCodeID));
    Register(MakeSerializatorSetGetNoDB<int, N>(kNobody, "Action", &N::SetDecisionFlags, &N::GetDecisionFlags));
    SetTableIndex(std::string("TBLTREECALLCODES"), std::vector<std::wstring>{L"TREEID", L"NODEID"}, 1);
}

bool CQorTreeCallCodeSerializator::JsonArrayToMember(CQorSharedTreeCallCodesNode* node, const JSONVALUE& v,
                                                     const std::string&) const
{
    if (node == nullptr || !v.IsArray())
        return true;
    bool ok = true;
    for (const JSONVALUE& element : v.GetArray()) {
        CQorSharedTreeCallCodesNode::Ptr child(new CQorSharedTreeCallCodesNode());
        if (JsonTo(child.get(), element))
            node->GetChildNodes().Add(child);
        else
            ok = false;
    }
    return ok;
}

void CQorTreeCallCodeSerializator::getDBInsert(const CQorSharedTreeCallCodesNode& tree,
                                               std::vector<std::wstring>& sql) const
{
    for (std::wstring& s : GetDBStructure(tree).getInsert())
        sql.push_back(std::move(s));
    const auto& children = tree.GetChildNodes();
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        if (children[i])
            getDBInsert(*children[i], sql);
}

CQorCallCodeBindingSerializator::CQorCallCodeBindingSerializator()
{
    RegisterBindingColumns<CQorSharedCallCodeBinding>(*this);
    SetTableIndex(std::string("CALLCODESBINDINGS"), std::vector<std::wstring>{L"CALLCODE", L"QUEUEID", L"CALLCODETYPE"}, 1);
}

// In the order the library needs them: the key serializer first.
const CQorCallCodeBindKeySerializator CQorCallCodeBindKeySerializator::g_Serializator;
const CQorCallCodeSerializator CQorCallCodeSerializator::g_Serializator;
const CQorTreeCallCodeSerializator CQorTreeCallCodeSerializator::g_Serializator;
const CQorCallCodeBindingSerializator CQorCallCodeBindingSerializator::g_Serializator;

// ---------------------------------------------------------------- one-call forms

bool JsonFromValue(JSONVALUE& out, const CCallCodeBindKey& key)
{
    return CQorCallCodeBindKeySerializator::g_Serializator.JsonFrom(key, out);
}

bool JsonFromValue(JSONVALUE& out, const CQorSharedCallCode& code, const CQorMemberFilter<CQorSharedCallCode>& filter)
{
    return CQorCallCodeSerializator::g_Serializator.JsonFrom(code, out, filter);
}

bool JsonFromValue(JSONVALUE& out, const CQorSharedCallCodeBinding& binding)
{
    return CQorCallCodeBindingSerializator::g_Serializator.JsonFrom(binding, out);
}

bool JsonFromValue(JSONVALUE& out, const CQorSharedTreeCallCodesNode& node,
                   const CQorMemberFilter<CQorSharedTreeCallCodesNode>& filter)
{
    if (!CQorTreeCallCodeSerializator::g_Serializator.JsonFrom(node, out, filter))
        return false;
    const auto& children = node.GetChildNodes();
    if (children.GetSize() == 0)
        return true;
    JSONVALUE nodes(rapidjson::kArrayType);
    nodes.Reserve(static_cast<rapidjson::SizeType>(children.GetSize()), rapidjson::GetJSONAllocator());
    for (INT_PTR i = 0; i < children.GetSize(); ++i) {
        JSONVALUE child;
        if (children[i])
            JsonFromValue(child, *children[i], filter);
        nodes.PushBack(child, rapidjson::GetJSONAllocator());
    }
    if (!out.IsObject())
        out.SetObject();
    Json::getMember(out, std::string("nodes")) = std::move(nodes);
    return true;
}

bool JsonToValue(const JSONVALUE& in, CCallCodeBindKey& key)
{
    return CQorCallCodeBindKeySerializator::g_Serializator.JsonTo(&key, in);
}

bool JsonToValue(const JSONVALUE& in, CQorSharedCallCode& code)
{
    return CQorCallCodeSerializator::g_Serializator.JsonTo(&code, in);
}

bool JsonToValue(const JSONVALUE& in, CQorSharedCallCodeBinding& binding)
{
    return CQorCallCodeBindingSerializator::g_Serializator.JsonTo(&binding, in);
}

bool JsonToValue(const JSONVALUE& in, CQorSharedTreeCallCodesNode& node)
{
    return CQorTreeCallCodeSerializator::g_Serializator.JsonTo(&node, in);
}

namespace {
void Append(JSONVALUE& array, JSONVALUE& element)
{
    if (!array.IsArray())
        array.SetArray();
    array.PushBack(element, rapidjson::GetJSONAllocator());
}
}  // namespace

void WriteCallCode(const CQorSharedCallCode& code, JSONVALUE& array, const CQorMemberFilter<CQorSharedCallCode>& filter)
{
    JSONVALUE element;
    JsonFromValue(element, code, filter);
    Append(array, element);
}

void WriteTreeCallCode(const CQorSharedTreeCallCodesNode& tree, JSONVALUE& array,
                       const CQorMemberFilter<CQorSharedTreeCallCodesNode>& filter)
{
    JSONVALUE element;
    JsonFromValue(element, tree, filter);
    Append(array, element);
}

void WriteCallCodeBinding(const CQorSharedCallCodeBinding& binding, JSONVALUE& array)
{
    JSONVALUE element;
    JsonFromValue(element, binding);
    Append(array, element);
}
