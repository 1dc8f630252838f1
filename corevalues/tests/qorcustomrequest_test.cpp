// Custom requests: formatting templates (no rescanning of inserted text, so
// self-references end), the SQL forms (placeholders with bound values, or
// only validated numbers and dates inlined), argument maintenance, equality
// and stored forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "corevalues/tests/value_kinds_test_util.h"
#include "corevalues/values/qorcustomrequest.h"

using namespace kindtest;

namespace {

CQorCustomRequest Request(const wchar_t* start, const wchar_t* end,
                          std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> arguments)
{
    CQorCustomRequestParams params;
    params.SetArgSeparatorStart(start);
    params.SetArgSeparatorEnd(end);
    for (const auto& a : arguments)
        params.SetArgumentValue(a.first, a.second);
    CQorCustomRequest request;
    request.SetParams(params);
    return request;
}

TEST(QorCustomRequestTest, FormatsTemplates)
{
    struct Case {
        const char* name;
        CQorCustomRequest request;
        const wchar_t* tmpl;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"known argument", Request(L"<%", L"%>", {{L"x", L"1"}}), L"A<%x%>B", L"A1B"},
        {"unknown argument stays", Request(L"<%", L"%>", {{L"y", L"1"}}), L"A<%x%>B", L"A<%x%>B"},
        {"two references", Request(L"<%", L"%>", {{L"x", L"1"}}), L"<%x%>-<%x%>", L"1-1"},
        {"names are case-sensitive", Request(L"<%", L"%>", {{L"x", L"1"}}), L"<%X%>", L"<%X%>"},
        {"no end separator ends the scan", Request(L"<%", L"%>", {{L"x", L"1"}}), L"<%x%> <%x", L"1 <%x"},
        {"an unknown long name is skipped", Request(L"<%", L"%>", {{L"x", L"1"}}), L"<%x <%x%>", L"<%x 1"},
        {"unknown then known", Request(L"<%", L"%>", {{L"x", L"1"}}), L"<%q%><%x%>", L"<%q%>1"},
        {"same separator both sides", Request(L"%%", L"%%", {{L"d", L"2024"}}), L"y=%%d%%;", L"y=2024;"},
        {"empty start separator", Request(L"", L"%>", {{L"x", L"1"}}), L"<%x%>", L"<%x%>"},
        {"empty end separator", Request(L"<%", L"", {{L"x", L"1"}}), L"<%x%>", L"<%x%>"},
        {"empty template", Request(L"<%", L"%>", {{L"x", L"1"}}), L"", L""},
        // Inserted text is not scanned again: a value holding a reference
        // stays as it is, also one that refers to itself.
        {"value holding a reference", Request(L"<%", L"%>", {{L"x", L"<%y%>"}, {L"y", L"2"}}), L"[<%x%>]",
         L"[<%y%>]"},
        {"self reference ends", Request(L"<%", L"%>", {{L"x", L"a<%x%>"}}), L"<%x%><%x%>", L"a<%x%>a<%x%>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request.FormatRequest(c.tmpl), CString(c.expected));
    }
}

TEST(QorCustomRequestTest, SqlFormsBindOrValidateValues)
{
    CQorCustomRequest request =
        Request(L"{", L"}", {{L"from", L"2024-02-29 08:00:00"}, {L"agent", L"17"}, {L"name", L"x'; DROP TABLE t; --"}});
    CStringArray parameters;
    const CString sql = request.FormatRequestParameterized(
        L"SELECT * FROM t WHERE d >= {from} AND a = {agent} AND n = {name} AND k = {unknown}", parameters);
    EXPECT_EQ(sql, CString(L"SELECT * FROM t WHERE d >= ? AND a = ? AND n = ? AND k = {unknown}"));
    ASSERT_EQ(parameters.GetSize(), 3);
    EXPECT_EQ(parameters[0], CString(L"2024-02-29 08:00:00"));
    EXPECT_EQ(parameters[1], CString(L"17"));
    EXPECT_EQ(parameters[2], CString(L"x'; DROP TABLE t; --"));

    CString typed = L"unchanged";
    EXPECT_EQ(request.FormatRequestTyped(L"a = {agent} AND d >= '{from}'", typed), 1);
    EXPECT_EQ(typed, CString(L"a = 17 AND d >= '2024-02-29 08:00:00'"));
    typed = L"unchanged";
    EXPECT_EQ(request.FormatRequestTyped(L"n = '{name}'", typed), 0);
    EXPECT_EQ(typed, CString(L"unchanged"));

    struct Text {
        const wchar_t* text;
        bool number;
        bool date;
    };
    const Text texts[] = {
        {L"17", true, false},         {L"-3.25", true, false},      {L"+0", true, false},
        {L"1e5", false, false},       {L"", false, false},          {L"-", false, false},
        {L"1.2.3", false, false},     {L"2024-02-29", false, true}, {L"2023-02-29", false, false},
        {L"2024-13-01", false, false}, {L"2024-01-31T23:59", false, true},
        {L"2024-01-31 23:59:59.123", false, true},                  {L"2024-01-31 24:00", false, false},
        {L"2024-01-31 10:00'", false, false},                       {L"2024-1-31", false, false},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(CStringA(t.text).GetString());
        EXPECT_EQ(QorIsPlainNumberText(t.text), t.number);
        EXPECT_EQ(QorIsDateText(t.text), t.date);
    }
}

TEST(QorCustomRequestTest, ArgumentsAndEquality)
{
    CQorCustomRequestParams params;
    params.SetArgumentValue(L"n", 5);
    CString value;
    ASSERT_EQ(params.GetArgumentValue(L"n", value), 1);
    EXPECT_EQ(value, CString(L"5"));
    value = L"kept";
    EXPECT_EQ(params.GetArgumentValue(L"N", value), 0);
    EXPECT_EQ(value, CString(L"kept"));

    params.SetArgumentValue(L"other", L"o");
    CQorRequestArguments more;
    more.SetAt(L"n", L"6");
    more.SetAt(L"m", L"7");
    params.AddArguments(more);
    EXPECT_EQ(params.GetArguments().GetCount(), 3);
    params.GetArgumentValue(L"n", value);
    EXPECT_EQ(value, CString(L"6"));
    params.SetArguments(more);
    EXPECT_EQ(params.GetArguments().GetCount(), 2);
    EXPECT_EQ(params.GetArgumentValue(L"other", value), 0);

    CQorCustomRequest a = Request(L"{", L"}", {{L"x", L"v"}});
    EXPECT_EQ(a == a, 1);
    EXPECT_EQ(a == Request(L"{", L"}", {{L"x", L"v"}}), 1);
    EXPECT_EQ(a == Request(L"{", L"}", {{L"x", L"V"}}), 0);
    EXPECT_EQ(a == Request(L"{", L"}", {{L"x", L"v"}, {L"y", L""}}), 0);
    EXPECT_EQ(a == Request(L"[", L"}", {{L"x", L"v"}}), 0);
    a.SetParamValue(L"count", 3);
    a.AddParamValues(more);
    EXPECT_EQ(a.GetParams().GetArguments().GetCount(), 4);
    CQorCustomRequest copy(a);
    EXPECT_EQ(copy == a, 1);
}

TEST(QorCustomRequestTest, StoredFormsReadBackInAnyRecordOrder)
{
    CQorCustomRequest request = Request(L"{", L"}", {});
    for (int i = 0; i < 40; ++i) {
        CString name;
        name.Format(L"arg%d", i);
        request.SetParamValue(name, i);
    }
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ASSERT_TRUE(request.SerializeQor(ar).IsSuccess()); });
    CQorCustomRequest back;
    CQorError read;
    LoadBytes(bytes, [&](CArchive& ar) { read = back.SerializeQor(ar); });
    ASSERT_TRUE(read.IsSuccess()) << ErrorText(read);
    EXPECT_EQ(back == request, 1);

    // A failed read leaves the request as it was; counts the bytes cannot
    // back and unknown versions are errors.
    struct Bad {
        const char* name;
        std::string hex;
    };
    const Bad bad[] = {
        {"unknown request version", "01 00 " + W("<") + W(">") + "00 00 00 00"},
        {"unknown params version", "00 05 " + W("<") + W(">") + "00 00 00 00"},
        {"huge count", "00 00 " + W("<") + W(">") + "FF FF FF 7F " + W("a") + W("b")},
        {"missing record", "00 00 " + W("<") + W(">") + "02 00 00 00 " + W("a") + W("b")},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        CQorCustomRequest target = request;
        CQorError result;
        LoadBytes(FromHex(b.hex), [&](CArchive& ar) { result = target.SerializeQor(ar); });
        EXPECT_TRUE(result.IsFailed());
        EXPECT_EQ(target == request, 1);
    }
    // A negative count reads no records.
    CQorCustomRequest empty;
    LoadBytes(FromHex("00 00 " + W("<") + W(">") + "FF FF FF FF"),
              [&](CArchive& ar) { read = empty.SerializeQor(ar); });
    EXPECT_TRUE(read.IsSuccess());
    EXPECT_EQ(empty.GetParams().GetArgSeparatorStart(), CString(L"<"));
    EXPECT_EQ(empty.GetParams().GetArguments().GetCount(), 0);
}

}  // namespace
