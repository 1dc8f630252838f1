#include "uiparts/drawing/findhistory.h"

#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/app.h"

CFindHistory::~CFindHistory() = default;

CString CFindHistory::KeyPath(const CString& name)
{
    CString path;
    const wchar_t* app = ::AfxGetAppName();
    path.Format(L"%s\\%s\\%s\\%s", REG_PATH_BRANTISDATA_NEW, app ? app : L"", name.GetString(), L"History");
    return path;
}

BOOL CFindHistory::InitPropContainer(const CString& name)
{
    if (m_bag)
        return TRUE;
    m_bag = RegLoadQorPropertyBag(KeyPath(name), nullptr, nullptr);
    if (!m_bag) {
        m_bag = new CQorPropertyBag(QORPROPERTY_CLASS_SECTION, 1, -1, L"Search strings");
        for (int i = 0; i < kStoredEntries; ++i) {
            CString propertyName;
            propertyName.Format(L"Search string %02d", i);
            m_bag->AddProperty(new CQorProperty(i, new CQorValueSimple(L""), propertyName), 0x7FFFFFFF);
        }
    }
    return TRUE;
}

BOOL CFindHistory::LoadHistory(const CString& name)
{
    InitPropContainer(name);
    m_history.RemoveAll();
    for (int i = 0; i < kStoredEntries; ++i) {
        CQorProperty* p = m_bag->FindProperty(i);
        CString text;
        if (p == nullptr || !p->GetStringValue(text))
            break;
        CString trimmed(text);
        trimmed.Trim();
        if (trimmed.IsEmpty())
            break;
        m_history.Add(text);
    }
    if (m_history.GetSize() > 0)
        RefreshHistory(m_history[0]);
    return TRUE;
}

void CFindHistory::RefreshHistory(const CString& entry)
{
    // A copy: the entry may be one of the history's own elements.
    const CString text(entry);
    CString trimmed(text);
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return;
    for (INT_PTR i = 0; i < m_history.GetSize(); ++i) {
        if (m_history[i] == text) {
            m_history.RemoveAt(i);
            break;
        }
    }
    m_history.InsertAt(0, text);
}

BOOL CFindHistory::SaveHistory(const CString& name)
{
    if (!m_bag)
        return FALSE;
    for (INT_PTR i = 0; i < m_history.GetSize() && i < kStoredEntries; ++i) {
        CQorProperty* p = m_bag->FindProperty(static_cast<int>(i));
        if (p && p->GetPropValue())
            p->GetPropValue()->SetValue(CQorValueSimple(m_history[i]));
    }
    return RegSaveQorPropertyBag(m_bag.get(), KeyPath(name), nullptr, nullptr).IsSuccess() ? TRUE : FALSE;
}
