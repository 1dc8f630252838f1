// Whole property-bag trees in files and in the registry. Both hold the same
// bytes, the bag blob: the root's int32 property type and its SerializeQor.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/seexception.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD kLogError = 4;
constexpr UINT kArchiveBuffer = 4096;
// A stored tree is settings, not bulk data; anything larger is refused before
// it is read into memory.
constexpr DWORD kMaxBlobSize = 256u * 1024u * 1024u;

void Log(CLogWriter* log, const wchar_t* function, const CString& source, const CString& message)
{
    if (log)
        log->LogDirect(source, CString(function), kLogError, message);
}

CString FileErrorText(DWORD error, const CString& path)
{
    CFileException e(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error), path);
    return GetExceptionErrorString(e);
}

CQorError Win32Error(DWORD error)
{
    return CQorError(error != 0 ? error : static_cast<DWORD>(ERROR_GEN_FAILURE));
}

// The blob of a bag, built in memory.
CQorError SerializeToBlob(CQorPropertyBag& bag, std::string& blob)
{
    CMemFile file(1024);
    CQorError result;
    {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        result = bag.Save(ar);
        CQorError closed = CArchiveClose(ar);
        if (result.IsSuccess() && closed.IsFailed())
            result = closed;
    }
    if (result.IsFailed())
        return result;
    ULONGLONG length = file.GetLength();
    BYTE* data = file.Detach();
    blob.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    std::free(data);
    return result;
}

