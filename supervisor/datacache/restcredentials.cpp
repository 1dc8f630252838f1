#include "supervisor/datacache/restcredentials.h"

#include "corevalues/services/qoremailmessage.h"
#include "platform/textconv.h"
#include "sharedcore/entities/passwordinstance.h"

CRestCredentials& CRestCredentials::GetInstance()
{
    static CRestCredentials* instance = new CRestCredentials();  // used until the very end
    return *instance;
}

void CRestCredentials::SetUserName(const CString& name)
{
    std::lock_guard hold(m_lock);
    m_name = name;
}

void CRestCredentials::SetRestPassword(const CString& password)
{
    const CStringA hash = CPasswordInstance::HashPassword(password);
    std::lock_guard hold(m_lock);
    m_password = password;
    m_secret = hash;
}

void CRestCredentials::SetServerSecret(const CStringA& secret)
{
    std::lock_guard hold(m_lock);
    m_secret = secret;
}

void CRestCredentials::SetLoggedIn(bool loggedIn)
{
    std::lock_guard hold(m_lock);
    m_loggedIn = loggedIn;
}

void CRestCredentials::SetCommandLineLogin(bool given)
{
    std::lock_guard hold(m_lock);
    m_commandLine = given;
}

std::string CRestCredentials::GetRestBasicAuth() const
{
    CString name;
    CString password;
    CStringA secret;
    {
        std::lock_guard hold(m_lock);
        name = m_name;
        password = m_password;
        secret = m_secret;
    }
    std::string text = platform::WideToUtf8(name.GetString()) + ":";
    if (CPasswordInstance::HashPassword(password) != secret)
        text.append(secret.GetString(), static_cast<size_t>(secret.GetLength()));
    else
        text += platform::WideToUtf8(password.GetString());
    return CQorEMailMessage::EncodeBase64(text.data(), text.size(), false);
}

int CRestCredentials::HasLoginCredentials() const
{
    std::lock_guard hold(m_lock);
    return (m_loggedIn || m_commandLine) && !m_name.IsEmpty() && (!m_password.IsEmpty() || !m_secret.IsEmpty()) ? 1 : 0;
}
