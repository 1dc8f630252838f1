// Load-time work of the value library: its value kinds are registered in the
// type registry before anything else of the library or of a library above it
// runs, so every stored value can be read back from the first read on.
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"

namespace {

void RegisterValueTypes(CQorValueConstructor& registry)
{
    registry.RegisterValueTypeConstruct(QOR_TYPE_NULL, &CQorValue::ConstructCQorValue, L"Null Value");
    registry.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_SIMPLE), &CQorValueSimple::ConstructCQorValueSimple,
                                        L"Simple Value");
    registry.RegisterValueTypeConstruct(QOR_TYPE_BYTE, &CQorValueSimple::ConstructBYTE, L"BYTE");
    registry.RegisterValueTypeConstruct(QOR_TYPE_CHAR, &CQorValueSimple::ConstructChar, L"char");
    registry.RegisterValueTypeConstruct(QOR_TYPE_WORD, &CQorValueSimple::ConstructWORD, L"WORD");
    registry.RegisterValueTypeConstruct(QOR_TYPE_SHORT, &CQorValueSimple::ConstructShort, L"short");
    registry.RegisterValueTypeConstruct(QOR_TYPE_DWORD, &CQorValueSimple::ConstructDWORD, L"DWORD");
    registry.RegisterValueTypeConstruct(QOR_TYPE_INT, &CQorValueSimple::ConstructInt, L"int");
    registry.RegisterValueTypeConstruct(QOR_TYPE_INT64, &CQorValueSimple::ConstructInt64, L"int64");
    registry.RegisterValueTypeConstruct(QOR_TYPE_UINT64, &CQorValueSimple::ConstructUInt64, L"uint64");
    registry.RegisterValueTypeConstruct(QOR_TYPE_STRINGW, &CQorValueSimple::ConstructStringW, L"LPCWSTR");
    registry.RegisterValueTypeConstruct(QOR_TYPE_STRINGA, &CQorValueSimple::ConstructStringA, L"LPCSTR");
    registry.RegisterValueTypeConstruct(QOR_TYPE_TIME, &CQorValueSimple::ConstructTime, L"CTime");
    registry.RegisterValueTypeConstruct(QOR_TYPE_BOOL, &CQorValueSimple::ConstructBool, L"bool");
    registry.RegisterValueTypeConstruct(QOR_TYPE_DOUBLE, &CQorValueSimple::ConstructDouble, L"double");
    registry.RegisterValueTypeConstruct(QOR_TYPE_TIME_SPAN, &CQorValueSimple::ConstructTimeSpan, L"CTimeSpan");
    // A stored percent is read by the double factory; the version-1 body is
    // the same 8 bytes.
    registry.RegisterValueTypeConstruct(QOR_TYPE_PERCENT, &CQorValueSimple::ConstructDouble, L"Percent");
}

struct CoreValuesRegistrar {
    CoreValuesRegistrar() { RegisterValueTypes(CQorValueConstructor::GetInstance()); }
};

// After the type names, the null value and the registry's lock (priority 200).
const CoreValuesRegistrar g_registrar __attribute__((init_priority(300)));

}  // namespace
