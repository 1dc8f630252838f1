#include "uiparts/propedit/valueeditcontrolcreator.h"

#include <cstdlib>

#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "uiparts/propedit/dlgeditvalcolors.h"
#include "uiparts/propedit/dlgeditvalcomposite.h"
#include "uiparts/propedit/dlgeditvalpaths.h"
#include "uiparts/propedit/dlgeditvalsimple.h"
#include "uiparts/propedit/idnameconvertor.h"

CValueEditControlCreator* CValueEditControlCreator::m_pInstance = nullptr;
CCriticalSection CValueEditControlCreator::m_csInstance;

CValueEditControlCreator& CValueEditControlCreator::GetInstance()
{
    if (m_pInstance)
        return *m_pInstance;
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance == nullptr) {
        m_pInstance = new CValueEditControlCreator();
        m_pInstance->IncRefCount();
        std::atexit(&CValueEditControlCreator::DestroySingleton);
    }
    return *m_pInstance;
}

int CValueEditControlCreator::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? 1 : 0;
}

void CValueEditControlCreator::DestroySingleton()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance) {
        CValueEditControlCreator* instance = m_pInstance;
        m_pInstance = nullptr;
        instance->DecRefCount();
    }
}

CValueEditControlCreator::~CValueEditControlCreator() { m_creators.RemoveAll(); }

void CValueEditControlCreator::RegisterControlCreator(CValueControlCreatorPtr creator)
{
    if (creator)
        m_creators.Add(creator);
}

CDlgEditValueBase* CValueEditControlCreator::CreateSpecificControl(CWnd* parent, CSelectionProperty* property,
                                                                   CEditValueBaseOptions* options,
                                                                   CToolTipCtrl* tooltip)
{
    if (property == nullptr)
        return nullptr;
    return CreateSpecificControl(parent, property->GetPropValue(), property, options, tooltip);
}

CDlgEditValueBase* CValueEditControlCreator::CreateSpecificControl(CWnd* parent, CQorValue* value,
                                                                   CEditValueBaseOptions* options,
                                                                   CToolTipCtrl* tooltip)
{
    return CreateSpecificControl(parent, value, nullptr, options, tooltip);
}

CDlgEditValueBase* CValueEditControlCreator::CreateSpecificControl(CWnd* parent, int valueType,
                                                                   CEditValueBaseOptions* options,
                                                                   CToolTipCtrl* tooltip)
{
    boost::intrusive_ptr<CQorValue> value =
        CQorValueConstructor::GetInstance().ConstructValue(CQorValueType(static_cast<unsigned int>(valueType)));
    if (!value)
        return nullptr;
    return CreateSpecificControl(parent, value.get(), nullptr, options, tooltip);
}

