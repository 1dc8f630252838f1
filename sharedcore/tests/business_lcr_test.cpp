// Least-cost routing: number patterns, their editor checks, and the phone
// number adjustment rules.
#include <gtest/gtest.h>

#include "sharedcore/business/lcrpatterns.h"
#include "sharedcore/business/lcrphoneadjust.h"

TEST(LcrPatterns, WildcardMatchTable)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* number;
        bool match;
    };
    const Case cases[] = {
        {L"*", L"", true},        {L"*", L"123", true},        {L"", L"", false},
        {L"40??", L"4012", true}, {L"40??", L"401", false},    {L"40??", L"40123", false},
        {L"abc*", L"ABCdef", true}, {L"4[0-2]*", L"417", true}, {L"4[0-2]*", L"437", false},
        {L"4[!0-2]*", L"437", true}, {L"4[]]", L"4]", true},   {L"4[a-]", L"4-", true},
        {L"1**2", L"1xx2", true}, {L"1*2*3", L"1223", true},    {L"12*", L"12", true},
        {L"*a*a*a*a*b", L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLCRPattern(CString(c.pattern)).VerifyPattern(c.number), c.match) << c.pattern << " / " << c.number;
    // A set never closed reads nothing past the pattern's end (its answer is
    // not fixed).
    CLCRPattern(CString(L"4[0-")).VerifyPattern(L"40");
    EXPECT_FALSE(CLCRPattern(CString(L"1,2")).IsValid());
    EXPECT_EQ(CLCRPattern(CString(L"ab")), CLCRPattern(CString(L"ab")));
    EXPECT_NE(CLCRPattern(CString(L"ab")), CLCRPattern(CString(L"AB")));
}

TEST(LcrPatterns, ListsAndRemoveForms)
{
    const CLCRPatternArray two(CString(L" 0040*, 0033* "));
    EXPECT_EQ(two.GetOriginalPattern(), CString(L"0040*, 0033*"));
    EXPECT_EQ(two.GetPatterns().size(), 2u);
    EXPECT_TRUE(two.VerifyPattern(L"0033123"));
    EXPECT_FALSE(CLCRPatternArray(CString(L"1,,2")).IsValid());
    EXPECT_FALSE(CLCRPatternArray(CString(L"1,,2")).VerifyPattern(L"1"));
    EXPECT_FALSE(CLCRPatternArray(CString()).IsValid());
    CLCRPatternArray moved(std::move(const_cast<CLCRPatternArray&>(two)));
    EXPECT_TRUE(two.GetPatterns().empty());
    EXPECT_TRUE(moved.IsValid());

    struct Remove {
        const wchar_t* pattern;
        const wchar_t* number;
        bool match;
        const wchar_t* after;
    };
    const Remove removes[] = {
        {L"(00)40*", L"004012345", true, L"4012345"},
        {L"(00)40*", L"0041", false, L"0041"},
        {L"(0040)*", L"0040", true, L"0040"},
        {L"4(0)", L"40", false, L"40"},
        {L"40)", L"40", false, L"40"},
        {L"(40", L"40", false, L"40"},
        {L"*", L"77", true, L"77"},
    };
    for (const Remove& r : removes) {
        CString number(r.number);
        EXPECT_EQ(CLCRPatternRemove(CString(r.pattern)).VerifyPattern(number), r.match) << r.pattern;
        EXPECT_EQ(number, CString(r.after)) << r.pattern;
    }
    const CLCRPatternRemove group(CString(L"(0040)7*"));
    EXPECT_EQ(group.GetRemovePart(), CString(L"0040"));
    EXPECT_EQ(group.GetMatchPattern(), CString(L"00407*"));

    const CLCRPatternRemoveArray list(CString(L"(9)0*,*"));
    CString a(L"9012"), b(L"5012");
    EXPECT_TRUE(list.VerifyPattern(a));
    EXPECT_EQ(a, CString(L"012"));
    EXPECT_TRUE(LcrVerifyPatternRemove(list, b));
    EXPECT_EQ(b, CString(L"5012"));
    EXPECT_TRUE(CLCRPatternRemoveArray(CString(L"1,,2")).IsValid()) << "an empty remove item is valid";
}

