// Call codes, call-code trees and their bindings to queues: value rules,
// deep copy and transfer of trees, the socket forms, and the serializers'
// JSON (golden bodies, the children under "nodes", filters) and SQL, with a
// round trip through the centre database.
#include <gtest/gtest.h>

#include <climits>

#include "baselib/sysinfo/separators.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/entitydbread.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;
using qortest::Text;

using Node = CQorSharedTreeCallCodesNode;

Node::Ptr Folder(const wchar_t* name)
{
    Node::Ptr n(new Node(3, -1, -1));
    n->SetName(name);
    return n;
}

Node::Ptr Code(int id, const wchar_t* name, int flags)
{
    Node::Ptr n(new Node(3, -1, -1));
    n->SetName(name);
    n->SetCallCodeID(id);
    n->SetDecisionFlags(flags);
    return n;
}

// Root "Outcomes" with A (holding A1) and B.
Node SampleTree()
{
    Node root(3, -1, -1);
    root.SetName(L"Outcomes");
    Node::Ptr a = Folder(L"A");
    a->AddChildNode(Code(4, L"Sales", 9));
    root.AddChildNode(a);
    root.AddChildNode(Code(5, L"No answer", 2));
    PrepareStructure(root);
    return root;
}

}  // namespace

TEST(CallCodes, ValuesKeysAndForms)
{
    EXPECT_TRUE(CQorSharedCallCode() == CQorSharedCallCode());
    CQorSharedCallCode sales(CCallCodeDesc(4, L"Sales"));
    CQorSharedCallCode deleted = sales;
    deleted.SetIsDeleted(1);
    EXPECT_TRUE(sales != deleted);
    CQorSharedCallCode upper(CCallCodeDesc(4, L"SALES"));
    EXPECT_TRUE(sales != upper);

    const CCallCodeBindKey key(5, 2, CALLCODE_BINDING_TREE);
    EXPECT_EQ(key.GetQueueID(), 2);
    EXPECT_EQ(key.GetCodeID(), 5);
    EXPECT_EQ(static_cast<unsigned int>(key), 53u);
    EXPECT_TRUE(CCallCodeBindKey().empty());
    EXPECT_EQ(static_cast<unsigned int>(CCallCodeBindKey()), static_cast<unsigned int>(-41));
    const CCallCodeBindKey a(5, 1, CALLCODE_BINDING_CODE), b(5, 9, CALLCODE_BINDING_TREE);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a == b);
    const CQorSharedCallCodeBinding binding(5, 2, CALLCODE_BINDING_TREE);
    EXPECT_EQ(binding.GetQueueID(), 5);
    EXPECT_EQ(binding.GetCodeID(), 2);
    EXPECT_STREQ(CQorSharedCallCodeBinding().GetName().GetString(), L"bindType=-1&queueID=-1&codeID=-1");

    // Socket forms: a separator inside the name cannot shift the fields.
    CQorSharedCallCode odd(CCallCodeDesc(7, L"a" + GetSeparator2W() + L"b"));
    odd.SetDecisionFlags(3);
    CQorSharedCallCode back;
    ASSERT_EQ(back.ParseMessage(odd.FormatMessageW()), 1);
    EXPECT_TRUE(back == odd);
    EXPECT_EQ(back.ParseMessage(L"x"), 0);
    CQorSharedCallCodeBinding bb;
    ASSERT_TRUE(bb.ParseMessage(binding.FormatMessageW()));
    EXPECT_EQ(bb.GetID(), binding.GetID());
    EXPECT_FALSE(Node().ParseMessage(L"anything"));
    EXPECT_TRUE(Node().FormatMessageW().IsEmpty());
}

TEST(CallCodeTrees, DeepCopyTransferAndNumbering)
{
    Node source = SampleTree();
    std::vector<CTreeNodeData> flat;
    source.GetTreeStructure(flat);
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[0].m_nNodeID, -1);
    EXPECT_EQ(flat[1].m_nNodeID, 0);
    EXPECT_EQ(flat[2].m_nParentNodeID, 0);
    EXPECT_EQ(flat[3].m_nNodeID, 2);
    EXPECT_EQ(flat[3].m_nParentNodeID, -1);

    Node copy;
    copy = source;
    copy.GetChildNodes()[0]->GetChildNodes()[0]->SetName(L"changed");
    EXPECT_STREQ(source.GetChildNodes()[0]->GetChildNodes()[0]->GetName().GetString(), L"Sales");
    EXPECT_NE(copy.GetChildNodes()[0].get(), source.GetChildNodes()[0].get());
    EXPECT_TRUE(copy == source) << "children take no part";

    Node::Ptr firstChild = source.GetChildNodes()[0];
    Node moved;
    moved = std::move(source);
    EXPECT_EQ(moved.GetChildNodes()[0].get(), firstChild.get());
    EXPECT_EQ(source.GetChildNodes().GetSize(), 0);
    EXPECT_STREQ(source.GetName().GetString(), L"Outcomes");

    // A call-code node takes no children; a folder one node per call code.
    EXPECT_FALSE(Code(4, L"x", 0)->AddChildNode(Folder(L"y")));
    EXPECT_FALSE(moved.GetChildNodes()[0]->AddChildNode(Code(4, L"again", 0)));
}

