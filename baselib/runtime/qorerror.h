#pragma once
// CQorError: the result of nearly every operation. A 32-bit code in HRESULT
// layout plus an optional shared, immutable description that carries a text
// or a foreign error. Success tests stay a few integer comparisons (one
// virtual call when a description is attached) and never allocate.
#include <memory>
#include <stdexcept>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CException;
class CArchive;

// The legacy numbered codes; the enumerators and their table live in
// qorerrorold.h. Value n travels as the code 0xA0C805E8 + n.
enum QorError : int;

// The system's own codes (facility 200). Complete codes, signed like the
// LONG they are compared with, so that switch and == on a CQorError match.
enum EC_ERRORS : LONG {
    EC_Serialize = static_cast<LONG>(0xA0C80204u),
    EC_NotInit = static_cast<LONG>(0xA0C80205u),
    EC_InitFailed = static_cast<LONG>(0xA0C80206u),
    EC_InProgress = static_cast<LONG>(0xA0C8020Au),
    EC_DATABASE = static_cast<LONG>(0xA0C8020Eu),
    EC_Dialogic = static_cast<LONG>(0xA0C80210u),
    EC_StdException = static_cast<LONG>(0xA0C80211u),
    EC_String = static_cast<LONG>(0xA0C80212u),
    EC_LDAP = static_cast<LONG>(0xA0C80213u),
    EC_LUA = static_cast<LONG>(0xA0C80214u),
    EC_REST = static_cast<LONG>(0xA0C80215u),
};

// The code of the legacy value 0 ("OK"), which counts as success.
inline constexpr LONG QOR_ERROR_OLD_BASE = static_cast<LONG>(0xA0C805E8u);

// Tag whose temporary is the success value: `return CQorErrorOKClass();`.
class CQorErrorOKClass
{
};

// Abstract description attached to a CQorError. Never changed after it is
// made, so any number of errors on any threads may share one.
class CQorErrorDescription
{
public:
    CQorErrorDescription() = default;
    CQorErrorDescription(const CQorErrorDescription&) = default;
    CQorErrorDescription& operator=(const CQorErrorDescription&) = default;
    virtual ~CQorErrorDescription();

    virtual CString GetDisplay() const = 0;
    virtual bool IsSuccess() const = 0;
    virtual bool IsEqual(CQorErrorDescription const& other) const = 0;
};

// An error told by a text (MFC exceptions included). An empty text means
// success, whatever the code.
class CQorErrorDescriptionString : public CQorErrorDescription
{
public:
    explicit CQorErrorDescriptionString(CString const& text);
    explicit CQorErrorDescriptionString(const wchar_t* text);
    CQorErrorDescriptionString(const CQorErrorDescriptionString&) = default;
    CQorErrorDescriptionString& operator=(const CQorErrorDescriptionString&) = default;
    ~CQorErrorDescriptionString() override;

    CString GetDisplay() const override;
    bool IsSuccess() const override;
    bool IsEqual(CQorErrorDescription const& other) const override;

    CString const& GetText() const { return m_text; }

private:
    CString m_text;
};

// A caught std::exception. Only the base part and its message are kept
// (held in a runtime_error so that what() survives the copy here).
class CQorErrorDescriptionStd : public CQorErrorDescription
{
public:
    explicit CQorErrorDescriptionStd(std::exception const& e);
    CQorErrorDescriptionStd(const CQorErrorDescriptionStd& other);
    CQorErrorDescriptionStd& operator=(const CQorErrorDescriptionStd& other);
    ~CQorErrorDescriptionStd() override;

    CString GetDisplay() const override;
    bool IsSuccess() const override;
    bool IsEqual(CQorErrorDescription const& other) const override;

    std::exception const& GetException() const { return m_exception; }

private:
    std::runtime_error m_exception;
};

class CQorError
{
public:
    // Win32 fold: a positive value without facility bits is a Win32 error
    // number and becomes 0x8007xxxx (low 16 bits kept); anything else stays.
    static constexpr LONG FoldWin32(LONG v) noexcept
    {
        return ((static_cast<DWORD>(v) & 0x1FFF0000u) == 0 && v > 0)
                   ? static_cast<LONG>((static_cast<DWORD>(v) & 0xFFFFu) | 0x80070000u)
                   : v;
    }

