#include "uiparts/propedit/propertybagselection.h"

#include <cstring>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/ui/shell.h"
#include "platform/ui/wnd.h"
#include "uiparts/propedit/propertybagui.h"
#include "uiparts/propedit/uivaluetypes.h"

namespace {

// Whether a pasted value may go into target: same class, type and id, a
// value of the same type, and the target may be written.
bool PropertiesMatch(const CQorProperty* source, const CQorProperty* target)
{
    if (source == nullptr || target == nullptr || target->IsFlagSet(QOR_PROPERTY_FLAG_READONLY))
        return false;
    if (source->GetPropClass() != target->GetPropClass() || source->GetPropType() != target->GetPropType() ||
        source->GetPropertyID() != target->GetPropertyID())
        return false;
    const CQorValue* a = source->GetPropValue();
    const CQorValue* b = target->GetPropValue();
    return (a == nullptr && b == nullptr) || (a && b && a->GetFullType() == b->GetFullType());
}

bool BagsMatch(const CQorPropertyBag* source, const CQorPropertyBag* target)
{
    if (source == nullptr || target == nullptr || target->IsFlagSet(QOR_PROPERTY_FLAG_READONLY))
        return false;
    if (source->GetPropClass() != target->GetPropClass() || source->GetPropType() != target->GetPropType())
        return false;
    if (source->GetNrProperties() < 1 || source->GetNrProperties() != target->GetNrProperties() ||
        source->GetNrSubsections() != target->GetNrSubsections())
        return false;
    bool anyProperty = false;
    for (int i = 0; i < source->GetNrProperties() && !anyProperty; ++i)
        anyProperty = PropertiesMatch(source->GetPropertyByIdx(i), target->GetPropertyByIdx(i));
    if (!anyProperty)
        return false;
    for (int i = 0; i < source->GetNrSubsections(); ++i)
        if (!BagsMatch(source->GetSubsectionByIdx(i), target->GetSubsectionByIdx(i)))
            return false;
    return true;
}

boost::intrusive_ptr<CQorValue> CopyOfValue(const CQorProperty* property)
{
    return property ? property->GetPropValueCopy() : nullptr;
}

// Copies source's values into target position by position.
BOOL PasteBagValues(const CQorPropertyBag* source, CQorPropertyBag* target)
{
    if (source == nullptr || target == nullptr || source->GetNrProperties() != target->GetNrProperties() ||
        source->GetNrSubsections() != target->GetNrSubsections())
        return FALSE;
    BOOL result = TRUE;
    for (int i = 0; i < source->GetNrProperties(); ++i) {
        CQorProperty* from = source->GetPropertyByIdx(i);
        CQorProperty* to = target->GetPropertyByIdx(i);
        if (PropertiesMatch(from, to))
            to->SetPropValue(CopyOfValue(from));
        else
            result = FALSE;
    }
    for (int i = 0; i < source->GetNrSubsections(); ++i)
        if (!PasteBagValues(source->GetSubsectionByIdx(i), target->GetSubsectionByIdx(i)))
            result = FALSE;
    return result;
}

// The class, type and value type of a bag's single item.
bool SingleItem(const CQorPropertyBag* bag, QORPROPERTY_CLASS& propClass, int& type, CQorValueType& valueType)
{
    if (bag == nullptr || bag->GetNrProperties() + bag->GetNrSubsections() != 1)
        return false;
    if (bag->GetNrProperties() == 1) {
        const CQorProperty* item = bag->GetPropertyByIdx(0);
        if (item == nullptr)
            return false;
        propClass = item->GetPropClass();
        type = item->GetPropType();
        valueType = item->GetPropValue() ? item->GetPropValue()->GetFullType() : QOR_TYPE_NULL;
        return true;
    }
    const CQorPropertyBag* item = bag->GetSubsectionByIdx(0);
    if (item == nullptr)
        return false;
    propClass = item->GetPropClass();
    type = item->GetPropType();
    valueType = QOR_TYPE_NULL;
    return true;
}

// Opens and closes the clipboard around one use.
class ClipboardScope
{
public:
    explicit ClipboardScope(HWND owner) : m_open(::OpenClipboard(owner) != FALSE) {}
    ~ClipboardScope()
    {
        if (m_open)
            ::CloseClipboard();
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

}  // namespace

// --- CPropertyBagSelection

CPropertyBagSelection::CPropertyBagSelection() : m_bSmartSelect(TRUE) {}

CPropertyBagSelection::~CPropertyBagSelection() { UpdateValues(); }

int CPropertyBagSelection::AddPropertyToSelection(CQorProperty* property)
{
    if (property == nullptr)
        return -1;
    if (m_bSmartSelect)
        for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
            if (m_properties[i] && m_properties[i]->AddSimilarProperty(property) >= 0)
                return static_cast<int>(i);
    return static_cast<int>(m_properties.Add(new CSelectionProperty(property)));
}

int CPropertyBagSelection::AddBagToSelection(CQorPropertyBag* bag)
{
    if (bag == nullptr)
        return -1;
    if (m_bSmartSelect)
        for (INT_PTR i = 0; i < m_bags.GetSize(); ++i)
            if (m_bags[i] && m_bags[i]->AddSimilarBag(bag) >= 0)
                return static_cast<int>(i);
    return static_cast<int>(m_bags.Add(new CSelectionPropertyBag(bag)));
}

void CPropertyBagSelection::Clear()
{
    UpdateValues();
    m_properties.RemoveAll();
    m_bags.RemoveAll();
}

void CPropertyBagSelection::UpdateValues()
{
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i])
            m_properties[i]->UpdatePropValues();
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i)
        if (m_bags[i])
            for (int k = 0; k < m_bags[i]->GetPropertiesCount(); ++k)
                if (CSelectionProperty* p = m_bags[i]->GetPropertyByIdx(k))
                    p->UpdatePropValues();
}

