#include "dbaccess/remote/listensettings.h"

#include <unistd.h>

#include <memory>
#include <new>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "dbaccess/ops/dbfile.h"

namespace {

// Stored listener settings must read back before anything else of the
// library runs: registered when it loads, with its other value types.
struct ListenSettingsRegistrar
{
    ListenSettingsRegistrar()
    {
        CQorValueConstructor& values = CQorValueConstructor::GetInstance();
        values.RegisterValueTypeConstruct(CQorValueType(QOR_TYPEID_REMOTEDB_LISTEN_SETTINGS),
                                          &CQorValueConnListenSettings::ConstructCQorValueConnListenSettings,
                                          CString(L"RemoteDB Listen Parameters"));
        values.RegisterPropertyTypeConstruct(QOR_PROPERTY_TYPE_REMOTEDB_LISTENERS,
                                             &CQorSectionConnListeners::ConstructCQorSectionConnListeners,
                                             CString(L"RemoteDB Listener List"));
    }
};

const ListenSettingsRegistrar g_registrar __attribute__((init_priority(400)));

CString CurrentFolder()
{
    char buffer[4096];
    if (::getcwd(buffer, sizeof(buffer)) == nullptr)
        return CString();
    CString folder(buffer);
    return folder.GetLength() > 260 ? folder.Left(260) : folder;
}

// The default value of element `index`, with its name and description.
void AppendDefault(CQorValueComposite& composite, int index)
{
    CString name;
    CString description;
    boost::intrusive_ptr<CQorValue> value;
    switch (index) {
    case QOR_LISTEN_FOLDER:
        name = CUtils::LoadStringFromResource(11006, L"Folder");
        description = CUtils::LoadStringFromResource(11007, L"Edit the folder to be monitorized for new connections");
        value = new CQorValueFolder(CurrentFolder());
        break;
    case QOR_LISTEN_FILE_ROOT:
        name = CUtils::LoadStringFromResource(11008, L"File Root");
        description = CUtils::FormatMessageW(
            11009,
            L"Edit the prefix for files containing DB commands. The extension for these files must be '%s'",
            QORDBFILE_EXTENSION);
        value = new CQorValueSimple(CString(L"QorSQL"));
        break;
    case QOR_LISTEN_ERROR_TIMEOUT:
        name = CUtils::LoadStringFromResource(11010, L"Error Timeout");
        description = CUtils::LoadStringFromResource(
            11011, L"Amount of time (ms) to keep trying to read data from file before reporting a read error");
        value = new CQorValueSimple(20000u);
        break;
    case QOR_LISTEN_DBDOWN_TRIES:
        name = CUtils::LoadStringFromResource(11012, L"DBDown Tries");
        description = CUtils::LoadStringFromResource(
            11013, L"How many times to try to connect to a database server in case of Database Down error.\r\n"
                   L"After this trials number is reached, the next query from location will be executed.");
        value = new CQorValueSimple(-1);
        break;
    case QOR_LISTEN_TIMEOUT_TRIES:
        name = CUtils::LoadStringFromResource(11014, L"Timeout Tries");
        description = CUtils::LoadStringFromResource(
            11015, L"How many times to try to execute a query in case of Timeout error.\r\n"
                   L"After this trials number is reached, the next query from location will be executed.");
        value = new CQorValueSimple(5);
        break;
    case QOR_LISTEN_OLD_FILES_DAYS:
        name = CUtils::LoadStringFromResource(11016, L"Old Files Interval");
        description =
            CUtils::LoadStringFromResource(11017, L"How many days to wait before moving db files to OLD subfolder");
        value = new CQorValueSimple(7u);
        break;
    case QOR_LISTEN_QUERY_TIMEOUT:
        name = CUtils::LoadStringFromResource(11018, L"Query Timeout");
        description = CUtils::LoadStringFromResource(11019, L"Query execution timeout in seconds");
        value = new CQorValueSimple(15u);
        break;
    default:
        name = CUtils::LoadStringFromResource(11020, L"Good Files Interval");
        description =
            CUtils::LoadStringFromResource(11021, L"How many days to wait before deleting dbfiles executed OK");
        value = new CQorValueSimple(14u);
        break;
    }
    composite.AddValue(value.get(), name.GetString(), description.GetString());
}

}  // namespace

// ---------------------------------------------------------------- value

CQorValueConnListenSettings::CQorValueConnListenSettings(NoElements)
    : CQorValueComposite(CQorValueType(QOR_TYPEID_REMOTEDB_LISTEN_SETTINGS))
{
}

CQorValueConnListenSettings::CQorValueConnListenSettings()
    : CQorValueComposite(CQorValueType(QOR_TYPEID_REMOTEDB_LISTEN_SETTINGS))
{
    Complete();
}

CQorValueConnListenSettings::~CQorValueConnListenSettings() = default;

boost::intrusive_ptr<CQorValue> CQorValueConnListenSettings::ConstructCQorValueConnListenSettings()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueConnListenSettings());
}