    CQorError() noexcept : m_code(0) {}
    CQorError(CQorErrorOKClass const&) noexcept : m_code(0) {}
    CQorError(CQorErrorOKClass&&) noexcept : m_code(0) {}
    CQorError(LONG code) noexcept : m_code(FoldWin32(code)) {}
    CQorError(DWORD code) noexcept : m_code(FoldWin32(static_cast<LONG>(code))) {}
    // `long` is 64-bit here while the codes are 32-bit (Windows' long): a
    // literal such as 0x80004005L or 2UL keeps its low 32 bits.
    CQorError(long code) noexcept : m_code(FoldWin32(static_cast<LONG>(code))) {}
    CQorError(unsigned long code) noexcept : m_code(FoldWin32(static_cast<LONG>(code))) {}
    CQorError(EC_ERRORS code) noexcept : m_code(FoldWin32(code)) {}
    CQorError(QorError n) noexcept : m_code(FoldWin32(OldCode(n))) {}
    CQorError(EC_ERRORS code, std::shared_ptr<CQorErrorDescription> const& d) noexcept
        : m_code(code), m_description(d)
    {
    }
    CQorError(EC_ERRORS code, std::shared_ptr<CQorErrorDescription>&& d) noexcept
        : m_code(code), m_description(std::move(d))
    {
    }
    CQorError(CString const& text);
    CQorError(const wchar_t* text);
    CQorError(CException const& e);
    CQorError(std::exception const& e);

    // A moved-from value keeps its code and loses its description.
    CQorError(const CQorError&) = default;
    CQorError(CQorError&&) noexcept = default;
    CQorError& operator=(const CQorError&) = default;
    CQorError& operator=(CQorError&&) noexcept = default;
    CQorError& operator=(CQorErrorOKClass const&) noexcept
    {
        m_code = 0;
        m_description.reset();
        return *this;
    }
    CQorError& operator=(CQorErrorOKClass&&) noexcept
    {
        m_code = 0;
        m_description.reset();
        return *this;
    }
    ~CQorError() = default;

    bool IsSuccess() const noexcept
    {
        if (m_description)
            return m_description->IsSuccess();
        return m_code == QOR_ERROR_OLD_BASE || m_code >= 0;
    }
    bool IsFailed() const noexcept { return !IsSuccess(); }
    // Facility 7 only; the failure bit is not looked at.
    bool IsWin32() const noexcept { return (static_cast<DWORD>(m_code) & 0x1FFF0000u) == 0x00070000u; }
    DWORD GetSCode() const noexcept
    {
        return (IsWin32() || m_code == 0) ? (static_cast<DWORD>(m_code) & 0xFFFFu) : 0xFFFFu;
    }
    std::shared_ptr<CQorErrorDescription> GetErrorDescriptionPtr() const { return m_description; }
    LONG GetCode() const noexcept { return m_code; }
    operator LONG() const noexcept { return m_code; }

    // Equal codes and either no description on both sides or equal ones.
    bool operator==(CQorError const& other) const noexcept;
    bool operator!=(CQorError const& other) const noexcept { return !(*this == other); }

    // Number comparisons fold the number and ignore the description.
    bool operator==(LONG code) const noexcept { return m_code == FoldWin32(code); }
    bool operator!=(LONG code) const noexcept { return !(*this == code); }
    bool operator==(DWORD code) const noexcept { return m_code == FoldWin32(static_cast<LONG>(code)); }
    bool operator!=(DWORD code) const noexcept { return !(*this == code); }
    bool operator==(long code) const noexcept { return m_code == FoldWin32(static_cast<LONG>(code)); }
    bool operator!=(long code) const noexcept { return !(*this == code); }
    bool operator==(unsigned long code) const noexcept { return m_code == FoldWin32(static_cast<LONG>(code)); }
    bool operator!=(unsigned long code) const noexcept { return !(*this == code); }
    bool operator==(EC_ERRORS code) const noexcept { return m_code == FoldWin32(code); }
    bool operator!=(EC_ERRORS code) const noexcept { return !(*this == code); }
    // A legacy value compares as its code, not as the small number it is.
    bool operator==(QorError n) const noexcept { return m_code == FoldWin32(OldCode(n)); }
    bool operator!=(QorError n) const noexcept { return !(*this == n); }

    CString GetDisplayName() const;

protected:
    // Sets the code through the fold; the description is left as it is.
    void Construct(LONG code) noexcept { m_code = FoldWin32(code); }

    static constexpr LONG OldCode(QorError n) noexcept
    {
        return static_cast<LONG>(static_cast<DWORD>(QOR_ERROR_OLD_BASE) + static_cast<DWORD>(n));
    }

    LONG m_code;
    std::shared_ptr<CQorErrorDescription> m_description;
};

// Closes an MFC archive; an MFC exception from the final write becomes an
// EC_String error with the exception's text (the exception is deleted).
// Exceptions of other types pass through.
CQorError CArchiveClose(CArchive& ar);
