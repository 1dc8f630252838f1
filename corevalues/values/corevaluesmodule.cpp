// Load-time work of the value library: its value kinds are registered in the
// type registry before anything else of the library or of a library above it
// runs, so every stored value can be read back from the first read on.
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluegenericdata.h"
#include "corevalues/values/qorvalueidname.h"
#include "corevalues/values/qorvaluelogsettings.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "corevalues/values/smartbuffervalue.h"

namespace {

void RegisterValueTypes(CQorValueConstructor& registry)
{
    auto add = [&](unsigned int id, QorValueFactory factory, const wchar_t* name) {
        registry.RegisterValueTypeConstruct(CQorValueType(id), factory, CString(name));
    };
    add(QOR_TYPEID_NULL, &CQorValue::ConstructCQorValue, L"Null Value");
    add(QOR_TYPEID_SIMPLE, &CQorValueSimple::ConstructCQorValueSimple, L"Simple Value");
    add(QOR_TYPEID_GENERIC_DATA, &CQorValueGenericData::ConstructCQorValueGenericData, L"Generic Data");
    add(QOR_TYPEID_OPTION_ARRAY, &CQorValueOptionArray::ConstructCQorValueOptionArray, L"Option Array");
    add(QOR_TYPEID_FOLDER, &CQorValueFolder::ConstructCQorValueFolder, L"Folder Path");
    add(QOR_TYPEID_FILE, &CQorValueFile::ConstructCQorValueFile, L"File Path");
    add(QOR_TYPEID_FILE_LOCATION, &CQorValueFileLocation::ConstructCQorValueFileLocation, L"File Location");
    add(QOR_TYPEID_COMPOSITE, &CQorValueComposite::ConstructCQorValueComposite, L"Composite");
    add(QOR_TYPEID_OPTION_PAIR, &CQorValueOptionPair::ConstructCQorValueOptionPair, L"OptionPair");
    add(QOR_TYPEID_SMART_BUFFER, &CSmartBufferValue::ConstructCQorSmartBufferValue, L"SmartBuffer");
    add(QOR_TYPEID_LOG_SETTINGS, &CQorValueLogSettings::ConstructCQorValueLogSettings, L"Log Settings");
    add(QOR_TYPEID_ID_NAME, &CQorValueIDName::ConstructCQorValueIDName, L"ID and Name");
    add(QOR_TYPEID_ARRAY_BYTE, &CQorValueByteArray::Construct, L"BYTE Array");
    add(QOR_TYPEID_ARRAY_CHAR, &CQorValueCharArray::Construct, L"char Array");
    add(QOR_TYPEID_ARRAY_WORD, &CQorValueWordArray::Construct, L"WORD Array");
    add(QOR_TYPEID_ARRAY_SHORT, &CQorValueShortArray::Construct, L"short int Array");
    add(QOR_TYPEID_ARRAY_DWORD, &CQorValueDWordArray::Construct, L"DWORD Array");
    add(QOR_TYPEID_ARRAY_INT, &CQorValueIntArray::Construct, L"int Array");
    // 64-bit integer arrays keep their 8-byte elements (never an int array).
    add(QOR_TYPEID_ARRAY_INT64, &CQorValueInt64Array::Construct, L"int64 Array");
    add(QOR_TYPEID_ARRAY_UINT64, &CQorValueUInt64Array::Construct, L"uint64 Array");
    add(QOR_TYPEID_ARRAY_STRINGA, &CQorValueStringAArray::Construct, L"StringA Array");
    add(QOR_TYPEID_ARRAY_STRINGW, &CQorValueStringWArray::Construct, L"StringW Array");
    add(QOR_TYPEID_ARRAY_TIME, &CQorValueTimeArray::Construct, L"Time Array");
    add(QOR_TYPEID_ARRAY_BOOL, &CQorValueBoolArray::Construct, L"BOOL Array");
    add(QOR_TYPEID_ARRAY_DOUBLE, &CQorValueDoubleArray::Construct, L"double Array");
    add(QOR_TYPEID_VALUES_ARRAY, &CQorValueValuesPtrArray::ConstructCQorValueValuesPtrArray, L"Values Array");
    add(QOR_TYPEID_ARRAY_TIME_SPAN, &CQorValueTimeSpanArray::Construct, L"Time Span Array");
    add(QOR_TYPEID_ARRAY_PERCENT, &CQorValuePercentArray::Construct, L"Percent Array");
    add(QOR_TYPE_BYTE, &CQorValueSimple::ConstructBYTE, L"BYTE");
    add(QOR_TYPE_CHAR, &CQorValueSimple::ConstructChar, L"char");
    add(QOR_TYPE_WORD, &CQorValueSimple::ConstructWORD, L"WORD");
    add(QOR_TYPE_SHORT, &CQorValueSimple::ConstructShort, L"short");
    add(QOR_TYPE_DWORD, &CQorValueSimple::ConstructDWORD, L"DWORD");
    add(QOR_TYPE_INT, &CQorValueSimple::ConstructInt, L"int");
    add(QOR_TYPE_INT64, &CQorValueSimple::ConstructInt64, L"int64");
    add(QOR_TYPE_UINT64, &CQorValueSimple::ConstructUInt64, L"uint64");
    add(QOR_TYPE_STRINGW, &CQorValueSimple::ConstructStringW, L"LPCWSTR");
    add(QOR_TYPE_STRINGA, &CQorValueSimple::ConstructStringA, L"LPCSTR");
    add(QOR_TYPE_TIME, &CQorValueSimple::ConstructTime, L"CTime");
    add(QOR_TYPE_BOOL, &CQorValueSimple::ConstructBool, L"bool");
    add(QOR_TYPE_DOUBLE, &CQorValueSimple::ConstructDouble, L"double");
    add(QOR_TYPE_TIME_SPAN, &CQorValueSimple::ConstructTimeSpan, L"CTimeSpan");
    // A stored percent is read by the double factory; the version-1 body is
    // the same 8 bytes.
    add(QOR_TYPE_PERCENT, &CQorValueSimple::ConstructDouble, L"Percent");
}

struct CoreValuesRegistrar {
    CoreValuesRegistrar()
    {
        CQorValueConstructor& registry = CQorValueConstructor::GetInstance();
        RegisterValueTypes(registry);
        QorRegisterPropertyTypes(registry);
    }
};

// After the type names, the null value and the registry's lock (priority 200).
const CoreValuesRegistrar g_registrar __attribute__((init_priority(300)));

}  // namespace
