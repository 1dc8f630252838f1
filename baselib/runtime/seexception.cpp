#include "baselib/runtime/seexception.h"

#include <iterator>

#include "baselib/sysinfo/utils.h"

IMPLEMENT_DYNAMIC(CSEException, CException)
IMPLEMENT_DYNAMIC(CExceptionTriggerExit, CException)

namespace {

struct SeName {
    UINT code;
    const wchar_t* name;
};

constexpr SeName kSeNames[] = {
    {0x00000000u, L"STATUS_WAIT_0"},
    {0x00000080u, L"STATUS_ABANDONED_WAIT_0"},
    {0x000000C0u, L"STATUS_USER_APC"},
    {0x00000102u, L"STATUS_TIMEOUT"},
    {0x00000103u, L"STATUS_PENDING"},
    {0x00010001u, L"DBG_EXCEPTION_HANDLED"},
    {0x00010002u, L"DBG_CONTINUE"},
    {0x40000005u, L"STATUS_SEGMENT_NOTIFICATION"},
    {0x40010003u, L"DBG_TERMINATE_THREAD"},
    {0x40010004u, L"DBG_TERMINATE_PROCESS"},
    {0x40010005u, L"DBG_CONTROL_C"},
    {0x40010006u, L"DBG_PRINTEXCEPTION_C"},
    {0x40010007u, L"DBG_RIPEXCEPTION"},
    {0x40010008u, L"DBG_CONTROL_BREAK"},
    {0x40010009u, L"DBG_COMMAND_EXCEPTION"},
    {0x80000001u, L"STATUS_GUARD_PAGE_VIOLATION"},
    {0x80000002u, L"STATUS_DATATYPE_MISALIGNMENT"},
    {0x80000003u, L"STATUS_BREAKPOINT"},
    {0x80000004u, L"STATUS_SINGLE_STEP"},
    {0x80000026u, L"STATUS_LONGJUMP"},
    {0x80000029u, L"STATUS_UNWIND_CONSOLIDATE"},
    {0x80010001u, L"DBG_EXCEPTION_NOT_HANDLED"},
    {0xC0000005u, L"STATUS_ACCESS_VIOLATION"},
    {0xC0000006u, L"STATUS_IN_PAGE_ERROR"},
    {0xC0000008u, L"STATUS_INVALID_HANDLE"},
    {0xC000000Du, L"STATUS_INVALID_PARAMETER"},
    {0xC0000017u, L"STATUS_NO_MEMORY"},
    {0xC000001Du, L"STATUS_ILLEGAL_INSTRUCTION"},
    {0xC0000025u, L"STATUS_NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, L"STATUS_INVALID_DISPOSITION"},
    {0xC000008Cu, L"STATUS_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, L"STATUS_FLOAT_DENORMAL_OPERAND"},
    {0xC000008Eu, L"STATUS_FLOAT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, L"STATUS_FLOAT_INEXACT_RESULT"},
    {0xC0000090u, L"STATUS_FLOAT_INVALID_OPERATION"},
    {0xC0000091u, L"STATUS_FLOAT_OVERFLOW"},
    {0xC0000092u, L"STATUS_FLOAT_STACK_CHECK"},
    {0xC0000093u, L"STATUS_FLOAT_UNDERFLOW"},
    {0xC0000094u, L"STATUS_INTEGER_DIVIDE_BY_ZERO"},
    {0xC0000095u, L"STATUS_INTEGER_OVERFLOW"},
    {0xC0000096u, L"STATUS_PRIVILEGED_INSTRUCTION"},
    {0xC00000FDu, L"STATUS_STACK_OVERFLOW"},
    {0xC0000135u, L"STATUS_DLL_NOT_FOUND"},
    {0xC0000138u, L"STATUS_ORDINAL_NOT_FOUND"},
    {0xC0000139u, L"STATUS_ENTRYPOINT_NOT_FOUND"},
    {0xC000013Au, L"STATUS_CONTROL_C_EXIT"},
    {0xC0000142u, L"STATUS_DLL_INIT_FAILED"},
    {0xC00002B4u, L"STATUS_FLOAT_MULTIPLE_FAULTS"},
    {0xC00002B5u, L"STATUS_FLOAT_MULTIPLE_TRAPS"},
    {0xC00002C9u, L"STATUS_REG_NAT_CONSUMPTION"},
    {0xC0000409u, L"STATUS_STACK_BUFFER_OVERRUN"},
    {0xC0000417u, L"STATUS_INVALID_CRUNTIME_PARAMETER"},
    {0xC0000420u, L"STATUS_ASSERTION_FAILURE"},
    {0xC015000Fu, L"STATUS_SXS_EARLY_DEACTIVATION"},
    {0xC0150010u, L"STATUS_SXS_INVALID_DEACTIVATION"},
};

static_assert(std::size(kSeNames) == 55, "55 named structured-exception codes");

// An exception's own message as MFC code reads it: into a 4096-character
// buffer, empty when the class writes nothing.
CString OwnMessage(const CException& e)
{
    wchar_t buffer[4096];
    buffer[0] = L'\0';
    e.GetErrorMessage(buffer, static_cast<UINT>(std::size(buffer)));
    buffer[std::size(buffer) - 1] = L'\0';
    return CString(buffer);
}

// A framework text: the installed string resources first, then the
// framework's own English texts.
CString FrameworkText(UINT id)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        text = platform::FrameworkString(id);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- CSEException

CSEException::~CSEException() = default;

const wchar_t* CSEException::GetSeName(UINT nSeCode)
{
    for (const SeName& e : kSeNames)
        if (e.code == nSeCode)
            return e.name;
    return L"UNKNOWN!";
}

BOOL CSEException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return TRUE;
    CString text;
    text.Format(L"OS Exception number 0x%08x - %s", m_nSeCode, GetSeName(m_nSeCode));
    CopyMessage(text, lpszError, nMaxError, nullptr);
    return TRUE;
}

// ---------------------------------------------------------------- CExceptionTriggerExit

CExceptionTriggerExit::~CExceptionTriggerExit() = default;

BOOL CExceptionTriggerExit::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    CopyMessage(L"CExceptionTriggerExit", lpszError, nMaxError, pnHelpContext);
    return TRUE;
}

void TriggerAppExitByException()
{
    throw new CExceptionTriggerExit;
}

// ---------------------------------------------------------------- CSEExceptionSupport

CSEExceptionSupport::CSEExceptionSupport() noexcept = default;
CSEExceptionSupport::~CSEExceptionSupport() = default;

// ---------------------------------------------------------------- texts

CString GetExceptionErrorString(const CFileException& e)
{
    CString fileName = e.m_strFileName;
    if (fileName.IsEmpty())
        fileName = FrameworkText(AFX_IDS_UNNAMED_FILE);

    CString mfcMessage;
    AfxFormatString1(mfcMessage, AFX_IDP_FILE_NONE + static_cast<UINT>(e.m_cause), fileName);

    const DWORD osError = static_cast<DWORD>(e.m_lOsError);
    const CString systemText = CUtils::GetOSErrorString(osError);

    CString text;
    text.Format(L"CFileException: hErr:%x, scode:%d = %s, %s", osError, static_cast<int>(osError & 0xFFFFu),
                systemText.GetString(), mfcMessage.GetString());
    return text;
}

CString GetExceptionErrorString(const CArchiveException& e)
{
    CString text(L"CArchiveException: ");
    text.AppendFormat(L"%d, ", e.m_cause);
    text += OwnMessage(e);
    return text;
}

CString GetExceptionErrorString(const CException& e)
{
    if (e.IsKindOf(RUNTIME_CLASS(CFileException)))
        return GetExceptionErrorString(static_cast<const CFileException&>(e));
    if (e.IsKindOf(RUNTIME_CLASS(CArchiveException)))
        return GetExceptionErrorString(static_cast<const CArchiveException&>(e));

    CString text(e.GetRuntimeClass()->m_lpszClassName);
    text += L": ";
    text += OwnMessage(e);
    return text;
}

CString GetExceptionErrorString(const CException* e)
{
    if (e == nullptr)
        return CString(L"CException* is NULL!");
    return GetExceptionErrorString(*e);
}
