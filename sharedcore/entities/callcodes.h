#pragma once
// Call codes (named call outcomes with decision flags), call-code trees
// (folders and call codes, one tree per root), the bindings of codes and
// trees to queues, and their serializers: the REST resources
// "v1/callcodes", "v1/treecallcodes", "v1/callcodesbindings" and the tables
// CALLCODES, TBLTREECALLCODES and CALLCODESBINDINGS.
#include <functional>
#include <set>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/entities/xmldom.h"

enum ENUM_CALLCODE_BINDING_TYPE : int {
    CALLCODE_BINDING_NONE = -1,
    CALLCODE_BINDING_CODE = 0,
    CALLCODE_BINDING_TREE = 1,
};

struct CCallCodeDesc
{
    CCallCodeDesc() = default;
    CCallCodeDesc(int id, const CString& name) : m_strName(name), m_nCallCodeID(id) {}
    bool operator==(const CCallCodeDesc& o) const
    {
        return this == &o || (m_nCallCodeID == o.m_nCallCodeID && m_nDecisionFlags == o.m_nDecisionFlags &&
                              m_strName.Compare(o.m_strName.GetString()) == 0);
    }
    bool operator!=(const CCallCodeDesc& o) const { return !(*this == o); }

    CString m_strName = L"<Unknown>";
    int m_nCallCodeID = -1;
    int m_nDecisionFlags = 0;
};

class CQorSharedCallCode : public CReferenceCount
{
public:
    CQorSharedCallCode() = default;
    explicit CQorSharedCallCode(const CCallCodeDesc& d) : m_data(d) {}
    CQorSharedCallCode(const CQorSharedCallCode& o) : CReferenceCount(), m_data(o.m_data), m_deleted(o.m_deleted) {}
    CQorSharedCallCode& operator=(const CQorSharedCallCode& o)
    {
        m_data = o.m_data;
        m_deleted = o.m_deleted;
        return *this;
    }
    ~CQorSharedCallCode() override = default;

    const CCallCodeDesc& GetData() const { return m_data; }
    const CString& GetName() const { return m_data.m_strName; }
    const CString& GetCallCodeDetails() const { return m_data.m_strName; }
    void SetName(const CString& name) { m_data.m_strName = name; }
    void SetCallCodeDetails(const CString& name) { m_data.m_strName = name; }
    int GetID() const { return m_data.m_nCallCodeID; }
    int GetCallCodeID() const { return m_data.m_nCallCodeID; }
    void SetID(int id) { m_data.m_nCallCodeID = id; }
    void SetCallCodeID(int id) { m_data.m_nCallCodeID = id; }
    int GetDecisionFlags() const { return m_data.m_nDecisionFlags; }
    void SetDecisionFlags(int flags) { m_data.m_nDecisionFlags = flags; }
    int IsDeleted() const { return m_deleted; }
    void SetIsDeleted(int deleted) { m_deleted = deleted; }

    bool operator==(const CQorSharedCallCode& o) const { return this == &o || (m_data == o.m_data && m_deleted == o.m_deleted); }
    bool operator!=(const CQorSharedCallCode& o) const { return !(*this == o); }

    // The socket form: name (escaped), identifier, flags, deleted flag,
    // joined by separator 2; the reader needs four fields.
    CString FormatMessageW() const;
    int ParseMessage(const CString& text);
    // {"ID"} or, full, {"ID","Name","ActionFlag"}.
    int ToJSon(JSONVALUE& out, int full) const;

private:
    CCallCodeDesc m_data;
    int m_deleted = 0;
};
using CQorSharedCallCodePtr = boost::intrusive_ptr<CQorSharedCallCode>;

struct CTreeNodeData
{
    int m_nTreeID = -1;
    int m_nNodeID = -1;
    int m_nParentNodeID = -1;
    CCallCodeDesc m_data;
};

class CQorSharedTreeCallCodesNode : public CReferenceCount
{
public:
    using Ptr = boost::intrusive_ptr<CQorSharedTreeCallCodesNode>;
    using Children = CArray<Ptr, const Ptr&>;