// The bag a file holds from where it stands; once the bag is read, a
// failing close of the archive loses nothing and is ignored.
boost::intrusive_ptr<CQorPropertyBag> LoadFromFile(CFile& file)
{
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    boost::intrusive_ptr<CQorPropertyBag> bag = LoadQorPropertyBag(ar);
    try {
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> LoadFromBlob(BYTE* data, UINT length)
{
    CMemFile file(data, length, 0);
    return LoadFromFile(file);
}

struct KeyCloser {
    HKEY key = nullptr;
    ~KeyCloser()
    {
        if (key)
            ::RegCloseKey(key);
    }
};

}  // namespace

// ------------------------------------------------------------ archives

CQorError CQorPropertyBag::Save(CArchive& archive)
{
    return QorSerializeGuard([&]() -> CQorError {
        archive << GetPropType();
        return SerializeQor(archive);
    });
}

boost::intrusive_ptr<CQorPropertyBag> LoadQorPropertyBag(CArchive& archive)
{
    try {
        boost::intrusive_ptr<CQorProperty> element;
        CQorError error = ConstructQorPropertyFromArchive(archive, element);
        if (error.IsFailed() || !element || element->GetPropClass() != QORPROPERTY_CLASS_SECTION)
            return nullptr;
        return boost::dynamic_pointer_cast<CQorPropertyBag>(element);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return nullptr;
}

// ------------------------------------------------------------ files

CQorError CQorPropertyBag::Save(const wchar_t* path, CLogWriter* log)
{
    static const wchar_t* const kFunction = L"CQorPropertyBag::Save";
    CString pathText(path ? path : L"");

    std::string blob;
    CQorError result = SerializeToBlob(*this, blob);
    if (result.IsFailed()) {
        CString message;
        message.Format(L"Could not serialize archive into file '%s'", pathText.GetString());
        Log(log, kFunction, m_name, message);
        return result;
    }

    // The new content goes to a temporary file renamed over the old one: a
    // crash or a full disk never leaves a truncated settings file. New files
    // are owner-only, since trees may hold login data.
    std::optional<std::wstring> native = platform::ToNativePath(pathText.GetView());
    if (!native || !platform::WriteFileAtomically(*native, blob, 0600)) {
        DWORD error = ::GetLastError();
        CString message;
        message.Format(L"Could not open file '%s', error '%s'", pathText.GetString(),
                       FileErrorText(error, pathText).GetString());
        Log(log, kFunction, m_name, message);
        return Win32Error(error);
    }
    return result;
}

CQorError SaveQorPropertyBag(const boost::intrusive_ptr<CQorPropertyBag>& bag, const wchar_t* path, CLogWriter* log)
{
    if (!bag) {
        Log(log, L"SaveQorPropertyBag", CString(), CString(L"pBag == NULL"));
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    }
    return bag->Save(path, log);
}

boost::intrusive_ptr<CQorPropertyBag> LoadQorPropertyBag(const wchar_t* path, CLogWriter* log)
{
    static const wchar_t* const kFunction = L"LoadQorPropertyBag";
    CString pathText(path ? path : L"");
    std::optional<std::wstring> native = platform::ToNativePath(pathText.GetView());

    CFile file;
    CFileException openError;
    if (!native ||
        !file.Open(native->c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::osSequentialScan, &openError)) {
        CString errorText = native ? GetExceptionErrorString(openError) : FileErrorText(::GetLastError(), pathText);
        CString message;
        message.Format(L"Could not open file '%s', error '%s'", pathText.GetString(), errorText.GetString());
        Log(log, kFunction, CString(), message);
        return nullptr;
    }

    boost::intrusive_ptr<CQorPropertyBag> bag = LoadFromFile(file);
    try {
        file.Close();
    } catch (CException* e) {
        e->Delete();
    }
    if (!bag) {
        CString message;
        message.Format(L"Could not serialize archive from file '%s'", pathText.GetString());
        Log(log, kFunction, CString(), message);
    }
    return bag;
}

// ------------------------------------------------------------ registry

CQorError RegSaveQorPropertyBag(CQorPropertyBag* bag, const wchar_t* subKey, HKEY root, CLogWriter* log)
{
    static const wchar_t* const kFunction = L"RegSaveQorPropertyBag";
    if (!bag) {
        Log(log, kFunction, CString(), CString(L"pBag == NULL"));
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    }
    if (!root)
        root = HKEY_CURRENT_USER;
    CString keyText(subKey ? subKey : L"");

    KeyCloser key;
    if (::RegOpenKeyEx(root, keyText, 0, KEY_WRITE, &key.key) != ERROR_SUCCESS) {
        key.key = nullptr;
        LONG created = ::RegCreateKeyEx(root, keyText, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                        &key.key, nullptr);
        if (created != ERROR_SUCCESS) {
            key.key = nullptr;
            CString message;
            message.Format(L"Could not open/create registry subsection '%s'", keyText.GetString());
            Log(log, kFunction, bag->GetPropName(), message);
            return CQorError(static_cast<DWORD>(created));
        }
    }

    std::string blob;
    CQorError result = SerializeToBlob(*bag, blob);
    if (result.IsFailed()) {
        CString message;
        message.Format(L"Could not serialize archive into registry subkey '%s'", keyText.GetString());
        Log(log, kFunction, bag->GetPropName(), message);
        return result;
    }
    if (blob.size() > kMaxBlobSize)
        return CQorError(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

    // The data goes first and its size second. Every registry update replaces
    // the hive whole, so a crash between the two leaves the new data beside
    // the old size; the loader reads the data whole and never depends on the
    // size matching, so either the old or the new tree comes back.
    LONG written = ::RegSetValueEx(key.key, L"PropBagData", 0, REG_BINARY,
                                   reinterpret_cast<const BYTE*>(blob.data()), static_cast<DWORD>(blob.size()));
    if (written != ERROR_SUCCESS)
        return CQorError(static_cast<DWORD>(written));
    DWORD size = static_cast<DWORD>(blob.size());
    written = ::RegSetValueEx(key.key, L"DataSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof(size));
    if (written != ERROR_SUCCESS)
        return CQorError(static_cast<DWORD>(written));
    return CQorErrorOKClass();
}

boost::intrusive_ptr<CQorPropertyBag> RegLoadQorPropertyBag(const wchar_t* subKey, HKEY root, CLogWriter* log)
{
    static const wchar_t* const kFunction = L"RegLoadQorPropertyBag";
    if (!root)
        root = HKEY_CURRENT_USER;
    CString keyText(subKey ? subKey : L"");

    KeyCloser key;
    if (::RegOpenKeyEx(root, keyText, 0, KEY_READ, &key.key) != ERROR_SUCCESS) {
        key.key = nullptr;
        CString message;
        message.Format(L"Could not open registry subkey '%s'", keyText.GetString());
        Log(log, kFunction, CString(), message);
        return nullptr;
    }

    DWORD size = 0, sizeBytes = sizeof(size), type = 0;
    if (::RegQueryValueEx(key.key, L"DataSize", nullptr, &type, reinterpret_cast<BYTE*>(&size), &sizeBytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size == 0) {
        CString message;
        message.Format(L"Could not query for 'DataSize' value in '%s' subkey", keyText.GetString());
        Log(log, kFunction, CString(), message);
        return nullptr;
    }

    // The data is read whole, whatever "DataSize" says (see the save), up to
    // a bound that keeps a damaged registry from allocating without limit.
    DWORD dataSize = 0;
    LONG queried = ::RegQueryValueEx(key.key, L"PropBagData", nullptr, &type, nullptr, &dataSize);
    std::unique_ptr<BYTE[]> data;
    if (queried == ERROR_SUCCESS && type == REG_BINARY && dataSize > 0 && dataSize <= kMaxBlobSize) {
        data.reset(new (std::nothrow) BYTE[dataSize]);
        queried = data ? ::RegQueryValueEx(key.key, L"PropBagData", nullptr, &type, data.get(), &dataSize)
                       : static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    } else if (queried == ERROR_SUCCESS) {
        queried = ERROR_INVALID_DATA;
    }
    if (queried != ERROR_SUCCESS) {
        CString message;
        message.Format(L"Could not query for 'PropBagData' value in '%s' subkey", keyText.GetString());
        Log(log, kFunction, CString(), message);
        return nullptr;
    }
    ::RegCloseKey(key.key);
    key.key = nullptr;

    boost::intrusive_ptr<CQorPropertyBag> bag = LoadFromBlob(data.get(), dataSize);
    if (!bag) {
        CString message;
        message.Format(L"Could not serialize archive from registry subkey '%s'", keyText.GetString());
        Log(log, kFunction, CString(), message);
    }
    return bag;
}