void CPropertyBagSelection::UpdateNames()
{
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i])
            m_properties[i]->ComputeName();
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i)
        if (m_bags[i])
            m_bags[i]->ComputeNames();
}

CSelectionProperty* CPropertyBagSelection::GetPropertyByIdx(int index) const
{
    return index >= 0 && index < m_properties.GetSize() ? m_properties[index].get() : nullptr;
}

CSelectionPropertyBag* CPropertyBagSelection::GetBagByIdx(int index) const
{
    return index >= 0 && index < m_bags.GetSize() ? m_bags[index].get() : nullptr;
}

int CPropertyBagSelection::GetNrVisibleProperties() const
{
    int count = 0;
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i] && !m_properties[i]->IsFlagSet(QOR_PROPERTY_FLAG_HIDDEN))
            ++count;
    return count;
}

int CPropertyBagSelection::GetRealNrProperties() const
{
    int count = 0;
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i])
            count += m_properties[i]->GetSimilarPropertiesCount();
    return count;
}

int CPropertyBagSelection::GetRealNrSubsections() const
{
    int count = 0;
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i)
        if (m_bags[i])
            count += m_bags[i]->GetBagsCount();
    return count;
}

BOOL CPropertyBagSelection::FillBagForSave(CQorPropertyBag* target) const
{
    if (target == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i])
            m_properties[i]->FillBagForSave(target);
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i)
        if (m_bags[i])
            for (int k = 0; k < m_bags[i]->GetBagsCount(); ++k)
                target->AddSubSection(m_bags[i]->GetBagByIdx(k), 0x7FFFFFFF);
    return TRUE;
}

BOOL CPropertyBagSelection::CanDelete() const
{
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i] && m_properties[i]->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE))
            return FALSE;
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i) {
        const CSelectionPropertyBag* group = m_bags[i].get();
        bool anyDeletable = false;
        for (int k = 0; group && k < group->GetBagsCount() && !anyDeletable; ++k) {
            const CQorPropertyBag* bag = group->GetBagByIdx(k);
            anyDeletable = bag && !bag->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE);
        }
        if (!anyDeletable)
            return FALSE;
    }
    return TRUE;
}

BOOL CPropertyBagSelection::CanCopy() const { return GetRealNrProperties() + GetRealNrSubsections() == 1; }

