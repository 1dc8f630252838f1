// A queue's call codes (the trees and single codes it offers) with their
// JSON and XML forms, the tree edits the call-code tree window relies on,
// and the lists the arrays build for a queue or for every tree.
#include <gtest/gtest.h>

#include "sharedcore/entities/callcodearrays.h"
#include "sharedcore/entities/queuecallcodes.h"
#include "entitiestest.h"

namespace {

using qortest::Parse;
using qortest::Text;
using Node = CQorSharedTreeCallCodesNode;

CQorSharedCallCodePtr Code(int id, const wchar_t* name, int flags)
{
    CCallCodeDesc d(id, name);
    d.m_nDecisionFlags = flags;
    return CQorSharedCallCodePtr(new CQorSharedCallCode(d));
}

CCallCodeDesc Desc(int id, const wchar_t* name, int flags = 0)
{
    CCallCodeDesc d(id, name);
    d.m_nDecisionFlags = flags;
    return d;
}

// Root "Sales" (tree 4) holding folder "Won" holding the leaf of code 7.
Node::Ptr SalesTree()
{
    Node::Ptr root(new Node(4, -1, -1));
    root->SetName(L"Sales");
    Node::Ptr won = root->CreateChildNode(L"Won");
    EXPECT_TRUE(won->AddCallCode(Desc(7, L"Sale", 3)));
    PrepareStructure(*root);
    return root;
}

TEST(QueueCallCodes, JsonHoldsTheCodesFirstThenTheTrees)
{
    CQorSharedQueueCallCodes list;
    JSONVALUE empty;
    EXPECT_EQ(list.ToJson(empty, 1), 1);
    EXPECT_EQ(Text(empty), "[]");

    list.m_arrTreeCallCodes.Add(SalesTree());
    list.m_arrCallCodes.Add(Code(7, L"Sale", 3));
    list.m_arrCallCodes.Add(nullptr);  // skipped

    JSONVALUE full;
    ASSERT_EQ(list.ToJson(full, 1), 1);
    EXPECT_EQ(Text(full),
              R"([{"ID":7,"Name":"Sale","ActionFlag":3},)"
              R"({"NodeID":-1,"Name":"Sales","Folder":[{"NodeID":0,"Name":"Won","Folder":[)"
              R"({"ID":7,"ActionFlag":3,"Name":"Sale"}]}]}])");
    // Without details a code and a leaf give their id only; folders keep
    // their node id and name.
    JSONVALUE brief;
    ASSERT_EQ(list.ToJson(brief, 0), 1);
    EXPECT_EQ(Text(brief),
              R"([{"ID":7},{"NodeID":-1,"Name":"Sales","Folder":[{"NodeID":0,"Name":"Won","Folder":[{"ID":7}]}]}])");
}

TEST(QueueCallCodes, XmlExportNestsFoldersAndEscapesNames)
{
    CQorSharedQueueCallCodes list;
    EXPECT_EQ(list.FormatXML(), L"<CallCodes/>");

    list.m_arrCallCodes.Add(Code(7, L"Sale", 3));
    list.m_arrTreeCallCodes.Add(SalesTree());
    EXPECT_EQ(list.FormatXML(),
              L"<CallCodes><CallCode Name=\"Sale\" ID=\"7\" ActionFlag=\"3\"/>"
              L"<Folder Name=\"Sales\"><Folder Name=\"Won\"><CallCode Name=\"Sale\" ID=\"7\" ActionFlag=\"3\"/>"
              L"</Folder></Folder></CallCodes>");

    CQorSharedQueueCallCodes odd;
    odd.m_arrCallCodes.Add(Code(2, L"R&D <\"new\"> 'x'", 0));
    EXPECT_EQ(odd.FormatXML(),
              L"<CallCodes><CallCode Name=\"R&amp;D &lt;&quot;new&quot;&gt; &apos;x&apos;\" ID=\"2\" ActionFlag=\"0\"/></CallCodes>");
}

TEST(QueueCallCodes, NodeXmlCarriesNodeIdsOnRequest)
{
    Node::Ptr root = SalesTree();
    CQorXmlDocument doc;
    EXPECT_EQ(root->FormatXMLMessage(&doc, nullptr, 1), 0);
    CQorXmlElementPtr top = doc.CreateElement(L"Top");
    ASSERT_EQ(root->FormatXMLMessage(&doc, top.get(), 1), 1);
    ASSERT_EQ(top->GetChildren().size(), 1u);
    const CQorXmlElementPtr& rootElement = top->GetChildren()[0];
    EXPECT_EQ(rootElement->GetName(), L"Folder");
    ASSERT_FALSE(rootElement->GetAttributes().empty());
    EXPECT_EQ(rootElement->GetAttributes()[0].first, L"NodeID");
    EXPECT_EQ(rootElement->GetAttribute(L"NodeID"), L"-1");
    EXPECT_EQ(rootElement->GetChildren()[0]->GetChildren()[0]->GetAttribute(L"NodeID"), L"1");
}

TEST(QueueCallCodes, SortAndUsedIds)
{
    CQorSharedQueueCallCodes list;
    list.m_arrCallCodes.Add(Code(9, L"beta", 0));
    list.m_arrCallCodes.Add(Code(1, L"Alpha", 0));
    list.m_arrCallCodes.Add(Code(3, L"gamma", 0));
    Node::Ptr zTree(new Node(5, -1, -1));
    zTree->SetName(L"zeta");
    zTree->AddCallCode(Desc(9, L"beta"));
    zTree->CreateChildNode(L"F")->AddCallCode(Desc(7, L"seven"));
    list.m_arrTreeCallCodes.Add(zTree);
    list.m_arrTreeCallCodes.Add(SalesTree());
    list.SortCallCodes();
    EXPECT_EQ(list.m_arrCallCodes[0]->GetName(), L"Alpha");
    EXPECT_EQ(list.m_arrCallCodes[1]->GetName(), L"beta");
    EXPECT_EQ(list.m_arrCallCodes[2]->GetName(), L"gamma");
    EXPECT_EQ(list.m_arrTreeCallCodes[0]->GetName(), L"Sales");

    list.m_arrCallCodes[1]->SetIsDeleted(1);  // deleted codes still count
    std::set<int> ids;
    list.GetUsedCallCodeIDs(ids);
    EXPECT_EQ(ids, (std::set<int>{1, 3, 7, 9}));
}

TEST(CallCodeTreeEdits, ChildNamesAreUniqueAmongSiblings)
{
    Node root(1, -1, -1);
    EXPECT_EQ(root.CreateChildNode(L"New")->GetName(), L"New");
    EXPECT_EQ(root.CreateChildNode(L"New")->GetName(), L"New 1");
    EXPECT_EQ(root.CreateChildNode(L"New")->GetName(), L"New 2");
    EXPECT_EQ(root.CreateChildNode(L"")->GetName(), L"<Unknown>");
    EXPECT_EQ(root.CreateChildNode(L"")->GetName(), L"<Unknown> 1");
    EXPECT_EQ(root.CreateChildNode(L"new")->GetName(), L"new");  // case counts

    // Renaming to its own name keeps it; a deeper child is found; a leaf is refused.
    Node::Ptr first = root.GetChildNodes()[0];
    EXPECT_EQ(root.SetChildNodeName(first, L"New"), 1);
    EXPECT_EQ(first->GetName(), L"New");
    Node::Ptr deep = first->CreateChildNode(L"Deep");
    EXPECT_EQ(root.SetChildNodeName(deep, L"Renamed"), 1);
    EXPECT_EQ(deep->GetName(), L"Renamed");
    Node::Ptr leaf = first->AddCallCode(Desc(4, L"Four"));
    EXPECT_EQ(root.SetChildNodeName(leaf, L"X"), 0);
    EXPECT_EQ(root.SetChildNodeName(Node::Ptr(new Node), L"X"), 0);
    // SetNodeName on the node itself takes the text as it stands.
    Node::Ptr rootPtr(new Node(root));
    EXPECT_EQ(rootPtr->SetNodeName(rootPtr, L"New"), 1);
    EXPECT_EQ(rootPtr->GetName(), L"New");
}

TEST(CallCodeTreeEdits, LeavesAreAddedOncePerFolderAndFollowTheirCode)
{
    Node root(6, 2, -1);
    Node::Ptr leaf = root.AddCallCode(Desc(7, L"Sale", 3));
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->GetTreeID(), 6);
    EXPECT_EQ(leaf->GetParentNodeID(), 2);
    EXPECT_FALSE(root.AddCallCode(Desc(7, L"Sale", 3)));
    EXPECT_FALSE(leaf->AddCallCode(Desc(8, L"Other")));
    Node::Ptr folder = root.CreateChildNode(L"More");
    ASSERT_TRUE(folder->AddCallCode(Desc(7, L"Sale", 3)));  // another folder may