TEST(LcrPatterns, EditorChecks)
{
    struct Case {
        const wchar_t* text;
        int group, star, valid;
    };
    const Case cases[] = {{L"(0040)7??", 1, 1, 1}, {L"(0040)7??", 0, 1, 0}, {L"12?3", 1, 1, 0}, {L"12??", 0, 0, 1},
                          {L"12*", 0, 1, 1},       {L"1*2", 0, 1, 0},       {L"1?*", 0, 1, 0},  {L"(12", 1, 1, 1},
                          {L"", 1, 1, 0},          {L"12a", 1, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LCRIsValidPattern(CString(c.text), c.group, c.star), c.valid) << c.text;
    EXPECT_TRUE(LCRIsAllowedForPattern(L'(', 1, 0));
    EXPECT_FALSE(LCRIsAllowedForPattern(L'(', 0, 0));
    EXPECT_FALSE(LCRIsAllowedForPattern(L'*', 0, 0));
    EXPECT_TRUE(LCRIsValidEntityName(CString(L"Route_1 A")));
    EXPECT_FALSE(LCRIsValidEntityName(CString(L"Route-1")));
    EXPECT_FALSE(LCRIsValidEntityName(CString()));
    EXPECT_FALSE(LCRIsAllowedForEntityName(L'\u00e9'));
}

TEST(LcrPhoneAdjust, RulesAdjustNumbers)
{
    struct Case {
        const wchar_t* match;
        const wchar_t* replace;
        const wchar_t* number;
        int applied;
        const wchar_t* adjusted;
    };
    const Case cases[] = {
        {L"0040(*)", L"+40($1)", L"0040721", 1, L"+40721"},
        {L"0040(*)", L"+40($1)", L"0041721", 0, L"unchanged"},
        {L"00(?\?)(*)", L"($1)-($2)", L"0049301", 1, L"49-301"},
        {L"0040*", L"", L"0040123", 1, L""},
        {L"regex:^00([0-9]+)$", L"REGEX:+$1", L"0040721", 1, L"+40721"},
        {L"1.2?", L"x", L"1.23", 1, L"x"},
        {L"1.2?", L"x", L"1x23", 0, L"unchanged"},
        {L"0(*)", L"\\(0\\)($1)", L"0721", 1, L"\\(0\\)721"},
    };
    for (const Case& c : cases) {
        const CLcrOperatorPhoneAdjust rule(CString(c.match), CString(c.replace));
        CString out(L"unchanged");
        EXPECT_EQ(rule.Adjust(CString(c.number), out), c.applied) << c.match;
        EXPECT_EQ(out, CString(c.adjusted)) << c.match << " -> " << c.replace;
    }

    const CLcrOperatorPhoneAdjust forms(CString(L"00(?\?)(*)"), CString(L"($1)x)y"));
    EXPECT_EQ(forms.MatchRuleToRegExp(), CString(L"^00(..)(.*)$"));
    EXPECT_EQ(forms.ReplaceWithToRegExp(), CString(L"$01x)y"));
    EXPECT_EQ(forms.GetMatchRuleGroupCount(), 2);
    EXPECT_EQ(CLcrOperatorPhoneAdjust(CString(L"1"), CString(L"a($0)b")).ReplaceWithToRegExp(), CString(L"a($0)b"));
    EXPECT_EQ(CLcrOperatorPhoneAdjust(CString(L"1"), CString(L"a($abc)b")).ReplaceWithToRegExp(), CString(L"a($abc)b"));
    EXPECT_EQ(CLcrOperatorPhoneAdjust().GetMatchRuleGroupCount(), 0);

    CLcrOperatorPhoneAdjust warn(CString(L"0040(*)"), CString(L"($2)"));
    EXPECT_EQ(warn.Build(), 1);
    EXPECT_EQ(warn.GetResult(), ZUN_LCR_OPERATION_WARNING);
    EXPECT_EQ(warn.GetErrorColumns(), 3);
    EXPECT_EQ(warn.GetMessage(), CString(L"Invalid group (02) is used in replacement for rule '0040(*)'->'($2)'."));

    CLcrOperatorPhoneAdjust bad(CString(L"0040(*"), CString(L"x"));
    EXPECT_EQ(bad.Build(), 0);
    EXPECT_EQ(bad.GetResult(), ZUN_LCR_OPERATION_ERROR);
    EXPECT_EQ(bad.GetErrorColumns(), 1);
    EXPECT_EQ(bad.GetMessage(), CString(L"Parsing expression '0040(*' failed with: 5 - error_paren: The expression "
                                        L"contained mismatched ( and )."));
    CString out(L"same");
    EXPECT_EQ(bad.Adjust(CString(L"00401"), out), 0);
    EXPECT_EQ(LcrRegexErrorDescription(99), CString(L"unknow error:"));
    EXPECT_TRUE(LcrRegexErrorDescription(-1).IsEmpty());
}

TEST(LcrPhoneAdjust, ValidatingAndAddingRuleLists)
{
    CLcrOperatorPhoneAdjustArray rules;
    EXPECT_EQ(LcrAddAdjustRuleUnique(rules, CLcrOperatorPhoneAdjust(CString(L"1*"), CString(L"a"))), 1);
    EXPECT_EQ(LcrAddAdjustRuleUnique(rules, CLcrOperatorPhoneAdjust(CString(L"2*"), CString(L"b"))), 1);
    EXPECT_EQ(LcrAddAdjustRuleUnique(rules, CLcrOperatorPhoneAdjust(CString(L"1*"), CString(L"c"))), 0);
    rules.Add(CLcrOperatorPhoneAdjust(CString(L"1*"), CString(L"c")));
    ZUN_LCR_OPERATION_RESULT level = ZUN_LCR_OPERATION_OK;
    CString message;
    LcrValidateAdjustRules(rules, level, message);
    EXPECT_EQ(level, ZUN_LCR_OPERATION_WARNING);
    EXPECT_EQ(message, CString(L"Duplicate matching rule found '1*'. Only one will be kept."));

    rules.Add(CLcrOperatorPhoneAdjust(CString(L"(9"), CString(L"z")));
    level = ZUN_LCR_OPERATION_OK;
    message.Empty();
    LcrValidateAdjustRules(rules, level, message);
    EXPECT_EQ(level, ZUN_LCR_OPERATION_ERROR);
    EXPECT_EQ(message, CLcrOperatorPhoneAdjust(CString(L"(9"), CString(L"z")).GetMessage());
}

// The literal start a rule demands is checked before its expression: rules
// whose expression is not anchored that way must still apply.
TEST(LcrPhoneAdjust, LiteralStartsKeepTheExpressionsMeaning)
{
    struct Case {
        const wchar_t* match;
        const wchar_t* number;
        int applied;
    };
    const Case cases[] = {{L"0040|0041", L"990041", 1}, {L"004{0}0", L"0000", 0}, {L"004{0}0", L"000", 1},
                          {L"0+40", L"00040", 1},       {L"0040(*)", L"004", 0},  {L"ab(*)", L"AB1", 0}};
    for (const Case& c : cases) {
        const CLcrOperatorPhoneAdjust rule(CString(c.match), CString(L"x"));
        CString out;
        EXPECT_EQ(rule.Adjust(CString(c.number), out), c.applied) << c.match << " / " << c.number;
    }
}
