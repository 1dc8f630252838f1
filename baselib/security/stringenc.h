#pragma once
// CStringEnc: a text held in the clear in memory and stored or sent only in
// encrypted form. The encrypted form carries the code page in which the
// characters were turned into bytes, so a reader elsewhere decodes them
// right: the plain bytes are the text in that code page, one zero byte and the
// code page in decimal digits, enciphered by qorcipher.h (DES or two-key
// triple DES, ECB, zero padding) and written as lower-case hex.
//
// A code page of 0 (argument or stored) means the default code page: the
// configured ANSI code page of the process.
#include "baselib/security/qorcipher.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CStringEnc
{
public:
    CStringEnc();
    CStringEnc(const wchar_t* text, UINT codePage);
    CStringEnc(const CString& text, UINT codePage);
    // The narrow text is read as bytes in that code page.
    CStringEnc(const char* text, UINT codePage);
    CStringEnc(const CStringEnc&) = default;
    CStringEnc& operator=(const CStringEnc&) = default;
    ~CStringEnc();

    operator CString() const { return m_text; }
    // The clear text in the stored code page.
    operator CStringA() const;

    const CString& GetText() const { return m_text; }
    UINT GetCodePage() const { return m_codePage; }

    // codePage (UINT)-1 means the stored code page, 0 the default one; the
    // stored code page is not changed. 1 on success, 0 when it fails (the
    // output is then empty).
    int DESEncrypt8To(const QOR_KEY_ENC<8>& key, CStringA& output, UINT codePage) const;
    int DESEncrypt16To(const QOR_KEY_ENC<16>& key, CStringA& output, UINT codePage) const;
    // 0 and the object unchanged when the hex form is empty, odd, not hex or
    // not whole blocks; otherwise text and code page are loaded and 1 is
    // returned (a wrong key gives 1 and whatever the bytes decode to).
    int DESDecrypt8From(const QOR_KEY_ENC<8>& key, const CStringA& hex);
    int DESDecrypt16From(const QOR_KEY_ENC<16>& key, const CStringA& hex);

    static int DESEncrypt8(const QOR_KEY_ENC<8>& key, const wchar_t* text, CStringA& output, UINT codePage);
    static int DESEncrypt16(const QOR_KEY_ENC<16>& key, const wchar_t* text, CStringA& output, UINT codePage);
    // On failure the text is emptied.
    static int DESDecrypt8(const QOR_KEY_ENC<8>& key, const CStringA& hex, CString& text);
    static int DESDecrypt16(const QOR_KEY_ENC<16>& key, const CStringA& hex, CString& text);

    static UINT GetDefaultCodePage();

protected:
    // The plain bytes: text in the code page, a zero byte, the code page digits.
    CStringA PerpareToEncrypt(UINT codePage) const;
    int LoadFromDecrypted(const CStringA& plain);

private:
    UINT ResolveCodePage(UINT codePage) const;

    CString m_text;
    UINT m_codePage;
};