    EXPECT_EQ(root.HasCallCodeID(7), 1);
    EXPECT_EQ(root.HasCallCodeID(8), 0);
    EXPECT_EQ(root.OnCallCodeChanged(Desc(7, L"Big sale", 5)), 1);
    EXPECT_EQ(folder->GetChildNodes()[0]->GetName(), L"Big sale");
    EXPECT_EQ(leaf->GetDecisionFlags(), 5);
    EXPECT_EQ(root.OnCallCodeChanged(Desc(0, L"x")), 0);
    EXPECT_EQ(root.OnCallCodeChanged(Desc(9, L"x")), 0);

    EXPECT_EQ(root.OnCallCodeDeleted(7), 1);
    EXPECT_EQ(root.HasCallCodeID(7), 0);
    EXPECT_EQ(root.GetChildNodes().GetSize(), 1);  // the folder stays
    EXPECT_EQ(root.OnCallCodeDeleted(7), 0);

    EXPECT_EQ(root.DeleteChildNode(folder), 1);
    EXPECT_EQ(root.DeleteChildNode(folder), 0);
    EXPECT_EQ(root.DeleteChildNode(nullptr), 0);
}

TEST(QueueCallCodes, ArraysBuildAQueuesListAndTheListOfAllTrees)
{
    CQorSharedCallCodesArray codes;
    CQorSharedTreeCallCodesArray trees;
    CQorSharedCallCodeBindingsArray bindings(&trees, &codes);
    codes.AddCallCode(Code(7, L"Sale", 3), 0);
    codes.AddCallCode(Code(8, L"Lost", 0), 0);
    codes.SetIsDeleted(8, 1);
    Node::Ptr tree = SalesTree();
    trees.Add(tree);
    bindings.AddNewBinding(8, 2, CALLCODE_BINDING_CODE, 0, nullptr);
    bindings.AddNewBinding(4, 2, CALLCODE_BINDING_TREE, 0, nullptr);
    bindings.AddNewBinding(99, 2, CALLCODE_BINDING_TREE, 0, nullptr);  // no such tree
    bindings.AddNewBinding(7, 3, CALLCODE_BINDING_CODE, 0, nullptr);

    EXPECT_FALSE(bindings.ConstructQueueTree(0));
    CQorSharedQueueCallCodesPtr list = bindings.ConstructQueueTree(2);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->m_arrCallCodes.GetSize(), 1);
    EXPECT_EQ(list->m_arrCallCodes[0], codes.GetCallCode(8));  // shared, deleted too
    ASSERT_EQ(list->m_arrTreeCallCodes.GetSize(), 1);
    EXPECT_EQ(list->m_arrTreeCallCodes[0], tree);

    CQorSharedCallCodeBindingsArray unset(nullptr, &codes);
    EXPECT_FALSE(unset.ConstructQueueTree(2));

    CQorSharedQueueCallCodesPtr all = trees.ConstructAllCallCodesTree();
    ASSERT_EQ(all->m_arrTreeCallCodes.GetSize(), 1);
    EXPECT_EQ(all->m_arrCallCodes.GetSize(), 0);
}

}  // namespace
