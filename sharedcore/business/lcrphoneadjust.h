#pragma once
// A phone-number adjustment rule of least-cost routing: a match rule and a
// replace-with text in a wildcard form ("?" one character, "*" any run,
// parentheses capture, "($n)" refers to a group), or raw regular
// expressions after "REGEX:". Compiled once (ECMAScript), shared by copies.
#include <memory>
#include <regex>

#include "platform/collections.h"
#include "platform/cstring.h"

enum ZUN_LCR_OPERATION_RESULT : int {
    ZUN_LCR_OPERATION_OK = 0,
    ZUN_LCR_OPERATION_WARNING = 1,
    ZUN_LCR_OPERATION_ERROR = 2,
};

class CLcrOperatorPhoneAdjust
{
public:
    CLcrOperatorPhoneAdjust() = default;
    CLcrOperatorPhoneAdjust(const CString& matchRule, const CString& replaceWith);
    CLcrOperatorPhoneAdjust(const CLcrOperatorPhoneAdjust&) = default;
    CLcrOperatorPhoneAdjust& operator=(const CLcrOperatorPhoneAdjust&) = default;
    CLcrOperatorPhoneAdjust(CLcrOperatorPhoneAdjust&&) noexcept = default;
    CLcrOperatorPhoneAdjust& operator=(CLcrOperatorPhoneAdjust&&) noexcept = default;

    CString GetMatchRule() const { return m_matchRule; }
    CString GetReplaceWith() const { return m_replaceWith; }
    int IsSameRule(const CLcrOperatorPhoneAdjust& other) const
    {
        return m_matchRule.Compare(other.m_matchRule.GetString()) == 0 ? 1 : 0;
    }

    // 1 when the rule has an expression afterwards (a warning included).
    int Build();
    // 1 when the rule applied (adjusted then holds the new number).
    int Adjust(const CString& number, CString& adjusted) const;
    int GetMatchRuleGroupCount() const;
    int GetReplaceWithMaxGroup() const;

    const CString& GetMessage() const { return m_message; }
    ZUN_LCR_OPERATION_RESULT GetResult() const { return m_result; }
    int GetErrorColumns() const { return m_columns; }

    CString MatchRuleToRegExp() const;
    CString ReplaceWithToRegExp() const;

private:
    CString m_message;
    ZUN_LCR_OPERATION_RESULT m_result = ZUN_LCR_OPERATION_OK;
    int m_columns = 0;
    CString m_matchRule;
    CString m_replaceWith;
    std::shared_ptr<const std::wregex> m_expression;
    // The replacement format, made with the expression.
    std::wstring m_format;
    // Literal characters every match starts with (wildcard form only): a
    // number without them is refused before the expression runs.
    CString m_literalPrefix;
    // The expression can match a number only once (wildcard form, no
    // alternation).
    bool m_singleMatch = false;
};

using CLcrOperatorPhoneAdjustArray = CArray<CLcrOperatorPhoneAdjust, const CLcrOperatorPhoneAdjust&>;

// The description of a regular-expression error code.
CString LcrRegexErrorDescription(int code);
// Raises level/message with the rules' problems (only the texts of the
// highest level are kept).
void LcrValidateAdjustRules(const CLcrOperatorPhoneAdjustArray& rules, ZUN_LCR_OPERATION_RESULT& level,
                            CString& message);
// 0 when a rule with the same match rule is there already.
int LcrAddAdjustRuleUnique(CLcrOperatorPhoneAdjustArray& rules, const CLcrOperatorPhoneAdjust& rule);