BOOL CPropertyBagSelection::Copy(CQorPropertyBag* target)
{
    if (target == nullptr)
        return FALSE;
    return CanCopy() && FillBagForSave(target);
}

BOOL CPropertyBagSelection::Cut(CQorPropertyBag* target)
{
    if (target == nullptr || !CanCopy() || !FillBagForSave(target))
        return FALSE;
    return Delete();
}

BOOL CPropertyBagSelection::Delete()
{
    if (!CanDelete())
        return FALSE;
    BOOL result = TRUE;
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i) {
        CSelectionProperty* group = m_properties[i].get();
        for (int k = 0; group && k < group->GetSimilarPropertiesCount(); ++k) {
            CQorProperty* member = group->GetSimilarPropertyByIdx(k);
            if (member == nullptr || member->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE) ||
                member->GetParentSection() == nullptr) {
                result = FALSE;
                continue;
            }
            CQorPropertyBag* parent = member->GetParentSection();
            auto* ui = dynamic_cast<CQorPropertyBagUI*>(parent->GetPropertyBagUI());
            if (ui && !ui->OnPropertyDeleting(member))
                continue;
            parent->RemoveProperty(member);
        }
    }
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i) {
        CSelectionPropertyBag* group = m_bags[i].get();
        for (int k = 0; group && k < group->GetBagsCount(); ++k) {
            CQorPropertyBag* bag = group->GetBagByIdx(k);
            if (bag == nullptr || bag->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE) || bag->GetParentSection() == nullptr)
                continue;
            auto* ui = dynamic_cast<CQorPropertyBagUI*>(bag->GetPropertyBagUI());
            if (ui && !ui->OnPropertyDeleting(bag))
                continue;
            bag->GetParentSection()->RemoveSubSection(bag);
        }
    }
    UpdateValues();
    m_properties.RemoveAll();
    m_bags.RemoveAll();
    return result;
}

