#include "autoupdate/common/updaterhelperargs.h"

#include <cstdlib>
#include <cstring>

#include "autoupdate/common/qorupdater.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

extern char** environ;

namespace {

CQorError Invalid(const CString& text)
{
    return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG), std::make_shared<CQorErrorDescriptionString>(text));
}

CString Wide(const std::string& text) { return CString(platform::Utf8ToWide(text).c_str()); }

std::string Narrow(const CString& text) { return platform::WideToUtf8(std::wstring_view(text.GetString())); }

bool StartsWith(const char* entry, const char* name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

}  // namespace

CQorError QorFormatUpdaterHelperCommandLine(const CString& appName, const CString& ip, int port, bool fixBugRunProcess,
                                            CString& commandLine)
{
    commandLine.Empty();
    CString portText;
    portText.Format(L"%d", port);
    if (!QorIsValidUpdateAppName(appName))
        return Invalid(L"The helper's application name '" + appName + L"' is not a plain name");
    if (!QorIsValidUpdateHost(ip))
        return Invalid(L"The helper's manager address '" + ip + L"' is not a plain address");
    if (!QorIsValidUpdatePort(portText))
        return Invalid(L"The helper's manager port " + portText + L" is not a port");
    commandLine.Format(L" /%s=%s /%s=%s /%s=%d", qorupdater::UPDATERAPPNAME.GetString(), appName.GetString(),
                       qorupdater::UPDATERIP.GetString(), ip.GetString(), qorupdater::UPDATERPORT.GetString(), port);
    if (fixBugRunProcess)
        commandLine += L" /" + qorupdater::UPDATERFIXBUGRUNPROCESS;
    return CQorError();
}

namespace {

CQorError ParseArguments(const std::vector<std::string>& arguments, CUpdaterHelperArgs& out)
{
    bool seenName = false;
    bool seenIP = false;
    bool seenPort = false;
    bool seenFix = false;
    bool seenDebug = false;
    bool seenTest = false;
    for (const std::string& argument : arguments) {
        const CString text = Wide(argument);
        if (text.GetLength() < 2 || text[0] != L'/')
            return Invalid(L"Unexpected argument '" + text + L"'");
        const int equal = text.Find(L'=');
        const CString key = equal < 0 ? text.Mid(1) : text.Mid(1, equal - 1);
        const bool hasValue = equal >= 0;
        const CString value = hasValue ? text.Mid(equal + 1) : CString();
        auto once = [&](bool& seen) {
            if (seen)
                return Invalid(L"Argument /" + key + L" given twice");
            seen = true;
            return CQorError();
        };
        CQorError checked;
        if (key.CompareNoCase(qorupdater::UPDATERAPPNAME) == 0) {
            checked = once(seenName);
            if (checked.IsSuccess() && !QorIsValidUpdateAppName(value))
                checked = Invalid(L"Invalid application name in '" + text + L"'");
            out.m_strAppName = value;
        } else if (key.CompareNoCase(qorupdater::UPDATERIP) == 0) {
            checked = once(seenIP);
            if (checked.IsSuccess() && !QorIsValidUpdateHost(value))
                checked = Invalid(L"Invalid manager address in '" + text + L"'");
            out.m_strIP = value;
        } else if (key.CompareNoCase(qorupdater::UPDATERPORT) == 0) {
            checked = once(seenPort);
            if (checked.IsSuccess() && !QorIsValidUpdatePort(value))
                checked = Invalid(L"Invalid manager port in '" + text + L"'");
            out.m_nPort = checked.IsSuccess() ? static_cast<WORD>(std::wcstol(value.GetString(), nullptr, 10)) : 0;
        } else if (key.CompareNoCase(qorupdater::UPDATERFIXBUGRUNPROCESS) == 0 ||
                   key.CompareNoCase(qorupdater::UPDATERDEBUG) == 0 ||
                   key.CompareNoCase(qorupdater::UPDATERTESTGETEXITCODEPROCESS) == 0) {
            // Switches take no value.
            const bool fix = key.CompareNoCase(qorupdater::UPDATERFIXBUGRUNPROCESS) == 0;
            const bool debug = key.CompareNoCase(qorupdater::UPDATERDEBUG) == 0;
            checked = once(fix ? seenFix : debug ? seenDebug : seenTest);
            if (checked.IsSuccess() && hasValue)
                checked = Invalid(L"Switch /" + key + L" takes no value");
            (fix ? out.m_bFixBugRunProcess : debug ? out.m_bDebug : out.m_bTestExitCode) = true;
        } else {
            checked = Invalid(L"Unknown argument '" + text + L"'");
        }
        if (checked.IsFailed())
            return checked;
    }
    if (!out.m_bTestExitCode && (!seenName || !seenIP || !seenPort))
        return Invalid(CString(L"The helper needs /") + qorupdater::UPDATERAPPNAME + L", /" + qorupdater::UPDATERIP +
                       L" and /" + qorupdater::UPDATERPORT);
    return CQorError();
}

}  // namespace

CQorError QorParseUpdaterHelperArgs(const std::vector<std::string>& arguments, CUpdaterHelperArgs& out)
{
    out = CUpdaterHelperArgs();
    const CQorError result = ParseArguments(arguments, out);
    // Nothing of a refused command line is used.
    if (result.IsFailed())
        out = CUpdaterHelperArgs();
    return result;
}

std::vector<std::string> QorUpdaterLaunchEnvironment(const std::string& publicKeyPem, bool allowUnsigned)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (StartsWith(*entry, QOR_UPDATER_ENV_ROOTS) || StartsWith(*entry, QOR_UPDATER_ENV_PUBLIC_KEY) ||
            StartsWith(*entry, QOR_UPDATER_ENV_ALLOW_UNSIGNED))
            continue;
        entries.emplace_back(*entry);
    }
    CStringArray roots;
    QorGetUpdatePathRoots(roots);
    std::string joined;
    for (INT_PTR i = 0; i < roots.GetSize(); ++i) {
        const CString native = QorNativeUpdatePath(roots[i]);
        if (native.IsEmpty())
            continue;
        if (!joined.empty())
            joined += '\n';
        joined += Narrow(native);
    }
    entries.push_back(std::string(QOR_UPDATER_ENV_ROOTS) + "=" + joined);
    entries.push_back(std::string(QOR_UPDATER_ENV_PUBLIC_KEY) + "=" + publicKeyPem);
    entries.push_back(std::string(QOR_UPDATER_ENV_ALLOW_UNSIGNED) + "=" + (allowUnsigned ? "1" : "0"));
    return entries;
}

CUpdaterHandoff QorReadUpdaterHandoff()
{
    CUpdaterHandoff handoff;
    const char* roots = std::getenv(QOR_UPDATER_ENV_ROOTS);
    if (roots == nullptr)
        return handoff;
    handoff.m_bPresent = true;
    std::string all = roots;
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = all.find('\n', start);
        const std::string item = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!item.empty() && item[0] == '/')
            handoff.m_roots.Add(Wide(item));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (const char* key = std::getenv(QOR_UPDATER_ENV_PUBLIC_KEY))
        handoff.m_strPublicKeyPem = key;
    if (const char* allow = std::getenv(QOR_UPDATER_ENV_ALLOW_UNSIGNED))
        handoff.m_bAllowUnsigned = std::strcmp(allow, "1") == 0;
    return handoff;
}
