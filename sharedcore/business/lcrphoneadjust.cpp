#include "sharedcore/business/lcrphoneadjust.h"

#include <cwchar>
#include <cwctype>

namespace {

bool HasRegexPrefix(const CString& text)
{
    return text.GetLength() >= 6 && text.Left(6).CompareNoCase(L"REGEX:") == 0;
}

// Raises the level and keeps only the texts of the highest level.
void AddProblem(ZUN_LCR_OPERATION_RESULT& level, CString& message, ZUN_LCR_OPERATION_RESULT at, const CString& text)
{
    if (at < level)
        return;
    if (at > level) {
        message.Empty();
        level = at;
    }
    if (!message.IsEmpty())
        message += L"\n\t";
    message += text;
}

// The leading letters and digits of a wildcard-form rule, which its
// expression (anchored at the start) demands literally. None when the rule
// has an alternation, and the last one dropped when a quantifier follows it.
CString LiteralPrefix(const CString& rule)
{
    if (HasRegexPrefix(rule) || rule.Find(L'|') >= 0)
        return CString();
    int n = 0;
    while (n < rule.GetLength() && std::iswalnum(static_cast<wint_t>(rule[n])))
        ++n;
    if (n > 0 && n < rule.GetLength() && (rule[n] == L'{' || rule[n] == L'+'))
        --n;
    return rule.Left(n);
}

}  // namespace

CLcrOperatorPhoneAdjust::CLcrOperatorPhoneAdjust(const CString& matchRule, const CString& replaceWith)
    : m_matchRule(matchRule), m_replaceWith(replaceWith)
{
    Build();
}

CString CLcrOperatorPhoneAdjust::MatchRuleToRegExp() const
{
    if (HasRegexPrefix(m_matchRule))
        return m_matchRule.Mid(6);
    CString r = m_matchRule;
    r.Replace(L".", L"<<REPLACE_POINT>>");
    r.Replace(L"?", L".");
    r.Replace(L"<<REPLACE_POINT>>", L"\\.");
    r.Replace(L"\\*", L"<<REPLACE_POINT>>");
    r.Replace(L"*", L".*");
    r.Replace(L"<<REPLACE_POINT>>", L"\\*");
    return L"^" + r + L"$";
}

CString CLcrOperatorPhoneAdjust::ReplaceWithToRegExp() const
{
    if (HasRegexPrefix(m_replaceWith))
        return m_replaceWith.Mid(6);
    CString text = m_replaceWith;
    text.Replace(L"\\(", L"<<LEFT_P>>");
    text.Replace(L"\\)", L"<<RIGHT_P>>");
    CString out;
    int pos = 0;
    for (int close = text.Find(L')', pos); close >= 0; close = text.Find(L')', pos)) {
        const CString segment = text.Mid(pos, close - pos);
        const int dollar = segment.ReverseFind(L'$');
        if (dollar > 0 && segment[dollar - 1] == L'(') {
            out += segment.Left(dollar - 1);
            const long n = std::wcstol(segment.Mid(dollar + 1).GetString(), nullptr, 10);
            if (n >= 1 && n <= 99) {
                CString ref;
                ref.Format(L"$%02d", static_cast<int>(n));
                out += ref;
            } else {
                out += segment.Mid(dollar - 1) + L")";
            }
        } else {
            out += segment + L")";
        }
        pos = close + 1;
    }
    out += text.Mid(pos);
    out.Replace(L"<<LEFT_P>>", L"\\(");
    out.Replace(L"<<RIGHT_P>>", L"\\)");
    return out;
}

CString LcrRegexErrorDescription(int code)
{
    static const wchar_t* const kTexts[] = {
        L"error_collate: The expression contained an invalid collating element name.",
        L"error_ctype: The expression contained an invalid character class name.",
        L"error_escape: The expression contained an invalid escaped character, or a trailing escape.",
        L"error_backref: The expression contained an invalid back reference.",
        L"error_brack: The expression contained mismatched [ and ].",
        L"error_paren: The expression contained mismatched ( and ).",
        L"error_brace: The expression contained mismatched { and }.",
        L"error_badbrace: The expression contained an invalid range in a { expression }.",
        L"error_range: The expression contained an invalid character range, such as [b-a] in most encodings.",
        L"error_space: There was insufficient memory to convert the expression into a finite state machine.",
        L"error_badrepeat: One of *?+{ was not preceded by a valid regular expression.",
        L"error_complexity: The complexity of an attempted match against a regular expression exceeded a pre-set "
        L"level.",
        L"error_stack: There was insufficient memory to determine whether the regular expression could match the "
        L"specified character sequence.",
        L"error_parse",
        L"error_syntax",
    };
    if (code < 0)
        return CString();
    if (code < static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0])))
        return CString(kTexts[code]);
    return CString(L"unknow error:");
}