BOOL CPropertyBagSelection::CanPaste(CQorPropertyBag* source) const
{
    if (source == nullptr || m_properties.GetSize() != 0 || m_bags.GetSize() == 0)
        return FALSE;
    QORPROPERTY_CLASS propClass = QORPROPERTY_CLASS_PROPERTY;
    int type = 0;
    CQorValueType valueType;
    if (!SingleItem(source, propClass, type, valueType))
        return FALSE;
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i) {
        const CSelectionPropertyBag* group = m_bags[i].get();
        if (group == nullptr)
            return FALSE;
        for (int k = 0; k < group->GetBagsCount(); ++k) {
            const CQorPropertyBag* bag = group->GetBagByIdx(k);
            if (bag == nullptr || !bag->CanAddProperty(propClass, type, valueType))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CPropertyBagSelection::Paste(CPropertyBagCopy* copy)
{
    if (copy == nullptr || m_properties.GetSize() != 0 || m_bags.GetSize() == 0)
        return FALSE;
    // The decision is taken on what will be pasted: the clipboard's bag.
    const boost::intrusive_ptr<CQorPropertyBag> pasted = copy->LoadFromClipboard();
    if (!pasted || !CanPaste(pasted.get()))
        return FALSE;
    BOOL result = TRUE;
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i)
        for (int k = 0; k < m_bags[i]->GetBagsCount(); ++k)
            if (!CPropertyBagCopy::AppendCopyOf(*pasted, m_bags[i]->GetBagByIdx(k)))
                result = FALSE;
    return result;
}

BOOL CPropertyBagSelection::CanPasteValue(CQorPropertyBag* source) const
{
    if (source == nullptr)
        return FALSE;
    if (source->GetNrProperties() == 1 && source->GetNrSubsections() == 0) {
        if (m_properties.GetSize() == 0 || m_bags.GetSize() != 0)
            return FALSE;
        const CQorProperty* x = source->GetPropertyByIdx(0);
        for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
            if (!PropertiesMatch(x, m_properties[i].get()))
                return FALSE;
        return TRUE;
    }
    if (source->GetNrSubsections() == 1 && source->GetNrProperties() == 0) {
        if (m_bags.GetSize() == 0 || m_properties.GetSize() != 0)
            return FALSE;
        const CQorPropertyBag* t = source->GetSubsectionByIdx(0);
        for (INT_PTR i = 0; i < m_bags.GetSize(); ++i) {
            if (!m_bags[i])
                return FALSE;
            for (int k = 0; k < m_bags[i]->GetBagsCount(); ++k)
                if (!BagsMatch(t, m_bags[i]->GetBagByIdx(k)))
                    return FALSE;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CPropertyBagSelection::PasteValue(CQorPropertyBag* source)
{
    if (!CanPasteValue(source))
        return FALSE;
    BOOL result = TRUE;
    const CQorProperty* x =
        source->GetNrProperties() == 1 && source->GetNrSubsections() == 0 ? source->GetPropertyByIdx(0) : nullptr;
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i) {
        CSelectionProperty* group = m_properties[i].get();
        if (group == nullptr) {
            result = FALSE;
            continue;
        }
        if (x == nullptr)
            continue;
        for (int k = 0; k < group->GetSimilarPropertiesCount(); ++k) {
            CQorProperty* member = group->GetSimilarPropertyByIdx(k);
            if (PropertiesMatch(x, member))
                member->SetPropValue(CopyOfValue(x));
            else
                result = FALSE;
        }
        group->SetPropValue(CopyOfValue(x));
    }
    const CQorPropertyBag* t =
        source->GetNrSubsections() == 1 && source->GetNrProperties() == 0 ? source->GetSubsectionByIdx(0) : nullptr;
    for (INT_PTR i = 0; i < m_bags.GetSize() && t; ++i) {
        CSelectionPropertyBag* group = m_bags[i].get();
        for (int k = 0; k < group->GetBagsCount(); ++k)
            if (!PasteBagValues(t, group->GetBagByIdx(k)))
                result = FALSE;
        if (group->GetPropertiesCount() == t->GetNrProperties()) {
            for (int k = 0; k < t->GetNrProperties(); ++k) {
                CSelectionProperty* p = group->GetPropertyByIdx(k);
                if (PropertiesMatch(t->GetPropertyByIdx(k), p))
                    p->SetPropValue(CopyOfValue(t->GetPropertyByIdx(k)));
                else
                    result = FALSE;
            }
        }
    }
    return result;
}

boost::intrusive_ptr<CPropertyBagSelection> CPropertyBagSelection::PrepareForEdit()
{
    if (m_properties.GetSize() != 0 || m_bags.GetSize() != 1 || !m_bags[0])
        return this;
    CSelectionPropertyBag* group = m_bags[0].get();
    boost::intrusive_ptr<CPropertyBagSelection> edit(new CPropertyBagSelection());
    for (int k = 0; k < group->GetPropertiesCount(); ++k)
        if (CSelectionProperty* p = group->GetPropertyByIdx(k))
            edit->m_properties.Add(p);
    bool allMovable = group->GetBagsCount() > 0;
    for (int k = 0; k < group->GetBagsCount() && allMovable; ++k)
        allMovable = group->GetBagByIdx(k) && group->GetBagByIdx(k)->IsFlagSet(QOR_PROPERTY_FLAG_EXTRA_BUTTONS);
    if (allMovable) {
        const CString name = CUtils::LoadStringFromResource(QOR_IDS_MOVE_UP_DOWN, CString(L"Move Up/Down"));
        boost::intrusive_ptr<CQorProperty> handle(new CQorProperty(
            -1, new CQorValueRearrangeProp(boost::intrusive_ptr<CQorProperty>(group->GetBagByIdx(0))), name));
        edit->m_properties.Add(new CSelectionProperty(handle.get()));
    }
    return edit;
}

// --- CPropertyBagCopy

CPropertyBagCopy::CPropertyBagCopy(UINT clipboardFormat, CWnd* owner)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, 1, -1, nullptr, nullptr, 0, nullptr),
      m_uClipboardFormat(clipboardFormat),
      m_pOwner(owner)
{
}

// The items keep the sections they came from as their parent, so releasing
// them here takes nothing from those sections.
CPropertyBagCopy::~CPropertyBagCopy() = default;

int CPropertyBagCopy::AddProperty(CQorProperty* property, int position)
{
    if (property == nullptr)
        return FALSE;
    CQorPropertyBag* parent = property->GetParentSection();
    const int result = CQorPropertyBag::AddProperty(property, position);
    property->SetParentSection(parent);
    return result;
}

int CPropertyBagCopy::AddSubSection(CQorPropertyBag* section, int position)
{
    if (section == nullptr)
        return FALSE;
    CQorPropertyBag* parent = section->GetParentSection();
    const int result = CQorPropertyBag::AddSubSection(section, position);
    section->SetParentSection(parent);
    return result;
}

BOOL CPropertyBagCopy::CopyToClipboard()
{
    if (m_uClipboardFormat == 0 || m_pOwner == nullptr)
        return FALSE;
    std::vector<BYTE> bytes;
    try {
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, 4096);
            if (Save(ar).IsFailed())
                return FALSE;
            ar.Close();
        }
        bytes.resize(static_cast<std::size_t>(file.GetLength()));
        file.SeekToBegin();
        if (!bytes.empty())
            file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    ClipboardScope clipboard(m_pOwner->GetSafeHwnd());
    if (!clipboard.IsOpen())
        return FALSE;
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block == nullptr)
        return FALSE;
    void* memory = ::GlobalLock(block);
    if (memory == nullptr) {
        ::GlobalFree(block);
        return FALSE;
    }
    if (!bytes.empty())
        std::memcpy(memory, bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    if (::SetClipboardData(m_uClipboardFormat, block) == nullptr) {
        ::GlobalFree(block);
        return FALSE;
    }
    return TRUE;
}

boost::intrusive_ptr<CQorPropertyBag> CPropertyBagCopy::LoadFromClipboard() const
{
    if (m_uClipboardFormat == 0 || m_pOwner == nullptr)
        return nullptr;
    std::vector<BYTE> bytes;
    {
        ClipboardScope clipboard(m_pOwner->GetSafeHwnd());
        if (!clipboard.IsOpen() || !::IsClipboardFormatAvailable(m_uClipboardFormat))
            return nullptr;
        HANDLE block = ::GetClipboardData(m_uClipboardFormat);
        if (block == nullptr)
            return nullptr;
        const SIZE_T size = ::GlobalSize(block);
        if (size == 0 || size > QOR_PROPBAG_CLIPBOARD_MAX_BYTES)
            return nullptr;
        const void* memory = ::GlobalLock(block);
        if (memory == nullptr)
            return nullptr;
        bytes.assign(static_cast<const BYTE*>(memory), static_cast<const BYTE*>(memory) + size);
        ::GlobalUnlock(block);
    }
    boost::intrusive_ptr<CQorPropertyBag> bag;
    try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        bag = LoadQorPropertyBag(ar);
        ar.Flush();
        // One whole bag and nothing after it.
        const bool whole = file.GetPosition() == file.GetLength();
        ar.Abort();
        if (!whole)
            return nullptr;
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    if (!bag)
        return nullptr;
    for (int i = 0; i < bag->GetNrSubsections(); ++i)
        bag->GetSubsectionByIdx(i)->ResetFlags(QOR_PROPERTY_FLAG_NO_DELETE);
    for (int i = 0; i < bag->GetNrProperties(); ++i)
        bag->GetPropertyByIdx(i)->ResetFlags(QOR_PROPERTY_FLAG_NO_DELETE);
    return bag;
}

BOOL CPropertyBagCopy::AppendCopyOf(const CQorPropertyBag& bag, CQorPropertyBag* target)
{
    if (target == nullptr)
        return FALSE;
    boost::intrusive_ptr<CQorPropertyBag> copy = bag.ClonePropertyBag(nullptr);
    if (!copy)
        return FALSE;
    target->AppendPropAndSectionsFrom(copy.get());
    return TRUE;
}

BOOL CPropertyBagCopy::PasteFromClipboard(CQorPropertyBag* target)
{
    if (target == nullptr)
        return FALSE;
    const boost::intrusive_ptr<CQorPropertyBag> pasted = LoadFromClipboard();
    return pasted ? AppendCopyOf(*pasted, target) : FALSE;
}
