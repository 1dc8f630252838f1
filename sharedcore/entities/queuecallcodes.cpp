#include "sharedcore/entities/queuecallcodes.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

template <class Array, class NameOf>
void SortByName(Array& array, NameOf nameOf)
{
    using Item = std::decay_t<decltype(array[0])>;
    std::vector<Item> items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.push_back(array[i]);
    std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        if (!a || !b)
            return a && !b;  // nulls last
        return nameOf(*a).CompareNoCase(nameOf(*b)) < 0;
    });
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        array[i] = items[static_cast<size_t>(i)];
}

}  // namespace

void CQorSharedQueueCallCodes::SortCallCodes()
{
    SortByName(m_arrTreeCallCodes, [](const CQorSharedTreeCallCodesNode& n) -> const CString& { return n.GetName(); });
    SortByName(m_arrCallCodes, [](const CQorSharedCallCode& c) -> const CString& { return c.GetName(); });
}

void CQorSharedQueueCallCodes::GetUsedCallCodeIDs(std::set<int>& ids) const
{
    for (INT_PTR i = 0; i < m_arrTreeCallCodes.GetSize(); ++i)
        if (m_arrTreeCallCodes[i])
            m_arrTreeCallCodes[i]->GetUsedCallCodeIDs(ids);
    for (INT_PTR i = 0; i < m_arrCallCodes.GetSize(); ++i)
        if (m_arrCallCodes[i])
            ids.insert(m_arrCallCodes[i]->GetCallCodeID());
}

int CQorSharedQueueCallCodes::ToJson(JSONVALUE& out, int withDetails) const
{
    auto& a = rapidjson::GetJSONAllocator();
    out.SetArray();
    for (INT_PTR i = 0; i < m_arrCallCodes.GetSize(); ++i) {
        if (!m_arrCallCodes[i])
            continue;
        JSONVALUE element;
        m_arrCallCodes[i]->ToJSon(element, withDetails);
        out.PushBack(element, a);
    }
    for (INT_PTR i = 0; i < m_arrTreeCallCodes.GetSize(); ++i) {
        if (!m_arrTreeCallCodes[i])
            continue;
        JSONVALUE element;
        m_arrTreeCallCodes[i]->ToJson(element, withDetails);
        out.PushBack(element, a);
    }
    return 1;
}

CString CQorSharedQueueCallCodes::FormatXML() const
{
    CQorXmlDocumentPtr doc(new CQorXmlDocument);
    CQorXmlElementPtr root = doc->CreateElement(L"CallCodes");
    doc->SetDocumentElement(root);
    for (INT_PTR i = 0; i < m_arrCallCodes.GetSize(); ++i) {
        const CQorSharedCallCodePtr& code = m_arrCallCodes[i];
        if (!code)
            continue;
        CQorXmlElementPtr element = doc->CreateElement(L"CallCode");
        element->SetAttribute(L"Name", code->GetCallCodeDetails());
        element->SetAttribute(L"ID", code->GetCallCodeID());
        element->SetAttribute(L"ActionFlag", code->GetDecisionFlags());
        root->AppendChild(element);
    }
    // A tree that fails leaves what it appended; the others still go in.
    for (INT_PTR i = 0; i < m_arrTreeCallCodes.GetSize(); ++i)
        if (m_arrTreeCallCodes[i])
            m_arrTreeCallCodes[i]->FormatXMLMessage(doc.get(), root.get(), 0);
    return doc->GetXml();
}
