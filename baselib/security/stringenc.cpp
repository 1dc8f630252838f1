#include "baselib/security/stringenc.h"

#include <cstdlib>
#include <string>

#include "platform/textconv.h"

UINT CStringEnc::GetDefaultCodePage()
{
    return platform::GetAnsiCodePage();
}

CStringEnc::CStringEnc() : m_codePage(GetDefaultCodePage()) {}

CStringEnc::CStringEnc(const wchar_t* text, UINT codePage)
    : m_text(text ? text : L""), m_codePage(codePage ? codePage : GetDefaultCodePage())
{
}

CStringEnc::CStringEnc(const CString& text, UINT codePage)
    : m_text(text), m_codePage(codePage ? codePage : GetDefaultCodePage())
{
}

CStringEnc::CStringEnc(const char* text, UINT codePage) : m_codePage(codePage ? codePage : GetDefaultCodePage())
{
    m_text = CString(platform::CodePageToWide(text ? text : "", m_codePage));
}

CStringEnc::~CStringEnc()
{
    // The clear text is a secret; do not leave it in freed memory.
    if (!m_text.IsEmpty()) {
        wchar_t* p = m_text.LockBuffer();
        for (int i = 0; i < m_text.GetLength(); ++i)
            reinterpret_cast<volatile wchar_t*>(p)[i] = 0;
    }
}

CStringEnc::operator CStringA() const
{
    return CStringA(platform::WideToCodePage(m_text.GetView(), ResolveCodePage(static_cast<UINT>(-1))));
}

UINT CStringEnc::ResolveCodePage(UINT codePage) const
{
    UINT cp = codePage == static_cast<UINT>(-1) ? m_codePage : codePage;
    return cp ? cp : GetDefaultCodePage();
}

CStringA CStringEnc::PerpareToEncrypt(UINT codePage) const
{
    UINT cp = ResolveCodePage(codePage);
    std::string bytes = platform::WideToCodePage(m_text.GetView(), cp);
    bytes += '\0';
    bytes += std::to_string(cp);
    return CStringA(std::move(bytes));
}

int CStringEnc::LoadFromDecrypted(const CStringA& plain)
{
    const std::string& bytes = plain.GetStdString();
    std::size_t zero = bytes.rfind('\0');
    if (zero == std::string::npos) {
        // Written before the code page was carried along.
        m_codePage = GetDefaultCodePage();
        m_text = CString(platform::CodePageToWide(bytes, CP_ACP));
        return 1;
    }
    UINT cp = static_cast<UINT>(std::atoi(bytes.c_str() + zero + 1));
    m_codePage = cp;
    m_text = CString(platform::CodePageToWide(std::string_view(bytes.data(), zero), cp ? cp : GetDefaultCodePage()));
    return 1;
}

int CStringEnc::DESEncrypt8To(const QOR_KEY_ENC<8>& key, CStringA& output, UINT codePage) const
{
    return QorEncryptDataStrDES(key.key, PerpareToEncrypt(codePage), output);
}

int CStringEnc::DESEncrypt16To(const QOR_KEY_ENC<16>& key, CStringA& output, UINT codePage) const
{
    return QorEncryptDataStrDESEDE(key.key, PerpareToEncrypt(codePage), output);
}

int CStringEnc::DESDecrypt8From(const QOR_KEY_ENC<8>& key, const CStringA& hex)
{
    CStringA plain;
    if (!QorDecryptDataStrDES(key.key, hex, plain))
        return 0;
    return LoadFromDecrypted(plain);
}

int CStringEnc::DESDecrypt16From(const QOR_KEY_ENC<16>& key, const CStringA& hex)
{
    CStringA plain;
    if (!QorDecryptDataStrDESEDE(key.key, hex, plain))
        return 0;
    return LoadFromDecrypted(plain);
}

int CStringEnc::DESEncrypt8(const QOR_KEY_ENC<8>& key, const wchar_t* text, CStringA& output, UINT codePage)
{
    return CStringEnc(text, codePage).DESEncrypt8To(key, output, static_cast<UINT>(-1));
}

int CStringEnc::DESEncrypt16(const QOR_KEY_ENC<16>& key, const wchar_t* text, CStringA& output, UINT codePage)
{
    return CStringEnc(text, codePage).DESEncrypt16To(key, output, static_cast<UINT>(-1));
}

int CStringEnc::DESDecrypt8(const QOR_KEY_ENC<8>& key, const CStringA& hex, CString& text)
{
    CStringEnc s;
    if (!s.DESDecrypt8From(key, hex)) {
        text.Empty();
        return 0;
    }
    text = s.m_text;
    return 1;
}

int CStringEnc::DESDecrypt16(const QOR_KEY_ENC<16>& key, const CStringA& hex, CString& text)
{
    CStringEnc s;
    if (!s.DESDecrypt16From(key, hex)) {
        text.Empty();
        return 0;
    }
    text = s.m_text;
    return 1;
}