CDlgEditValueBase* CValueEditControlCreator::CreateSpecificControl(CWnd* parent, CQorValue* value,
                                                                   CSelectionProperty* property,
                                                                   CEditValueBaseOptions* options,
                                                                   CToolTipCtrl* tooltip)
{
    if ((property && property->IsFlagSet(QOR_PROPERTY_FLAG_HIDDEN)) || value == nullptr)
        return nullptr;
    CDlgEditValueBase* editor = nullptr;
    if (value->IsComposite())
        editor = CreateCompositeValueControl(dynamic_cast<CQorValueComposite*>(value), tooltip);
    for (INT_PTR i = 0; editor == nullptr && i < m_creators.GetSize(); ++i)
        editor = m_creators[i]->CreateSpecificControl(value);
    if (editor == nullptr) {
        switch (value->GetValueType()) {
        case QOR_TYPEID_FOLDER: editor = CreateFolderControl(value); break;
        case QOR_TYPEID_FILE: editor = CreateFileControl(value); break;
        case QOR_TYPEID_FILE_LOCATION: editor = CreateFileLocationControl(value); break;
        case 3000: editor = CreateTextDispPropControl(value); break;
        case 3001: editor = CreateRearrangePropControl(value); break;
        case 3002: editor = CreateEditColorControl(value); break;
        case 3003: editor = CreateChartParameterControl(value); break;
        case QOR_TYPEID_OPTION_ARRAY:
            editor = CreateOptionsArrayControl(dynamic_cast<CQorValueOptionArray*>(value));
            break;
        case QOR_TYPEID_SIMPLE: editor = CreateSimpleValueControl(dynamic_cast<CQorValueSimple*>(value)); break;
        default:
            // A kind without an editor shows as an empty read-only box.
            editor = new CDlgEditValString();
            if (property)
                property->SetFlags(QOR_PROPERTY_FLAG_READONLY);
            break;
        }
        if (editor == nullptr)
            return nullptr;
    }
    editor->SetProperty(property);
    if (options)
        editor->SetDialogOptions(*options);
    editor->SetTooltipCtrl(tooltip);
    editor->AddToolTips();
    if (!editor->SpecificCreate(parent)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

int CValueEditControlCreator::DestroySpecificControl(CDlgEditValueBase*& editor)
{
    for (INT_PTR i = 0; i < m_creators.GetSize(); ++i)
        if (m_creators[i]->DestroySpecificControl(editor))
            return 1;
    if (editor == nullptr)
        return 0;
    if (editor->GetSafeHwnd())
        editor->DestroyWindow();
    delete editor;
    editor = nullptr;
    return 1;
}

boost::intrusive_ptr<CStringDataConvertor> CValueEditControlCreator::CreateStringDataConvertor(CQorValue* value)
{
    if (value == nullptr)
        return nullptr;
    if (value->GetValueType() == static_cast<int>(QOR_TYPEID_ID_NAME))
        return new CStringIDNameValueConvertor(value);
    if (value->GetValueType() == static_cast<int>(QOR_TYPEID_SIMPLE))
        return new CStringSimpleValueConvertor(value);
    return nullptr;
}

namespace {

// Binds a new editor to data; the editor is dropped when it refuses it.
template <class Editor, class Data>
CDlgEditValueBase* Bound(Editor* editor, Data* data)
{
    if (!editor->SetData(data)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

T_EditNumberType NumberTypeOf(int subType)
{
    switch (subType) {
    case QORVALUE_SIMPLE_BYTE: return EDIT_NUMBER_BYTE;
    case QORVALUE_SIMPLE_WORD: return EDIT_NUMBER_WORD;
    case QORVALUE_SIMPLE_SHORT: return EDIT_NUMBER_SHORT;
    case QORVALUE_SIMPLE_DWORD: return EDIT_NUMBER_DWORD;
    case QORVALUE_SIMPLE_INT: return EDIT_NUMBER_INT;
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT: return EDIT_NUMBER_DOUBLE;
    default: return EDIT_NUMBER_INT_DEFAULT;
    }
}

}  // namespace

CDlgEditValueBase* CValueEditControlCreator::CreateSimpleValueControl(CQorValueSimple* value)
{
    if (value == nullptr)
        return nullptr;
    const int subType = value->GetValueSimpleType();
    switch (subType) {
    case QORVALUE_SIMPLE_TIME: return Bound(new CDlgEditValTime(), value);
    case QORVALUE_SIMPLE_BOOL: return Bound(new CDlgEditValBool(), value);
    case QORVALUE_SIMPLE_TIME_SPAN: return Bound(new CDlgEditValTimeSpan(), value);
    default: break;
    }
    boost::intrusive_ptr<CStringSimpleValueConvertor> convertor(new CStringSimpleValueConvertor(value));
    convertor->SetNumbersDisplayFormat(NUMVAL_DISPLAY_LOCALE);
    if (subType == QORVALUE_SIMPLE_CHAR || subType == QORVALUE_SIMPLE_STRINGW || subType == QORVALUE_SIMPLE_STRINGA) {
        auto* editor = new CDlgEditValString();
        if (subType == QORVALUE_SIMPLE_CHAR) {
            editor->SetMinChars(1);
            editor->SetMaxChars(1);
            editor->SetUpdateOnEditChange(TRUE);
        }
        return Bound(editor, convertor.get());
    }
    auto* editor = new CDlgEditValNumber();
    editor->SetEditType(NumberTypeOf(subType));
    return Bound(editor, convertor.get());
}

CDlgEditValueBase* CValueEditControlCreator::CreateCompositeValueControl(CQorValueComposite* value,
                                                                         CToolTipCtrl* tooltip)
{
    if (value == nullptr)
        return nullptr;
    auto* editor = new CDlgEditValComposite();
    editor->SetTooltipCtrl(tooltip);
    editor->AddToolTips();
    return Bound(editor, value);
}
CDlgEditValueBase* CValueEditControlCreator::CreateOptionsArrayControl(CQorValueOptionArray* value)
{
    return value ? Bound(new CDlgEditValOptionsArray(), value) : nullptr;
}

namespace {

// The builder of an editor over one value class: null when the value is
// not of that class (or the editor refuses it).
template <class Editor, class Value>
CDlgEditValueBase* BuildFor(CQorValue* value)
{
    auto* typed = dynamic_cast<Value*>(value);
    return typed ? Bound(new Editor(), typed) : nullptr;
}

}  // namespace

CDlgEditValueBase* CValueEditControlCreator::CreateFileControl(CQorValue* value)
{
    return BuildFor<CDlgEditValFile, CQorValueFile>(value);
}
CDlgEditValueBase* CValueEditControlCreator::CreateFolderControl(CQorValue* value)
{
    return BuildFor<CDlgEditValFolder, CQorValueFolder>(value);
}
CDlgEditValueBase* CValueEditControlCreator::CreateFileLocationControl(CQorValue* value)
{
    return BuildFor<CDlgEditValFileLocation, CQorValueFileLocation>(value);
}
CDlgEditValueBase* CValueEditControlCreator::CreateRearrangePropControl(CQorValue* value)
{
    return BuildFor<CDlgEditValRearrange, CQorValueRearrangeProp>(value);
}
CDlgEditValueBase* CValueEditControlCreator::CreateTextDispPropControl(CQorValue* value)
{
    return BuildFor<CDlgEditValueTextDispProp, CQorValueTextDispProp>(value);
}
CDlgEditValueBase* CValueEditControlCreator::CreateEditColorControl(CQorValue* value)
{
    return BuildFor<CDlgEditValColor, CQorValueColor>(value);
}
CDlgEditValueBase* CValueEditControlCreator::CreateChartParameterControl(CQorValue* value)
{
    return BuildFor<CDlgEditValChartParameter, CQorValueChartParameter>(value);
}