    CQorSharedTreeCallCodesNode(int tree = -1, int node = -1, int parent = -1);
    explicit CQorSharedTreeCallCodesNode(const CTreeNodeData& d);
    // A deep copy: source and copy share no node.
    CQorSharedTreeCallCodesNode(const CQorSharedTreeCallCodesNode& o);
    CQorSharedTreeCallCodesNode(CQorSharedTreeCallCodesNode&& o) noexcept;
    CQorSharedTreeCallCodesNode& operator=(const CQorSharedTreeCallCodesNode& o);
    // Takes the children over; the source keeps its data but no children.
    CQorSharedTreeCallCodesNode& operator=(CQorSharedTreeCallCodesNode&& o) noexcept;
    ~CQorSharedTreeCallCodesNode() override;

    int GetID() const { return m_nTreeID; }
    int GetTreeID() const { return m_nTreeID; }
    void SetID(int id) { m_nTreeID = id; }
    void SetTreeID(int id) { m_nTreeID = id; }
    int GetNodeID() const { return m_nNodeID; }
    void SetNodeID(int id) { m_nNodeID = id; }
    int GetParentNodeID() const { return m_nParentNodeID; }
    void SetParentNodeID(int id) { m_nParentNodeID = id; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    int GetCallCodeID() const { return m_nCallCodeID; }
    void SetCallCodeID(int id) { m_nCallCodeID = id; }
    int GetDecisionFlags() const { return m_nDecisionFlags; }
    void SetDecisionFlags(int flags) { m_nDecisionFlags = flags; }
    const Children& GetChildNodes() const { return m_children; }
    Children& GetChildNodes() { return m_children; }

    Ptr Clone() const { return Ptr(new CQorSharedTreeCallCodesNode(*this)); }
    // Appends a child (a folder takes any; a call-code node takes none).
    bool AddChildNode(const Ptr& child);
    // The tree in pre-order, one record per node.
    void GetTreeStructure(std::vector<CTreeNodeData>& out) const;
    CTreeNodeData GetNodeData() const;

    // Edits of a tree; none locks (whoever holds the tree guards it).
    // A new leaf for the call code, or null on a leaf or when a direct child
    // already stands for that code.
    Ptr AddCallCode(const CCallCodeDesc& desc);
    // A new folder named uniquely among its siblings ("<Unknown>" for an
    // empty name); its tree and parent ids stay -1 until numbered.
    Ptr CreateChildNode(const CString& name);
    // 1 when the child was a direct child of this node and is gone.
    int DeleteChildNode(const Ptr& child);
    // Names the child (found anywhere below) with the first of "name",
    // "name 1" ... "name 999" that no sibling has; 0 for a leaf, a null
    // child or a child not found.
    int SetChildNodeName(const Ptr& child, const CString& name);
    // This node itself takes the name as it stands; any other node goes
    // through SetChildNodeName.
    int SetNodeName(const Ptr& node, const CString& name);
    // Removes every leaf of the call code below; 1 when any went.
    int OnCallCodeDeleted(int callCodeID);
    // Every leaf of the call code takes the new name and flags; 1 when any
    // changed.
    int OnCallCodeChanged(const CCallCodeDesc& desc);
    // The call codes of the leaves below (ids above 0).
    void GetUsedCallCodeIDs(std::set<int>& ids) const;
    int HasCallCodeID(int callCodeID) const;
    bool IsFolder() const { return m_nCallCodeID < 1; }

    // A folder {"NodeID","Name"}; a leaf {"ID"} or, with details,
    // {"ID","ActionFlag","Name"}; children under "Folder".
    int ToJson(JSONVALUE& out, int withDetails) const;
    // A "Folder" or "CallCode" element under the parent, then the children
    // under it; 0 at the first failure (what was appended stays).
    int FormatXMLMessage(CQorXmlDocument* doc, CQorXmlElement* parent, int withNodeID) const;

    int operator>(const CQorSharedTreeCallCodesNode& o) const
    {
        return m_nTreeID > o.m_nTreeID || (m_nTreeID == o.m_nTreeID && m_nNodeID > o.m_nNodeID);
    }
    int operator==(const CQorSharedTreeCallCodesNode& o) const;
    int operator!=(const CQorSharedTreeCallCodesNode& o) const { return !(*this == o); }
    // A tree travels only as JSON or XML.
    CString FormatMessageW() const { return CString(); }
    int ParseMessage(const CString&) { return 0; }

private:
    void CopyData(const CQorSharedTreeCallCodesNode& o);

    Children m_children;
    int m_nTreeID;
    int m_nNodeID;
    int m_nParentNodeID;
    CString m_strName = L"<Unknown>";
    int m_nCallCodeID = -1;
    int m_nDecisionFlags = 0;
};
using CQorSharedTreeCallCodesNodePtr = CQorSharedTreeCallCodesNode::Ptr;

// Numbers the nodes in pre-order: the root -1, then 0, 1, ...; every node
// takes the root's tree identifier and its parent's node identifier.
bool PrepareStructure(CQorSharedTreeCallCodesNode& root);

struct CCallCodeBindKey
{
    CCallCodeBindKey() = default;
    // Code first, queue second (the binding's constructor has them the other way).
    CCallCodeBindKey(int code, int queue, ENUM_CALLCODE_BINDING_TYPE type) : m_nQueueID(queue), m_nCodeID(code), m_type(type) {}

