#pragma once
// Texts and helpers around MFC exceptions.
//
// On Windows a CSEExceptionSupport scope turned hardware faults (access
// violations, divisions by zero) into CSEException objects thrown as MFC
// exceptions. Such faults have no safe equivalent here: the scope does
// nothing and callers guard divisions and bounds explicitly. CSEException
// and its texts remain, so code that catches and reports them is unchanged.
#include "platform/cstring.h"
#include "platform/exceptions.h"
#include "platform/wintypes.h"

class CSEException : public CException
{
    DECLARE_DYNAMIC(CSEException)
public:
    CSEException() : m_nSeCode(0) {}
    explicit CSEException(UINT nSeCode) : m_nSeCode(nSeCode) {}
    ~CSEException() override;

    UINT GetSeNumber() const { return m_nSeCode; }

    // "OS Exception number 0x%08x - %s" with the code and its Windows name
    // ("UNKNOWN!" for codes not in the table), cut to the buffer. Always TRUE.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // The Windows name of a structured-exception code, or "UNKNOWN!".
    static const wchar_t* GetSeName(UINT nSeCode);

private:
    UINT m_nSeCode;
};

// Thrown (as a pointer) to end the application from deep inside a call path;
// the main frame catches it and closes the main window.
class CExceptionTriggerExit : public CException
{
    DECLARE_DYNAMIC(CExceptionTriggerExit)
public:
    CExceptionTriggerExit() = default;
    ~CExceptionTriggerExit() override;

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

// Kept so that code written with the scope compiles unchanged; it installs
// nothing here (see the note at the top).
class CSEExceptionSupport
{
public:
    CSEExceptionSupport() noexcept;
    ~CSEExceptionSupport();
    CSEExceptionSupport(const CSEExceptionSupport&) = delete;
    CSEExceptionSupport& operator=(const CSEExceptionSupport&) = delete;
};

// Deletes a caught MFC exception when the scope ends.
class CExceptionDeleter
{
public:
    explicit CExceptionDeleter(CException* e) noexcept : m_e(e) {}
    ~CExceptionDeleter()
    {
        if (m_e != nullptr)
            m_e->Delete();
    }
    CExceptionDeleter(const CExceptionDeleter&) = delete;
    CExceptionDeleter& operator=(const CExceptionDeleter&) = delete;

private:
    CException* m_e;
};

// Throws a new CExceptionTriggerExit (as a pointer).
[[noreturn]] void TriggerAppExitByException();

// A readable text for any MFC exception, for logs and CQorError values.
CString GetExceptionErrorString(const CFileException& e);
CString GetExceptionErrorString(const CArchiveException& e);
CString GetExceptionErrorString(const CException& e);
CString GetExceptionErrorString(const CException* e);