TEST(CallCodeSerializators, GoldenBodiesFiltersAndPermissions)
{
    CQorSharedCallCode sales(CCallCodeDesc(4, L"Sales"));
    sales.SetDecisionFlags(9);
    JSONVALUE code;
    ASSERT_TRUE(JsonFromValue(code, sales));
    EXPECT_EQ(Text(code), "{\"ID\":4,\"Name\":\"Sales\",\"Action\":9,\"IsDeleted\":0}");
    const std::vector<std::wstring> ins = CQorCallCodeSerializator::g_Serializator.getDBInsert(sales);
    ASSERT_EQ(ins.size(), 1u);
    for (const wchar_t* part : {L"CALLCODE", L"CALLCODEDETAILS", L"N'Sales'", L"ACTION", L"ISDELETED"})
        EXPECT_NE(ins[0].find(part), std::wstring::npos) << ins[0];

    JSONVALUE tree;
    ASSERT_TRUE(JsonFromValue(tree, SampleTree()));
    EXPECT_EQ(Text(tree),
              "{\"TreeID\":3,\"NodeID\":-1,\"ParentNodeID\":-1,\"Name\":\"Outcomes\",\"ID\":-1,\"Action\":0,\"nodes\":["
              "{\"TreeID\":3,\"NodeID\":0,\"ParentNodeID\":-1,\"Name\":\"A\",\"ID\":-1,\"Action\":0,\"nodes\":["
              "{\"TreeID\":3,\"NodeID\":1,\"ParentNodeID\":0,\"Name\":\"Sales\",\"ID\":4,\"Action\":9}]},"
              "{\"TreeID\":3,\"NodeID\":2,\"ParentNodeID\":-1,\"Name\":\"No answer\",\"ID\":5,\"Action\":2}]}");
    Node back;
    ASSERT_TRUE(JsonToValue(tree, back));
    JSONVALUE again;
    JsonFromValue(again, back);
    EXPECT_EQ(Text(again), Text(tree));

    // Children: a null element reads as a default node; a number fails that
    // child only; any unregistered array is read as children.
    Node partial;
    EXPECT_FALSE(JsonToValue(Parse("{\"TreeID\":3,\"nodes\":[null,7,{\"Name\":\"kept\"}]}"), partial));
    ASSERT_EQ(partial.GetChildNodes().GetSize(), 2);
    EXPECT_STREQ(partial.GetChildNodes()[0]->GetName().GetString(), L"<Unknown>");
    EXPECT_STREQ(partial.GetChildNodes()[1]->GetName().GetString(), L"kept");
    Node other;
    ASSERT_TRUE(JsonToValue(Parse("{\"kids\":[{\"Name\":\"x\"}]}"), other));
    EXPECT_EQ(other.GetChildNodes().GetSize(), 1);
    std::vector<std::string> unknown;
    CQorTreeCallCodeSerializator::g_Serializator.JsonCheckWriteStructure(tree, unknown);
    EXPECT_EQ(unknown, std::vector<std::string>{"nodes"});

    // Filters: refusing everything leaves null, and the writer appends null.
    const CQorMemberFilter<CQorSharedCallCode> none = [](const std::string&, const CQorSharedCallCode&,
                                                         const CQorSharedCallCode*) { return false; };
    JSONVALUE filtered;
    ASSERT_TRUE(JsonFromValue(filtered, sales, none));
    EXPECT_TRUE(filtered.IsNull());
    JSONVALUE array;
    WriteCallCode(sales, array, none);
    WriteCallCode(sales, array,
                  [](const std::string& n, const CQorSharedCallCode&, const CQorSharedCallCode*) { return n == "ID"; });
    EXPECT_EQ(Text(array), "[null,{\"ID\":4}]");

    // Tree rows: pre-order, no decision flags.
    std::vector<std::wstring> rows;
    CQorTreeCallCodeSerializator::g_Serializator.getDBInsert(SampleTree(), rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[2].find(L"N'Sales'"), std::wstring::npos);
    EXPECT_EQ(rows[0].find(L"ACTION"), std::wstring::npos);

    CSupervisorRights plain;
    JSONVALUE image;
    CQorCallCodeSerializator::g_Serializator.JsonFromPermissions(plain, image);
    EXPECT_EQ(Text(image), "{\"ID\":{\"permissions\":1},\"Name\":{\"permissions\":3},\"Action\":{\"permissions\":1},"
                           "\"IsDeleted\":{\"permissions\":1}}");

    const CQorSharedCallCodeBinding binding(7, 3, CALLCODE_BINDING_TREE);
    JSONVALUE bj;
    ASSERT_TRUE(JsonFromValue(bj, binding));
    EXPECT_EQ(Text(bj), "{\"ID\":3,\"QueueID\":7,\"BindingType\":1}");
    const std::vector<std::wstring> del = CQorCallCodeBindingSerializator::g_Serializator.getDBDelete(binding);
    ASSERT_EQ(del.size(), 1u);
    for (const wchar_t* part : {L"CALLCODE", L"QUEUEID", L"CALLCODETYPE"})
        EXPECT_NE(del[0].find(part), std::wstring::npos) << del[0];
}