    int GetQueueID() const { return m_nQueueID; }
    void SetQueueID(int id) { m_nQueueID = id; }
    int GetCodeID() const { return m_nCodeID; }
    void SetCodeID(int id) { m_nCodeID = id; }
    ENUM_CALLCODE_BINDING_TYPE GetBindingType() const { return m_type; }
    void SetBindingType(ENUM_CALLCODE_BINDING_TYPE type) { m_type = type; }
    bool empty() const { return m_nQueueID == -1 && m_nCodeID == -1 && m_type == CALLCODE_BINDING_NONE; }
    bool operator==(const CCallCodeBindKey& o) const
    {
        return m_nQueueID == o.m_nQueueID && m_nCodeID == o.m_nCodeID && m_type == o.m_type;
    }
    bool operator<(const CCallCodeBindKey& o) const { return m_nCodeID < o.m_nCodeID; }
    bool operator>(const CCallCodeBindKey& o) const { return m_nCodeID > o.m_nCodeID; }
    operator unsigned int() const
    {
        return static_cast<unsigned int>(m_nCodeID) + 8u * static_cast<unsigned int>(m_nQueueID) +
               32u * static_cast<unsigned int>(m_type);
    }

    int m_nQueueID = -1;
    int m_nCodeID = -1;
    ENUM_CALLCODE_BINDING_TYPE m_type = CALLCODE_BINDING_NONE;
};

class CQorSharedCallCodeBinding : public CReferenceCount
{
public:
    CQorSharedCallCodeBinding() = default;
    CQorSharedCallCodeBinding(int queue, int code, ENUM_CALLCODE_BINDING_TYPE type) : m_nQueueID(queue), m_nCodeID(code), m_type(type) {}
    CQorSharedCallCodeBinding(const CQorSharedCallCodeBinding& o)
        : CReferenceCount(), m_nQueueID(o.m_nQueueID), m_nCodeID(o.m_nCodeID), m_type(o.m_type)
    {
    }
    CQorSharedCallCodeBinding& operator=(const CQorSharedCallCodeBinding& o)
    {
        m_nQueueID = o.m_nQueueID;
        m_nCodeID = o.m_nCodeID;
        m_type = o.m_type;
        return *this;
    }

