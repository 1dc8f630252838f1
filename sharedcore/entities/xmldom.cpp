#include "sharedcore/entities/xmldom.h"

CString QorXmlEscape(const CString& text)
{
    CString out;
    out.Preallocate(text.GetLength() + 8);
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void CQorXmlElement::SetAttribute(const CString& name, const CString& value)
{
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

void CQorXmlElement::SetAttribute(const CString& name, int value)
{
    CString text;
    text.Format(L"%d", value);
    SetAttribute(name, text);
}

CString CQorXmlElement::GetAttribute(const CString& name) const
{
    for (const auto& attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return CString();
}

CQorXmlElementPtr CQorXmlElement::AppendChild(const CQorXmlElementPtr& child)
{
    if (!child)
        return nullptr;
    m_children.push_back(child);
    return child;
}

void CQorXmlElement::WriteXml(CString& out) const
{
    out += L'<';
    out += m_name;
    for (const auto& [name, value] : m_attributes) {
        out += L' ';
        out += name;
        out += L"=\"";
        out += QorXmlEscape(value);
        out += L'"';
    }
    if (m_children.empty()) {
        out += L"/>";
        return;
    }
    out += L'>';
    for (const CQorXmlElementPtr& child : m_children)
        child->WriteXml(out);
    out += L"</";
    out += m_name;
    out += L'>';
}

CQorXmlElementPtr CQorXmlDocument::CreateElement(const CString& name) const
{
    if (name.IsEmpty())
        return nullptr;
    return CQorXmlElementPtr(new CQorXmlElement(name));
}

CString CQorXmlDocument::GetXml() const
{
    CString out;
    if (m_root)
        m_root->WriteXml(out);
    return out;
}
