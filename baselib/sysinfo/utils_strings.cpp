// CUtils: splitting and joining string lists, zero-separated buffers and the
// character filters of phone numbers, paths and file names.
#include "baselib/sysinfo/utils.h"

namespace {

template <class STR, class LIST>
int SplitOne(const STR& text, const STR& separator, LIST& out, BOOL trim)
{
    out.RemoveAll();
    if (text.IsEmpty())
        return 0;
    const int sepLength = separator.GetLength();
    if (sepLength == 0) {
        // Nothing to cut at; searching for "" would never move on.
        STR item(text);
        if (trim)
            item.Trim();
        out.Add(item);
        return static_cast<int>(out.GetSize());
    }
    int start = 0;
    for (;;) {
        const int found = text.Find(separator.GetString(), start);
        if (found < 0) {
            out.Add(text.Mid(start));
            break;
        }
        out.Add(text.Mid(start, found - start));
        start = found + sepLength;
    }
    if (trim) {
        for (INT_PTR i = 0; i < out.GetSize(); ++i)
            out[i].Trim();
    }
    return static_cast<int>(out.GetSize());
}

template <class STR, class LIST, class SEPS>
int SplitMany(const STR& text, const SEPS& separators, LIST& out, BOOL trim)
{
    out.RemoveAll();
    out.Add(text);
    for (INT_PTR s = 0; s < separators.GetSize(); ++s) {
        LIST next;
        LIST pieces;
        for (INT_PTR i = 0; i < out.GetSize(); ++i) {
            SplitOne(STR(out[i]), STR(separators[s]), pieces, trim);
            next.Append(pieces);
        }
        out.RemoveAll();
        out.Append(next);
    }
    return static_cast<int>(out.GetSize());
}

template <class STR, class LIST>
STR Join(const LIST& items, const STR& separator, BOOL trim)
{
    STR result;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (i > 0)
            result += separator;
        if (trim) {
            STR item(items[i]);
            item.Trim();
            result += item;
        } else {
            result += items[i];
        }
    }
    return result;
}

bool IsDotsOnly(const CString& name)
{
    if (name.IsEmpty())
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] != L'.')
            return false;
    return true;
}

}  // namespace

int CUtils::SplitString(const CString& text, const CString& separator, CStringArray& out, BOOL trim)
{
    return SplitOne(text, separator, out, trim);
}

int CUtils::SplitString(const CStringA& text, const CStringA& separator, CArray<CStringA, const CStringA&>& out,
                        BOOL trim)
{
    return SplitOne(text, separator, out, trim);
}

int CUtils::SplitString(const CString& text, const CString& separator, CArray<CString, const CString&>& out,
                        BOOL trim)
{
    return SplitOne(text, separator, out, trim);
}

int CUtils::SplitString(const CString& text, const CStringArray& separators, CStringArray& out, BOOL trim)
{
    return SplitMany(text, separators, out, trim);
}

int CUtils::SplitString(const CStringA& text, const CArray<CStringA, const CStringA&>& separators,
                        CArray<CStringA, const CStringA&>& out, BOOL trim)
{
    return SplitMany(text, separators, out, trim);
}

int CUtils::SplitString(const CString& text, const CArray<CString, const CString&>& separators,
                        CArray<CString, const CString&>& out, BOOL trim)
{
    return SplitMany(text, separators, out, trim);
}

CStringA CUtils::ToString(const CArray<CStringA, const CStringA&>& items, const CStringA& separator, BOOL trim)
{
    return Join(items, separator, trim);
}

CString CUtils::ToString(const CArray<CString, const CString&>& items, const CString& separator, BOOL trim)
{
    return Join(items, separator, trim);
}

void CUtils::GetStringsFromBuffer(const wchar_t* buffer, int count, CStringArray& out)
{
    out.RemoveAll();
    if (buffer == nullptr || count <= 0)
        return;
    CString current;
    bool afterString = false;  // the last zero ended a non-empty string
    for (int i = 0; i < count; ++i) {
        const wchar_t ch = buffer[i];
        if (ch != L'\0') {
            current += ch;
            continue;
        }
        if (current.IsEmpty()) {
            if (afterString)
                return;
            continue;
        }
        out.Add(current);
        current.Empty();
        afterString = true;
    }
    if (!current.IsEmpty())
        out.Add(current);
}

BOOL CUtils::IsPhoneNotAllowableCharacter(wchar_t ch)
{
    return ch == L'"' || ch == L'%' || ch == L'\'' || ch == L'/' || ch == L'\\';
}

void CUtils::RemoveNotAllowableCharactersFromPhone(CString& phone)
{
    CString kept;
    for (int i = 0; i < phone.GetLength(); ++i)
        if (!IsPhoneNotAllowableCharacter(phone[i]))
            kept += phone[i];
    phone = kept;
}

BOOL CUtils::IsPathNotAllowableCharacter(wchar_t ch)
{
    if (static_cast<std::uint32_t>(ch) < 0x20)
        return TRUE;
    switch (ch) {
    case L'"':
    case L'*':
    case L'/':
    case L':':
    case L'<':
    case L'>':
    case L'?':
    case L'|':
        return TRUE;
    default:
        return FALSE;
    }
}

CString CUtils::EnsurePathSafeString(const CString& text)
{
    CString filtered;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsPathNotAllowableCharacter(text[i]))
            filtered += text[i];

    // Folder names of dots only would climb ("..") or mean nothing (".").
    CString result;
    int start = 0;
    for (;;) {
        const int sep = filtered.Find(L'\\', start);
        const CString name = sep < 0 ? filtered.Mid(start) : filtered.Mid(start, sep - start);
        if (!IsDotsOnly(name)) {
            result += name;
            if (sep >= 0)
                result += L'\\';
        }
        if (sep < 0)
            break;
        start = sep + 1;
    }
    return result;
}

BOOL CUtils::IsFileNameNotAllowableCharacter(wchar_t ch)
{
    return ch == L'\\' || IsPathNotAllowableCharacter(ch);
}

CString CUtils::EnsureFileNameSafeString(const CString& text)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsFileNameNotAllowableCharacter(text[i]))
            result += text[i];
    // A name of dots only would name the folder itself or its parent.
    if (IsDotsOnly(result))
        result.Empty();
    return result;
}