    int GetQueueID() const { return m_nQueueID; }
    void SetQueueID(int id) { m_nQueueID = id; }
    int GetCodeID() const { return m_nCodeID; }
    void SetCodeID(int id) { m_nCodeID = id; }
    ENUM_CALLCODE_BINDING_TYPE GetBindingType() const { return m_type; }
    void SetBindingType(ENUM_CALLCODE_BINDING_TYPE type) { m_type = type; }
    CCallCodeBindKey GetID() const { return CCallCodeBindKey(m_nCodeID, m_nQueueID, m_type); }
    CString GetName() const;
    void CreateBinding(int code, int queue, ENUM_CALLCODE_BINDING_TYPE type)
    {
        m_nCodeID = code;
        m_nQueueID = queue;
        m_type = type;
    }
    // Queue, code and type joined by separator 2.
    CString FormatMessageW() const;
    bool ParseMessage(const CString& text);

private:
    int m_nQueueID = -1;
    int m_nCodeID = -1;
    ENUM_CALLCODE_BINDING_TYPE m_type = CALLCODE_BINDING_NONE;
};
using CQorSharedCallCodeBindingPtr = boost::intrusive_ptr<CQorSharedCallCodeBinding>;

// Decides per member (JSON name, entity, base or null) whether it is written.
template <class T>
using CQorMemberFilter = std::function<bool(const std::string&, const T&, const T*)>;

// A serializer whose members can be passed through a filter.
template <class T>
class CQorFilteredSerializator : public CQorSerializatorObj<T>
{
public:
    using CQorSerializatorObj<T>::JsonFrom;
    using CQorSerializatorObj<T>::JsonFromDifferences;
    bool JsonFrom(const T& obj, JSONVALUE& out, const CQorMemberFilter<T>& filter) const
    {
        return JsonFromDifferences(obj, nullptr, out, filter);
    }
    // Only the members the filter lets through; the value turns into an
    // object when the first one is written.
    bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out, const CQorMemberFilter<T>& filter) const
    {
        if (!filter)
            return CQorSerializatorObj<T>::JsonFromDifferences(obj, base, out);
        bool ok = true;
        this->ForEachNamedMember([&](const std::string& name, const CQorSerializator<T>& member) {
            if (!ok || name.empty() || !filter(name, obj, base))
                return;
            JSONVALUE r;
            if (!member.JsonFromDifferences(obj, base, r)) {
                ok = false;
                return;
            }
            if (!r.IsNull())
                qorserial::WriteAlongPath(out, qorserial::SplitJsonPath(name)) = std::move(r);
        });
        return ok;
    }
};

class CQorCallCodeBindKeySerializator : public CQorSerializatorObj<CCallCodeBindKey>
{
public:
    CQorCallCodeBindKeySerializator();
    static const CQorCallCodeBindKeySerializator g_Serializator;
};

class CQorCallCodeSerializator : public CQorFilteredSerializator<CQorSharedCallCode>
{
public:
    CQorCallCodeSerializator();
    static const CQorCallCodeSerializator g_Serializator;
};

class CQorTreeCallCodeSerializator : public CQorFilteredSerializator<CQorSharedTreeCallCodesNode>
{
public:
    CQorTreeCallCodeSerializator();
    using CQorFilteredSerializator<CQorSharedTreeCallCodesNode>::getDBInsert;
    // The INSERTs of every node of the tree, in pre-order, appended to sql.
    void getDBInsert(const CQorSharedTreeCallCodesNode& tree, std::vector<std::wstring>& sql) const;
    static const CQorTreeCallCodeSerializator g_Serializator;

protected:
    // The children under "nodes" (any unregistered array).
    bool JsonArrayToMember(CQorSharedTreeCallCodesNode* node, const JSONVALUE& v,
                           const std::string& path) const override;
};

class CQorCallCodeBindingSerializator : public CQorSerializatorObj<CQorSharedCallCodeBinding>
{
public:
    CQorCallCodeBindingSerializator();
    static const CQorCallCodeBindingSerializator g_Serializator;
};

bool JsonFromValue(JSONVALUE& out, const CCallCodeBindKey& key);
bool JsonFromValue(JSONVALUE& out, const CQorSharedCallCode& code, const CQorMemberFilter<CQorSharedCallCode>& filter = {});
bool JsonFromValue(JSONVALUE& out, const CQorSharedCallCodeBinding& binding);
// The node and its subtree under "nodes".
bool JsonFromValue(JSONVALUE& out, const CQorSharedTreeCallCodesNode& node,
                   const CQorMemberFilter<CQorSharedTreeCallCodesNode>& filter = {});
bool JsonToValue(const JSONVALUE& in, CCallCodeBindKey& key);
bool JsonToValue(const JSONVALUE& in, CQorSharedCallCode& code);
bool JsonToValue(const JSONVALUE& in, CQorSharedCallCodeBinding& binding);
bool JsonToValue(const JSONVALUE& in, CQorSharedTreeCallCodesNode& node);
void WriteCallCode(const CQorSharedCallCode& code, JSONVALUE& array, const CQorMemberFilter<CQorSharedCallCode>& filter = {});
void WriteTreeCallCode(const CQorSharedTreeCallCodesNode& tree, JSONVALUE& array,
                       const CQorMemberFilter<CQorSharedTreeCallCodesNode>& filter = {});
void WriteCallCodeBinding(const CQorSharedCallCodeBinding& binding, JSONVALUE& array);
