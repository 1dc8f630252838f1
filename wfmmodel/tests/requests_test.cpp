// Custom queries and their default arguments, request records, and the
// container's sharing copy.
#include <gtest/gtest.h>

#include "testsupport/recordingsink.h"
#include "wfmmodel/core/wfmqueries.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/planning/wfmrequests.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

intrusive_ptr<CWorkforceQuery> Query(const wchar_t* name, const wchar_t* text)
{
    intrusive_ptr<CWorkforceQuery> q(new CWorkforceQuery);
    q->SetQueryName(name);
    q->SetQueryTemplate(text);
    return q;
}

TEST(WfmQueriesTest, TemplatesMapsAndGoldenForm)
{
    auto q = Query(L"Agents", L"  SELECT 1 \n");
    EXPECT_EQ(q->GetQueryTemplate(), CString(L"SELECT 1"));
    ExpectGolden(*q, B().u8(0).str(u"Agents").str(u"SELECT 1"), [] { return CWorkforceQuery(); });

    CQorWorkforceQueries a, b;
    a.SetData(3, Query(L"x", L"y"));
    b.SetData(3, Query(L"x", L"y"));
    EXPECT_TRUE(a == b);
    b.SetData(4, nullptr);
    a.SetData(4, Query(L"z", L"z"));
    EXPECT_TRUE(a != b);
    CQorWorkforceQueries one;
    one.SetData(7, Query(L"n", L"t"));
    ExpectGolden(one, B().u8(0).i32(1).i32(7).u8(0).str(u"n").str(u"t"), [] { return CQorWorkforceQueries(); });

    EXPECT_FALSE(KwfmIsExternalRequestID(35));
    EXPECT_FALSE(KwfmIsExternalRequestID(39));
    EXPECT_TRUE(KwfmIsExternalRequestID(32));
    EXPECT_TRUE(KwfmIsExternalRequestID(38));
}

CString Arg(const CQorCustomRequestParams& params, const wchar_t* name)
{
    CString value;
    params.GetArgumentValue(name, value);
    return value;
}

TEST(WfmQueriesTest, DefaultArgumentsAndServerPrefixes)
{
    PinnedZone zone("Europe/Berlin");
    CQorCustomRequestParams params;
    params.SetArgumentValue(L"OTHER", L"kept");
    KwfmFillDefaultRequestParams(params);
    tag_WfmCustomDataParams request(1, 5, L"SELECT #AGENT_ID#", 9);
    const auto& defaults = request.GetParams();
    EXPECT_EQ(defaults.GetArgSeparatorStart(), CString(L"#"));
    EXPECT_EQ(Arg(defaults, L"DAYTIME_INTERVAL"), CString(L"30"));
    EXPECT_EQ(Arg(defaults, L"CALL_CODES_LIST"), CString(L"1"));
    EXPECT_EQ(Arg(defaults, L"AGENT_IDS_LIST"), CString(L"-1"));
    EXPECT_EQ(defaults.GetArguments().GetCount(), 13);
    EXPECT_EQ(Arg(params, L"OTHER"), CString(L"kept"));
    const CString begin = Arg(defaults, L"DATETIME_BEGIN");
    const CString end = Arg(defaults, L"DATETIME_END");
    EXPECT_EQ(begin.Right(11), CString(L" 00:00:00'}"));
    EXPECT_EQ(end.Right(11), CString(L" 00:00:00'}"));
    EXPECT_NE(begin, end);

    CMapStringToString server;
    server.SetAt(L"TABLE_PREFIX", L"wfm_");
    KwfmEnsureDefaultServerQueryParams(server);
    CString v;
    EXPECT_EQ(server.GetCount(), 3);
    EXPECT_TRUE(server.Lookup(L"TABLE_PREFIX", v));
    EXPECT_EQ(v, CString(L"wfm_"));
    EXPECT_TRUE(server.Lookup(L"FUNCTION_PREFIX", v));
    EXPECT_TRUE(v.IsEmpty());
}

