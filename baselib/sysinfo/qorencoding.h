#pragma once
// CQorEncoding: the three code pages under which the process turns narrow
// text into wide text and back: the system ANSI code page (the configured
// "ANSI code page" of the platform, default 1252), the application code page
// (always UTF-8) and the thread's ANSI code page (the same setting).
//
// Text form (log banners): "SYSCPINFO(1252 : '1252  (ANSI - Latin I)') |
// APPCPINFO(65001 : '65001 (UTF-8)') | THREADCPINFO(1252 : '...')"; empty
// while the system or application page is 0. ParseQorEncodingString reads
// that text back, and also the older two-group text without the thread page.
//
// Archive form: version byte 0, then the three records, each a 32-bit length
// (544) and the record's Windows bytes: MaxCharSize (4), DefaultChar (2),
// LeadByte (12), UnicodeDefaultChar (2), CodePage (4), CodePageName (260
// UTF-16 units). Records of 284 bytes (the narrow form, name in 260 bytes of
// the thread's ANSI code page) are read too.
#include "baselib/runtime/qorerror.h"
#include "baselib/sysinfo/winsysinfo.h"
#include "platform/cstring.h"

class CArchive;

class CQorEncoding
{
public:
    CQorEncoding();
    CQorEncoding(const CQorEncoding& other) = default;
    CQorEncoding& operator=(const CQorEncoding& other) = default;
    virtual ~CQorEncoding() = default;

    // System record from CP_ACP; only when that works the application record
    // (65001); then the thread record (CP_THREAD_ACP). The result is that of
    // the last call made.
    BOOL InitFromSystem();

    UINT GetSysCPID() const { return m_sysCPInfo.CodePage; }
    UINT GetAppCPID() const { return m_appCPInfo.CodePage; }
    UINT GetThreadCPID() const { return m_threadCPInfo.CodePage; }
    CPINFOEXW GetSysCPINFO() const { return m_sysCPInfo; }
    CPINFOEXW GetAppCPINFO() const { return m_appCPInfo; }
    CPINFOEXW GetThreadCPINFO() const { return m_threadCPInfo; }

    CString FormatQorEncodingString() const;
    // Two groups (SYSCPINFO, APPCPINFO) or three (and THREADCPINFO), in the
    // formatter's layout. Each page is looked up again; TRUE when every one
    // named is available. Records already filled stay filled on failure.
    BOOL ParseQorEncodingString(const CString& text);

    // Never raises: archive and file exceptions come back as the error.
    virtual CQorError SerializeQor(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // The record Windows' GetCPInfoEx gives for a code page (CP_ACP and
    // CP_THREAD_ACP mean the configured ANSI page). FALSE, with
    // ERROR_INVALID_PARAMETER as the last error and the record untouched,
    // for a page the platform cannot convert (UTF-16 included, as on
    // Windows).
    static BOOL GetCodePageInfo(UINT codePage, CPINFOEXW& info);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    CPINFOEXW m_sysCPInfo;
    CPINFOEXW m_appCPInfo;
    CPINFOEXW m_threadCPInfo;
};
