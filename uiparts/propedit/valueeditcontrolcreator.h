#pragma once
// The process-wide registry that hands out an edit dialog for a typed
// value, already created inside the given parent and bound to the value.
// Libraries with value types of their own plug in factories, asked in
// registration order before the built-in editors.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/sync.h"
#include "uiparts/propedit/dlgeditvaluebase.h"

class CQorValueComposite;
class CQorValueSimple;
class CQorValueOptionArray;

class CValueControlCreator : public CReferenceCount
{
public:
    CValueControlCreator() = default;
    CValueControlCreator(const CValueControlCreator&) : CReferenceCount() {}
    CValueControlCreator& operator=(const CValueControlCreator&) { return *this; }
    ~CValueControlCreator() override = default;

    // The editor for this value (its window not yet created), or null when
    // the value is not one this factory handles.
    virtual CDlgEditValueBase* CreateSpecificControl(CQorValue* value) = 0;
    // Destroys an editor it made and answers non-zero; 0 for others'.
    virtual int DestroySpecificControl(CDlgEditValueBase*&) { return 0; }
};

using CValueControlCreatorPtr = boost::intrusive_ptr<CValueControlCreator>;

class CValueEditControlCreator : public CReferenceCount
{
public:
    static CValueEditControlCreator& GetInstance();
    static int IsCreated();
    static void DestroySingleton();

    void RegisterControlCreator(CValueControlCreatorPtr creator);

    // Null for a null or hidden property, a value without an editor, or a
    // window that cannot be created. The caller owns the editor and gives
    // it back to DestroySpecificControl.
    CDlgEditValueBase* CreateSpecificControl(CWnd* parent, CSelectionProperty* property,
                                             CEditValueBaseOptions* options, CToolTipCtrl* tooltip);
    CDlgEditValueBase* CreateSpecificControl(CWnd* parent, CQorValue* value, CEditValueBaseOptions* options,
                                             CToolTipCtrl* tooltip);
    CDlgEditValueBase* CreateSpecificControl(CWnd* parent, int valueType, CEditValueBaseOptions* options,
                                             CToolTipCtrl* tooltip);
    int DestroySpecificControl(CDlgEditValueBase*& editor);

    // A converter for the value: id-and-name and simple values only.
    boost::intrusive_ptr<CStringDataConvertor> CreateStringDataConvertor(CQorValue* value);

    static CValueEditControlCreator* m_pInstance;
    static CCriticalSection m_csInstance;

protected:
    CDlgEditValueBase* CreateSpecificControl(CWnd* parent, CQorValue* value, CSelectionProperty* property,
                                             CEditValueBaseOptions* options, CToolTipCtrl* tooltip);
    CDlgEditValueBase* CreateCompositeValueControl(CQorValueComposite* value, CToolTipCtrl* tooltip);
    CDlgEditValueBase* CreateSimpleValueControl(CQorValueSimple* value);
    CDlgEditValueBase* CreateOptionsArrayControl(CQorValueOptionArray* value);
    CDlgEditValueBase* CreateFileControl(CQorValue* value);
    CDlgEditValueBase* CreateFolderControl(CQorValue* value);
    CDlgEditValueBase* CreateFileLocationControl(CQorValue* value);
    CDlgEditValueBase* CreateRearrangePropControl(CQorValue* value);
    CDlgEditValueBase* CreateTextDispPropControl(CQorValue* value);
    CDlgEditValueBase* CreateEditColorControl(CQorValue* value);
    CDlgEditValueBase* CreateChartParameterControl(CQorValue* value);

private:
    CValueEditControlCreator() = default;
    ~CValueEditControlCreator() override;

    CArray<CValueControlCreatorPtr> m_creators;
};