TEST(WfmQueriesTest, UserOverrideAtFourDecimals)
{
    double override = -1;
    EXPECT_FALSE(KwfmGlobals_SetUserValue(override, 0.5, 0.50004, -1));
    EXPECT_EQ(override, -1);
    override = 0.6;
    EXPECT_TRUE(KwfmGlobals_SetUserValue(override, 0.5, 0.50004, -1));
    EXPECT_EQ(override, -1);
    EXPECT_TRUE(KwfmGlobals_SetUserValue(override, 0.5, 0.6, -1));
    EXPECT_EQ(override, 0.6);
    EXPECT_FALSE(KwfmGlobals_SetUserValue(override, 0.5, 0.60001, -1));
    EXPECT_EQ(override, 0.6);
    // Beyond the 32-bit range of the scaled values the comparison still works.
    override = -1;
    EXPECT_TRUE(KwfmGlobals_SetUserValue(override, 300000.0, 300001.0, -1));
    EXPECT_EQ(override, 300001.0);
}

TEST(WfmRequestsTest, RecordsCompareTheirFields)
{
    tag_WfmDataParams a(32, 7, 1), b(32, 7, 1);
    EXPECT_TRUE(a == b);
    b.m_extraID = 3;
    EXPECT_TRUE(a != b);
    b = a;
    b.m_end = CQorTime(a.m_end.GetTime() + 1);
    EXPECT_TRUE(a != b);

    tag_WfmDataSaveParams s1(a, 2, L"Shifts Designer"), s2(a, 2, L"Elsewhere");
    EXPECT_TRUE(s1 == s2);

    tag_WfmCustomDataParams r1(1, 5, L"q", 1), r2(1, 5, L"q", 2);
    EXPECT_TRUE(r1.IsSameData(r2));
    EXPECT_FALSE(r1 == r2);
    EXPECT_TRUE(r1 != r2);
    r2 = r1;
    EXPECT_TRUE(r1 == r2);
    r2.GetParams().SetArgumentValue(L"SHIFT_ID", L"a");
    r1.GetParams().SetArgumentValue(L"SHIFT_ID", L"A");
    EXPECT_FALSE(r1.IsSameData(r2));
}

TEST(WfmRequestsTest, JsonParamsLogThemselves)
{
    tag_WfmJsonDataParams p(47, 3);
    p.Empty();
    p.LogDirect(L"Test", 8);  // no log: nothing happens
    intrusive_ptr<qortest::RecordingSink> log(new qortest::RecordingSink);
    CQorWorkforceGlobals::m__spWorkforceLog = log;
    p.LogDirect(L"Test", 8);
    CQorWorkforceGlobals::m__spWorkforceLog.reset();
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetLogWriter(), CString(L"_WFM_"));
    EXPECT_EQ(lines[0].GetSourceFunction(), CString(L"Test"));
    EXPECT_EQ(lines[0].GetFormattedMessage(), CString(L"DataClass: -1 (<Unknown>), SourceID: -1, TargetID: -1, Start: <Invalid>, "
                                      L"End: <Invalid>, Flags: 0"));
}

TEST(WfmContainerTest, CopiesShareObjectsAndSettersStayApart)
{
    TestContainer source;
    intrusive_ptr<CActivitiesArray> acts(new CActivitiesArray);
    acts->Add(intrusive_ptr<CActivity>(new CActivity(4, L"Phone", 0)));
    source.SetActivities(acts);
    source.SetWorkforceQueries(new CQorWorkforceQueries);
    source.GetWorkforceQueries()->SetData(2, Query(L"a", L"b"));
    TestContainer copy(source);
    EXPECT_EQ(copy.GetActivities(), source.GetActivities());
    EXPECT_EQ(copy.GetActivity(4)->GetActivityName(), CString(L"Phone"));
    EXPECT_FALSE(copy.GetActivity(-1));
    EXPECT_EQ(copy.GetWorkforceQuery(2)->GetQueryName(), CString(L"a"));
    EXPECT_FALSE(copy.GetWorkforceQuery(3));
    copy.SetActivities(new CActivitiesArray);
    EXPECT_EQ(source.GetActivities(), acts);
    EXPECT_NE(copy.GetActivities(), acts);
}

}  // namespace