CQorValue* CQorValueConnListenSettings::Clone() const
{
    try {
        std::unique_ptr<CQorValueConnListenSettings> clone(new CQorValueConnListenSettings(NoElements{}));
        clone->CloneElementsFrom(*this);
        return clone.release();
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

void CQorValueConnListenSettings::Complete() const
{
    // Completion only ever appends defaults a reader would assume anyway,
    // so it is done from the const readers as well.
    auto* self = const_cast<CQorValueConnListenSettings*>(this);
    for (int k = GetNrValues(); k < QOR_LISTEN_ELEMENT_COUNT; ++k)
        AppendDefault(*self, k);
}

boost::intrusive_ptr<CQorValue> CQorValueConnListenSettings::GetElement(int index) const
{
    Complete();
    return GetValue(index);
}

CString CQorValueConnListenSettings::GetFolder() const
{
    boost::intrusive_ptr<CQorValue> value = GetElement(QOR_LISTEN_FOLDER);
    return value ? value->GetStringValue() : CCurrentAppVersion::GetInstance().GetModuleDirectory();
}

CString CQorValueConnListenSettings::GetFileRoot() const
{
    boost::intrusive_ptr<CQorValue> value = GetElement(QOR_LISTEN_FILE_ROOT);
    return value ? value->GetStringValue() : CString(L"*");
}

DWORD CQorValueConnListenSettings::GetErrorTimeout() const
{
    return GetDWORDElement(QOR_LISTEN_ERROR_TIMEOUT, 20000);
}

int CQorValueConnListenSettings::GetIntElement(int index, int fallback) const
{
    boost::intrusive_ptr<CQorValue> value = GetElement(index);
    return value ? value->GetIntValue() : fallback;
}

DWORD CQorValueConnListenSettings::GetDWORDElement(int index, DWORD fallback) const
{
    boost::intrusive_ptr<CQorValue> value = GetElement(index);
    return value ? value->GetDWORDValue() : fallback;
}

void CQorValueConnListenSettings::SetElement(int index, const CQorValue& value)
{
    Complete();
    boost::intrusive_ptr<CQorValue> element = GetValue(index);
    if (element)
        element->SetValue(value);
}

void CQorValueConnListenSettings::SetFolder(const CString& folder)
{
    Complete();
    boost::intrusive_ptr<CQorValue> element = GetValue(QOR_LISTEN_FOLDER);
    if (element && element->GetValueType() == static_cast<int>(QOR_TYPEID_FOLDER))
        SetValue(QOR_LISTEN_FOLDER, boost::intrusive_ptr<CQorValue>(new CQorValueFolder(folder)));
}

void CQorValueConnListenSettings::SetFileRoot(const CString& root)
{
    SetElement(QOR_LISTEN_FILE_ROOT, CQorValueSimple(root));
}

DWORD CQorValueConnListenSettings::ClampErrorTimeout(DWORD milliseconds)
{
    if (milliseconds < 200)
        return 200;
    return milliseconds > 600000 ? 600000 : milliseconds;
}

void CQorValueConnListenSettings::SetErrorTimeout(DWORD milliseconds)
{
    SetElement(QOR_LISTEN_ERROR_TIMEOUT, CQorValueSimple(static_cast<unsigned int>(ClampErrorTimeout(milliseconds))));
}

void CQorValueConnListenSettings::SetDBDownTries(int tries)
{
    SetElement(QOR_LISTEN_DBDOWN_TRIES, CQorValueSimple(tries));
}

void CQorValueConnListenSettings::SetTimeoutTries(int tries)
{
    SetElement(QOR_LISTEN_TIMEOUT_TRIES, CQorValueSimple(tries));
}

void CQorValueConnListenSettings::SetOldFilesInterval(DWORD days)
{
    SetElement(QOR_LISTEN_OLD_FILES_DAYS, CQorValueSimple(static_cast<unsigned int>(days)));
}

void CQorValueConnListenSettings::SetQueryTimeout(DWORD seconds)
{
    SetElement(QOR_LISTEN_QUERY_TIMEOUT, CQorValueSimple(static_cast<unsigned int>(seconds)));
}

void CQorValueConnListenSettings::SetGoodFilesInterval(DWORD days)
{
    SetElement(QOR_LISTEN_GOOD_FILES_DAYS, CQorValueSimple(static_cast<unsigned int>(days)));
}

bool CQorValueConnListenSettings::IsSameLocation(const CQorValueConnListenSettings& a,
                                                 const CQorValueConnListenSettings& b)
{
    return a.GetFolder().CompareNoCase(b.GetFolder()) == 0 && a.GetFileRoot().CompareNoCase(b.GetFileRoot()) == 0;
}

// ---------------------------------------------------------------- section

CQorSectionConnListeners::CQorSectionConnListeners(int id)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_REMOTEDB_LISTENERS, id,
                      CUtils::LoadStringFromResource(11004, L"Monitored Locations").GetString(),
                      CUtils::LoadStringFromResource(
                          11005, L"Edit the list of locations to be monitorized for database command requests")
                          .GetString(),
                      0x7006)
{
}

CQorSectionConnListeners::~CQorSectionConnListeners() = default;

boost::intrusive_ptr<CQorProperty> CQorSectionConnListeners::ConstructCQorSectionConnListeners()
{
    return boost::intrusive_ptr<CQorProperty>(new CQorSectionConnListeners(-1));
}

boost::intrusive_ptr<CQorProperty> CQorSectionConnListeners::CloneProperty(CQorPropertyBag* parent) const
{
    boost::intrusive_ptr<CQorSectionConnListeners> clone(new CQorSectionConnListeners(GetPropertyID()));
    clone->Clear();
    clone->SetParentSection(parent);
    clone->CopyPropAndSectionsFrom(this);
    return clone;
}

int CQorSectionConnListeners::GetInterfaceCommands(CArray<COptionPair>& commands)
{
    commands.RemoveAll();
    commands.Add(COptionPair(CString(L"Add New Location"), 0));
    return 1;
}

int CQorSectionConnListeners::ExecuteInterfaceCommand(DWORD command)
{
    if (command != 0)
        return CQorPropertyBag::ExecuteInterfaceCommand(command);
    boost::intrusive_ptr<CQorProperty> property(
        new CQorProperty(0x7FFFFFFF, new CQorValueConnListenSettings(), L"Location",
                         L"Setup the location where to listen for remote connections", 0));
    return AddProperty(property.get(), 0x7FFFFFFF) >= 0 ? 1 : 0;
}
