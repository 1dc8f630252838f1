#pragma once
// What the bag tree and the edit dialogs work on when the user selects
// items: groups of similar properties and groups of similar sections
// (smart select merges each new item into a group it is similar to). The
// selection answers which edit commands are allowed and carries them out on
// the underlying bags.
//
// CPropertyBagCopy carries one copied item to and from the clipboard under
// the registered format QOR_PROPBAG_CLIPBOARD_FORMAT (the archive bytes
// of one bag). Pasting reads the bag from the clipboard first and decides on
// that bag: a block that is larger than QOR_PROPBAG_CLIPBOARD_MAX_BYTES, is
// not one whole bag, or holds anything but one item the targets accept is
// refused.
#include <cstddef>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "platform/collections.h"
#include "uiparts/dialogs/dialoghelpers.h"
#include "uiparts/propedit/selectionproperty.h"
#include "uiparts/uipartsres.h"

class CWnd;

// A copied item is one property or section of the settings; anything larger
// on the clipboard is not ours.
inline constexpr std::size_t QOR_PROPBAG_CLIPBOARD_MAX_BYTES = 8u * 1024u * 1024u;

class CPropertyBagCopy;

class CPropertyBagSelection : public virtual CReferenceCount
{
public:
    CPropertyBagSelection();
    // Pushes the values once more before letting the groups go.
    ~CPropertyBagSelection() override;

    BOOL IsSmartSelect() const { return m_bSmartSelect; }
    void SetSmartSelect(BOOL smart) { m_bSmartSelect = smart; }

    // The index of the group the item joined or started; -1 for null.
    int AddPropertyToSelection(CQorProperty* property);
    int AddBagToSelection(CQorPropertyBag* bag);
    void Clear();
    void UpdateValues();
    void UpdateNames();

    int GetPropertiesCount() const { return static_cast<int>(m_properties.GetSize()); }
    CSelectionProperty* GetPropertyByIdx(int index) const;
    int GetNrVisibleProperties() const;
    int GetBagsCount() const { return static_cast<int>(m_bags.GetSize()); }
    CSelectionPropertyBag* GetBagByIdx(int index) const;

    BOOL CanDelete() const;
    // Exactly one real item (a property or a section) is selected.
    BOOL CanCopy() const;
    BOOL CanCut() const { return CanDelete() && CanCopy(); }
    BOOL Copy(CQorPropertyBag* target);
    BOOL Cut(CQorPropertyBag* target);
    BOOL Delete();
    // Whether source's one item may be added to every selected section.
    BOOL CanPaste(CQorPropertyBag* source) const;
    // Pastes what is on the clipboard into every selected section, after
    // checking that bag (copy only brings the format and the owner).
    BOOL Paste(CPropertyBagCopy* copy);
    BOOL CanPasteValue(CQorPropertyBag* source) const;
    BOOL PasteValue(CQorPropertyBag* source);

    // The entries shown for editing: a single section group is opened up
    // into its own properties (and a "Move Up/Down" entry when its sections
    // may be rearranged); anything else is this selection.
    boost::intrusive_ptr<CPropertyBagSelection> PrepareForEdit();

protected:
    int GetRealNrProperties() const;
    int GetRealNrSubsections() const;
    BOOL FillBagForSave(CQorPropertyBag* target) const;

private:
    BOOL m_bSmartSelect;
    CArray<CSelectionPropertyPtr> m_properties;
    CArray<CSelectionPropertyBagPtr> m_bags;
};

using CPropertyBagSelectionPtr = boost::intrusive_ptr<CPropertyBagSelection>;

class CPropertyBagCopy : public CQorPropertyBag
{
public:
    CPropertyBagCopy(UINT clipboardFormat, CWnd* owner);
    ~CPropertyBagCopy() override;

    // Items added here keep the section they came from as their parent.
    int AddProperty(CQorProperty* property, int position) override;
    int AddSubSection(CQorPropertyBag* section, int position) override;

    void SetClipboardFormat(UINT format) { m_uClipboardFormat = format; }
    UINT GetClipboardFormat() const { return m_uClipboardFormat; }
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetOwner() const { return m_pOwner; }

    BOOL CopyToClipboard();
    // The bag on the clipboard, or null: no format or owner, the clipboard
    // busy, the block missing, too large, or not exactly one whole bag. The
    // "cannot be deleted" mark of its direct items is cleared.
    boost::intrusive_ptr<CQorPropertyBag> LoadFromClipboard() const;
    // Appends a copy of the clipboard bag's content to target.
    BOOL PasteFromClipboard(CQorPropertyBag* target);
    // Appends a copy of bag's content to target (the bag stays intact).
    static BOOL AppendCopyOf(const CQorPropertyBag& bag, CQorPropertyBag* target);

private:
    UINT m_uClipboardFormat;
    CWnd* m_pOwner;
};