TEST(CallCodeSerializatorsDatabase, RoundTripOnTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    const auto& cs = CQorCallCodeSerializator::g_Serializator;
    CQorSharedCallCode code(CCallCodeDesc(9701, L"Call back \x00e9 'later'"));
    code.SetDecisionFlags(1);
    qortest::RunSql(*db, cs.getDBDelete(code));
    ASSERT_TRUE(qortest::RunSql(*db, cs.getDBInsert(code)).IsSuccess());
    std::vector<CQorSharedCallCode> codes;
    ASSERT_TRUE(QorReadEntities<CQorSharedCallCode>(*db, L"SELECT * FROM CallCodes WHERE CALLCODE = 9701", cs,
                                                    [&](CQorSharedCallCode&& c) { codes.push_back(c); })
                    .IsSuccess());
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_TRUE(codes[0] == code);
    ASSERT_TRUE(qortest::RunSql(*db, cs.getDBDelete(code)).IsSuccess());

    // A tree's rows come back in pre-order with their numbering.
    Node tree = SampleTree();
    tree.SetTreeID(9701);
    PrepareStructure(tree);
    qortest::RunSql(*db, {L"DELETE FROM tblTreeCallCodes WHERE TREEID = 9701"});
    std::vector<std::wstring> rows;
    CQorTreeCallCodeSerializator::g_Serializator.getDBInsert(tree, rows);
    ASSERT_TRUE(qortest::RunSql(*db, rows).IsSuccess());
    std::vector<Node> nodes;
    ASSERT_TRUE(QorReadEntities<Node>(*db, L"SELECT * FROM tblTreeCallCodes WHERE TREEID = 9701 ORDER BY NODEID",
                                      CQorTreeCallCodeSerializator::g_Serializator,
                                      [&](Node&& n) { nodes.push_back(n); })
                    .IsSuccess());
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_STREQ(nodes[2].GetName().GetString(), L"Sales");
    EXPECT_EQ(nodes[2].GetParentNodeID(), 0);
    EXPECT_EQ(nodes[2].GetCallCodeID(), 4);
    ASSERT_TRUE(qortest::RunSql(*db, {L"DELETE FROM tblTreeCallCodes WHERE TREEID = 9701"}).IsSuccess());

    const auto& bs = CQorCallCodeBindingSerializator::g_Serializator;
    const CQorSharedCallCodeBinding binding(9701, 4, CALLCODE_BINDING_CODE);
    qortest::RunSql(*db, bs.getDBDelete(binding));
    ASSERT_TRUE(qortest::RunSql(*db, bs.getDBInsert(binding)).IsSuccess());
    std::vector<CQorSharedCallCodeBinding> bindings;
    ASSERT_TRUE(QorReadEntities<CQorSharedCallCodeBinding>(*db, L"SELECT * FROM CallCodesBindings WHERE QUEUEID = 9701", bs,
                                                           [&](CQorSharedCallCodeBinding&& b) { bindings.push_back(b); })
                    .IsSuccess());
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].GetID(), binding.GetID());
    ASSERT_TRUE(qortest::RunSql(*db, bs.getDBDelete(binding)).IsSuccess());
    db->Close();
}
