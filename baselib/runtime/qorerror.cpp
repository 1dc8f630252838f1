#include "baselib/runtime/qorerror.h"

#include "baselib/runtime/qorerrorold.h"
#include "baselib/sysinfo/utils.h"
#include "baselib/runtime/seexception.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

namespace {

constexpr DWORD kFacilityMask = 0x1FFF0000u;
constexpr DWORD kFacilityOwn = 0x00C80000u;  // facility 200
constexpr DWORD kFacilityWin32 = 0x00070000u;

struct CodeName {
    DWORD code;
    const wchar_t* name;
};

// Video for Windows AVIFile errors and the own codes that have a name of
// their own; the other own codes are shown by number.
constexpr CodeName kCodeNames[] = {
    {0x80044065u, L"AVIERR_UNSUPPORTED"},
    {0x80044066u, L"AVIERR_BADFORMAT"},
    {0x80044067u, L"AVIERR_MEMORY"},
    {0x80044068u, L"AVIERR_INTERNAL"},
    {0x80044069u, L"AVIERR_BADFLAGS"},
    {0x8004406Au, L"AVIERR_BADPARAM"},
    {0x8004406Bu, L"AVIERR_BADSIZE"},
    {0x8004406Cu, L"AVIERR_BADHANDLE"},
    {0x8004406Du, L"AVIERR_FILEREAD"},
    {0x8004406Eu, L"AVIERR_FILEWRITE"},
    {0x8004406Fu, L"AVIERR_FILEOPEN"},
    {0x80044070u, L"AVIERR_COMPRESSOR"},
    {0x80044071u, L"AVIERR_NOCOMPRESSOR"},
    {0x80044072u, L"AVIERR_READONLY"},
    {0x80044073u, L"AVIERR_NODATA"},
    {0x80044074u, L"AVIERR_BUFFERTOOSMALL"},
    {0x80044075u, L"AVIERR_CANTCOMPRESS"},
    {0x800440C6u, L"AVIERR_USERABORT"},
    {0x800440C7u, L"AVIERR_ERROR"},
    {0xA0C80204u, L"EC_Serialize"},
    {0xA0C80205u, L"EC_NotInit"},
    {0xA0C80206u, L"EC_InitFailed"},
    {0xA0C8020Au, L"EC_InProgress"},
    {0xA0C8020Eu, L"EC_DATABASE"},
    {0xA0C80215u, L"EC_REST"},
};

}  // namespace

// ---------------------------------------------------------------- descriptions

CQorErrorDescription::~CQorErrorDescription() = default;

CQorErrorDescriptionString::CQorErrorDescriptionString(CString const& text) : m_text(text) {}

CQorErrorDescriptionString::CQorErrorDescriptionString(const wchar_t* text) : m_text(text) {}

CQorErrorDescriptionString::~CQorErrorDescriptionString() = default;

CString CQorErrorDescriptionString::GetDisplay() const
{
    return m_text;
}

bool CQorErrorDescriptionString::IsSuccess() const
{
    return m_text.IsEmpty();
}

bool CQorErrorDescriptionString::IsEqual(CQorErrorDescription const& other) const
{
    const auto* that = dynamic_cast<const CQorErrorDescriptionString*>(&other);
    return that != nullptr && m_text.GetStdString() == that->m_text.GetStdString();
}

CQorErrorDescriptionStd::CQorErrorDescriptionStd(std::exception const& e) : m_exception(e.what()) {}

CQorErrorDescriptionStd::CQorErrorDescriptionStd(const CQorErrorDescriptionStd& other)
    : CQorErrorDescription(other), m_exception(other.m_exception)
{
}

CQorErrorDescriptionStd& CQorErrorDescriptionStd::operator=(const CQorErrorDescriptionStd& other)
{
    if (this != &other)
        m_exception = other.m_exception;
    return *this;
}

CQorErrorDescriptionStd::~CQorErrorDescriptionStd() = default;

CString CQorErrorDescriptionStd::GetDisplay() const
{
    // what() is narrow text in the ANSI code page.
    CString text(L"std::exception '");
    text += CString(m_exception.what());
    text += L'\'';
    return text;
}

bool CQorErrorDescriptionStd::IsSuccess() const
{
    return false;
}

bool CQorErrorDescriptionStd::IsEqual(CQorErrorDescription const& other) const
{
    const auto* that = dynamic_cast<const CQorErrorDescriptionStd*>(&other);
    return that != nullptr && std::string_view(m_exception.what()) == std::string_view(that->m_exception.what());
}

// ---------------------------------------------------------------- CQorError

CQorError::CQorError(CString const& text)
    : m_code(EC_String), m_description(std::make_shared<CQorErrorDescriptionString>(text))
{
}

CQorError::CQorError(const wchar_t* text)
    : m_code(EC_String), m_description(std::make_shared<CQorErrorDescriptionString>(text))
{
}

CQorError::CQorError(CException const& e)
    : m_code(EC_String), m_description(std::make_shared<CQorErrorDescriptionString>(GetExceptionErrorString(e)))
{
}


CQorError::CQorError(std::exception const& e)
    : m_code(EC_StdException), m_description(std::make_shared<CQorErrorDescriptionStd>(e))
{
}

bool CQorError::operator==(CQorError const& other) const noexcept
{
    if (m_code != other.m_code)
        return false;
    if (!m_description || !other.m_description)
        return !m_description && !other.m_description;
    return m_description->IsEqual(*other.m_description);
}

CString CQorError::GetDisplayName() const
{
    if (m_description)
        return m_description->GetDisplay();

    const DWORD code = static_cast<DWORD>(m_code);
    if ((code & kFacilityMask) == kFacilityOwn && m_code >= QOR_ERROR_OLD_BASE) {
        // Everything from the legacy base up is a legacy code; one the table
        // lacks shows as nothing.
        const auto n = static_cast<QorError>(static_cast<int>(code - static_cast<DWORD>(QOR_ERROR_OLD_BASE)));
        return GetQorErrorDisplayNameOld(n);
    }

    for (const CodeName& e : kCodeNames)
        if (e.code == code)
            return CString(e.name);

    const CString osText = CUtils::GetOSErrorString(code);
    CString text;
    if ((code & kFacilityMask) == kFacilityWin32)
        text.Format(L"hErr:%x, scode:%d = %s", code, static_cast<int>(GetSCode()), osText.GetString());
    else
        text.Format(L"hErr:%x = %s", code, osText.GetString());
    return text;
}

// ---------------------------------------------------------------- CArchiveClose

CQorError CArchiveClose(CArchive& ar)
{
    try {
        ar.Close();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
    return CQorErrorOKClass();
}
