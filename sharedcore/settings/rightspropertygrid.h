#pragma once
// The editor of one rights class: a two-column property grid with a group
// per right group and an item per visible right. A change is written into
// the class at once with its dependency rules, and the grid is refreshed
// from the class so rights changed by a rule show their new values.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "platform/ui/propgrid.h"
#include "sharedcore/settings/zunrights.h"

// One choice of a right with options.
class CRightOptionPair
{
public:
    CRightOptionPair(const CString& text = CString(), int value = 0) : m_strText(text), m_nValue(value) {}
    virtual ~CRightOptionPair() = default;
    CRightOptionPair(const CRightOptionPair&) = default;
    CRightOptionPair& operator=(const CRightOptionPair&) = default;

    CString m_strText;
    int m_nValue;
};

// A group, or a right shown by its value. The item data is the right id.
class CRightsPropertyGridProperty : public CMFCPropertyGridProperty
{
public:
    CRightsPropertyGridProperty(const CString& group, const boost::intrusive_ptr<CZunRights>& rights);
    CRightsPropertyGridProperty(const CString& name, const COleVariant& value, DWORD_PTR right,
                                const boost::intrusive_ptr<CZunRights>& rights);

    // The value of the right the item shows.
    virtual COleVariant GetRightValue() const;
    // Shows a right value.
    virtual void SetRightValue(const COleVariant& value);

    CString FormatProperty() override;
    BOOL TextToVar(const CString& text) override;
    void OnDrawName(CDC* pDC, CRect rect) override;
    void OnDrawValue(CDC* pDC, CRect rect) override;
    void OnRClickName(CPoint point) override;

    void SetRights(const boost::intrusive_ptr<CZunRights>& rights) { m_rights = rights; }
    // The item value as a number (an option item: the chosen position).
    int ItemNumber() const;

protected:
    boost::intrusive_ptr<CZunRights> m_rights;
};

// A right with options: the item value is the position of the chosen
// option, the right's value that option's value.
class COptionRightsPropertyGridProperty : public CRightsPropertyGridProperty
{
public:
    COptionRightsPropertyGridProperty(const CString& name, int position, DWORD_PTR right,
                                      const std::vector<CRightOptionPair>& options,
                                      const boost::intrusive_ptr<CZunRights>& rights);

    COleVariant GetRightValue() const override;
    void SetRightValue(const COleVariant& value) override;

    const std::vector<CRightOptionPair>& GetRightOptions() const { return m_options; }

private:
    std::vector<CRightOptionPair> m_options;
};

class CRightsPropertyGridCtrl : public CMFCPropertyGridCtrl
{
    DECLARE_DYNAMIC(CRightsPropertyGridCtrl)

public:
    // The descriptions are not owned and must outlive the grid.
    explicit CRightsPropertyGridCtrl(const CRightsUI* descriptions);
    ~CRightsPropertyGridCtrl() override;

    // The first class (while the window exists) builds the items; later ones
    // refresh their values.
    void SetRights(const boost::intrusive_ptr<CZunRights>& rights);
    const boost::intrusive_ptr<CZunRights>& GetRights() const { return m_rights; }
    void InsertRights();
    void UpdateRights();
    void UpdateRights(CMFCPropertyGridProperty* property);

    // The context menu's commands on a clicked item or group: 1 enable / 2
    // disable the group's items, 3 enable / 4 disable every item. No
    // dependency rules, no notification.
    void ApplyMenuCommand(UINT command, CMFCPropertyGridProperty* clicked);
    void ShowContextMenu(CMFCPropertyGridProperty* clicked, CPoint screenPoint);

    void OnPropertyChanged(CMFCPropertyGridProperty* pProp) const override;

protected:
    LRESULT OnRightPropertyChanged(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetAll(CMFCPropertyGridProperty* property, int value);

    boost::intrusive_ptr<CZunRights> m_rights;
    const CRightsUI* m_pDescriptions;
};