int CLcrOperatorPhoneAdjust::Build()
{
    m_expression.reset();
    m_literalPrefix.Empty();
    const CString expression = MatchRuleToRegExp();
    if (expression.IsEmpty())
        return 0;
    m_message.Empty();
    try {
        m_expression = std::make_shared<const std::wregex>(expression.GetString(), std::regex_constants::ECMAScript);
    } catch (const std::regex_error& e) {
        m_expression.reset();
        m_message.Format(L"Parsing expression '%s' failed with: %d - %s", m_matchRule.GetString(),
                         static_cast<int>(e.code()), LcrRegexErrorDescription(static_cast<int>(e.code())).GetString());
        m_result = ZUN_LCR_OPERATION_ERROR;
        m_columns = 1;
        return 0;
    }
    m_format = ReplaceWithToRegExp().GetString();
    m_literalPrefix = LiteralPrefix(m_matchRule);
    m_singleMatch = !HasRegexPrefix(m_matchRule) && m_matchRule.Find(L'|') < 0;
    const int maxGroup = GetReplaceWithMaxGroup();
    if (maxGroup > GetMatchRuleGroupCount()) {
        m_result = ZUN_LCR_OPERATION_WARNING;
        m_columns = 3;
        m_message.Format(L"Invalid group (%02d) is used in replacement for rule '%s'->'%s'.", maxGroup,
                         m_matchRule.GetString(), m_replaceWith.GetString());
    } else {
        m_result = ZUN_LCR_OPERATION_OK;
        m_columns = 0;
    }
    return 1;
}

int CLcrOperatorPhoneAdjust::Adjust(const CString& number, CString& adjusted) const
{
    if (!m_expression)
        return 0;
    if (!m_literalPrefix.IsEmpty() &&
        std::wcsncmp(number.GetString(), m_literalPrefix.GetString(), static_cast<size_t>(m_literalPrefix.GetLength())) != 0)
        return 0;
    try {
        const std::wstring text(number.GetString());
        std::wsmatch match;
        if (!std::regex_search(text, match, *m_expression))
            return 0;
        // A rule anchored at both ends has this one match: format it instead
        // of searching again.
        if (m_singleMatch)
            adjusted = CString((match.prefix().str() + match.format(m_format) + match.suffix().str()).c_str());
        else
            adjusted = CString(std::regex_replace(text, *m_expression, m_format).c_str());
    } catch (const std::exception&) {
        // The number stays as it was given.
    }
    return 1;
}

int CLcrOperatorPhoneAdjust::GetMatchRuleGroupCount() const
{
    return m_expression ? static_cast<int>(m_expression->mark_count()) : 0;
}

int CLcrOperatorPhoneAdjust::GetReplaceWithMaxGroup() const
{
    int highest = 0;
    try {
        static const std::wregex kGroup(L"\\$([[:digit:]]{1,2})");
        const std::wstring format(ReplaceWithToRegExp().GetString());
        for (std::wsregex_iterator it(format.begin(), format.end(), kGroup), end; it != end; ++it) {
            const int n = std::stoi((*it)[1].str());
            highest = n > highest ? n : highest;
        }
    } catch (const std::exception&) {
        return 0;
    }
    return highest;
}

void LcrValidateAdjustRules(const CLcrOperatorPhoneAdjustArray& rules, ZUN_LCR_OPERATION_RESULT& level,
                            CString& message)
{
    for (INT_PTR i = 0; i < rules.GetSize(); ++i) {
        CLcrOperatorPhoneAdjust copy(rules[i]);
        if (!copy.Build()) {
            AddProblem(level, message, copy.GetResult(), copy.GetMessage());
            continue;
        }
        for (INT_PTR j = i + 1; j < rules.GetSize(); ++j) {
            if (!rules[j].IsSameRule(copy))
                continue;
            CString text;
            text.Format(L"Duplicate matching rule found '%s'. Only one will be kept.", copy.GetMatchRule().GetString());
            AddProblem(level, message, ZUN_LCR_OPERATION_WARNING, text);
        }
    }
}

int LcrAddAdjustRuleUnique(CLcrOperatorPhoneAdjustArray& rules, const CLcrOperatorPhoneAdjust& rule)
{
    for (INT_PTR i = 0; i < rules.GetSize(); ++i)
        if (rules[i].IsSameRule(rule))
            return 0;
    rules.Add(rule);
    return 1;
}
