#include "baselib/audio/soxconvert.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "baselib/buffers/fileaccess.h"
#include "baselib/sysinfo/utils.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"

extern char** environ;

namespace {

std::string Narrow(const CString& text) { return platform::WideToUtf8(text.GetStdString()); }

bool IsExecutable(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string ProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = list.find(':', start);
        const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + name;
            if (IsExecutable(candidate))
                return candidate;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::string();
}

struct Token {
    CString text;
    bool quoted;
};

std::vector<Token> Tokenize(const CString& arguments)
{
    std::vector<Token> tokens;
    const std::wstring& s = arguments.GetStdString();
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == L' ' || s[i] == L'\t') {
            ++i;
            continue;
        }
        if (s[i] == L'"') {
            const std::size_t close = s.find(L'"', i + 1);
            const std::size_t end = close == std::wstring::npos ? s.size() : close;
            tokens.push_back({CString(s.substr(i + 1, end - i - 1)), true});
            i = close == std::wstring::npos ? s.size() : close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && s[end] != L' ' && s[end] != L'\t')
            ++end;
        tokens.push_back({CString(s.substr(i, end - i)), false});
        i = end;
    }
    return tokens;
}

}  // namespace

std::vector<CString> SplitSOXArguments(const CString& arguments)
{
    std::vector<CString> list;
    for (const Token& token : Tokenize(arguments))
        list.push_back(token.text);
    return list;
}

CSOXConvert::CSOXConvert() : CSOXConvert(CString()) {}

CSOXConvert::CSOXConvert(const CString& soxFolder)
{
    std::string path;
    if (!soxFolder.IsEmpty()) {
        auto folder = platform::ToNativePath(soxFolder.GetStdString());
        path = (folder ? platform::WideToUtf8(*folder) : Narrow(soxFolder)) + "/sox";
        m_bSoxFound = IsExecutable(path);
    } else {
        const std::string beside = ProgramFolder();
        path = (beside.empty() ? std::string("sox") : beside + "/sox") + "/sox";
        m_bSoxFound = IsExecutable(path);
        if (!m_bSoxFound) {
            const std::string system = FindOnPath("sox");
            if (!system.empty()) {
                path = system;
                m_bSoxFound = TRUE;
            }
        }
    }
    m_strSoxPath = CString(platform::Utf8ToWide(path));
}

CSOXConvert::~CSOXConvert() { DeleteTempFiles(); }

CString CSOXConvert::BuildSOXEncodingOption(const PCMWAVEFORMAT& format)
{
    CString option;
    switch (format.wf.wFormatTag) {
    case WAVE_FORMAT_PCM:
        if (format.wBitsPerSample == 8)
            option = L"-e unsigned-integer -b 8";
        else if (format.wBitsPerSample == 16)
            option = L"-e signed-integer -b 16";
        else
            return CString();
        break;
    case WAVE_FORMAT_ALAW:
        option = L"-e a-law";
        break;
    case WAVE_FORMAT_MULAW:
        option = L"-e u-law";
        break;
    case WAVE_FORMAT_OKI_ADPCM:
        option = L"-e oki-adpcm";
        break;
    case 0:
        break;
    default:
        return CString();
    }
    CString more;
    if (format.wf.nSamplesPerSec != 0) {
        more.Format(L" -r %d", static_cast<int>(format.wf.nSamplesPerSec));
        option += more;
    }
    if (format.wf.nChannels != 0) {
        more.Format(L" -c %d", static_cast<int>(format.wf.nChannels));
        option += more;
    }
    return option;
}

BOOL CSOXConvert::InitConvert(const CString& src, CString& srcOut, const CString& dst, CString& dstOut)
{
    m_strError.Empty();
    DeleteTempFiles();
    srcOut = EnsureSourcePath(src);
    dstOut = EnsureDestinationPath(dst);
    return !srcOut.IsEmpty() && !dstOut.IsEmpty();
}

void CSOXConvert::DeleteTempFiles()
{
    if (!m_strTempOutput.IsEmpty()) {
        CFileAccess::RemoveFile(m_strTempOutput);
        m_strTempOutput.Empty();
    }
    if (!m_strTempInput.IsEmpty())
        CFileAccess::RemoveFile(m_strTempInput);
}

BOOL CSOXConvert::FinalCleanup(const CString& dst)
{
    if (!m_strTempOutput.IsEmpty()) {
        auto from = platform::ToNativePath(m_strTempOutput.GetStdString());
        auto to = platform::ToNativePath(dst.GetStdString());
        std::error_code ec;
        if (!from || !to ||
            !std::filesystem::copy_file(*from, *to, std::filesystem::copy_options::overwrite_existing, ec)) {
            const DWORD code = ec ? platform::SetLastErrorFromErrno(ec.value()) : ::GetLastError();
            m_strError.Format(L"CopyFile(%s->%s) failed, error 0x%x - %s", m_strTempOutput.GetString(), dst.GetString(),
                              code, CUtils::GetOSErrorString(code).GetString());
            DeleteTempFiles();
            return FALSE;
        }
    }
    DeleteTempFiles();
    return TRUE;
}

BOOL CSOXConvert::Run(const std::vector<Part>& parts)
{
    CString text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0)
            text += L' ';
        if (parts[i].file)
            text += L"\"" + parts[i].text + L"\"";
        else
            text += parts[i].text;
    }
    if (!m_bSoxFound) {
        m_strError.Format(L"SOX: %s NOT FOUND", m_strSoxPath.GetString());
        return FALSE;
    }
    return RunArguments(text, parts);
}

BOOL CSOXConvert::RunSOX(const CString& arguments)
{
    if (!m_bSoxFound) {
        m_strError.Format(L"SOX: %s NOT FOUND", m_strSoxPath.GetString());
        return FALSE;
    }
    return InternalRunSOX(m_strSoxPath, arguments);
}

BOOL CSOXConvert::InternalRunSOX(const CString& soxPath, const CString& arguments)
{
    std::vector<Part> parts;
    for (Token& token : Tokenize(arguments))
        parts.push_back({token.text, token.quoted});
    const CString saved = m_strSoxPath;
    m_strSoxPath = soxPath;
    const BOOL result = RunArguments(arguments, parts);
    m_strSoxPath = saved;
    return result;
}

BOOL CSOXConvert::RunArguments(const CString& text, const std::vector<Part>& parts)
{
    m_strError.Empty();
    std::vector<std::string> args;
    args.push_back(Narrow(m_strSoxPath));
    for (const Part& part : parts) {
        if (!part.file) {
            for (const Token& token : Tokenize(part.text))
                args.push_back(Narrow(token.text));
            continue;
        }
        auto native = platform::ToNativePath(part.text.GetStdString());
        if (!native || native->empty() || (*native)[0] == L'-') {
            m_strError.Format(L"SOX: file name %s refused", part.text.GetString());
            return FALSE;
        }
        std::string name = platform::WideToUtf8(*native);
        if (name[0] != '/')
            name = "./" + name;
        args.push_back(std::move(name));
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_strError = CUtils::GetOSErrorString(platform::SetLastErrorFromErrno(rc));
        return FALSE;
    }
    // Below normal priority, as conversions run beside calls being handled.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 5);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    const int exitCode = waited == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    switch (exitCode) {
    case 0:
        return TRUE;
    case 1:
        m_strError.Format(L"CommandLine: %s HAS ERRORS", text.GetString());
        break;
    case 2:
        m_strError.Format(L"AudioProcessing: %s HAS ERRORS", text.GetString());
        break;
    default:
        m_strError = L"UNKNOWN SOX ERROR";
        break;
    }
    return FALSE;
}

BOOL CSOXConvert::FormatError(const wchar_t* operation, const wchar_t* direction, const PCMWAVEFORMAT& format)
{
    m_strError.Format(L"%s - %s: %s NOT SUPPORTED", operation, direction, PCMWAVEFORMAT2String(format).GetString());
    return FALSE;
}

BOOL CSOXConvert::SourceDestinationConversion(const wchar_t* operation, const wchar_t* inType, const CString& src,
                                              const wchar_t* outType, const CString& dst, const PCMWAVEFORMAT& fmtOut)
{
    CString source, destination;
    if (!InitConvert(src, source, dst, destination))
        return FALSE;
    const CString encoding = BuildSOXEncodingOption(fmtOut);
    if (encoding.IsEmpty())
        return FormatError(operation, L"pcmwfOut", fmtOut);
    if (!Run({{inType, false}, {source, true}, {outType, false}, {encoding, false}, {destination, true}}))
        return FALSE;
    return FinalCleanup(destination);
}

BOOL CSOXConvert::WAV2VOX(const CString& src, const CString& dst)
{
    CString source, destination;
    if (!InitConvert(src, source, dst, destination))
        return FALSE;
    if (!Run({{L"-t wav", false},
              {source, true},
              {L"-t vox", false},
              {BuildSOXEncodingOption(GetVOX_8000()), false},
              {destination, true}}))
        return FALSE;
    return FinalCleanup(destination);
}

BOOL CSOXConvert::WAV2WAV(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut)
{
    return SourceDestinationConversion(L"CSOXConvert::WAV2WAV", L"-t wav", src, L"-t wav", dst, fmtOut);
}

BOOL CSOXConvert::WAV2RAW(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut)
{
    return SourceDestinationConversion(L"CSOXConvert::WAV2RAW", L"-t wav", src, L"-t raw", dst, fmtOut);
}

BOOL CSOXConvert::VOX2RAW(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut)
{
    return SourceDestinationConversion(L"CSOXConvert::VOX2RAW", L"-t vox", src, L"-t raw", dst, fmtOut);
}

BOOL CSOXConvert::VOX2WAV(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut)
{
    return SourceDestinationConversion(L"CSOXConvert::VOX2WAV", L"-t vox", src, L"-t wav", dst, fmtOut);
}

BOOL CSOXConvert::RAW2RAW(const CString& src, const PCMWAVEFORMAT& fmtIn, const CString& dst,
                          const PCMWAVEFORMAT& fmtOut)
{
    CString source, destination;
    if (!InitConvert(src, source, dst, destination))
        return FALSE;
    const CString encodingIn = BuildSOXEncodingOption(fmtIn);
    if (encodingIn.IsEmpty())
        return FormatError(L"CSOXConvert::RAW2RAW", L"pcmwfIn", fmtIn);
    const CString encodingOut = BuildSOXEncodingOption(fmtOut);
    if (encodingOut.IsEmpty())
        return FormatError(L"CSOXConvert::RAW2RAW", L"pcmwfOut", fmtOut);
    if (!Run({{L"-t raw", false},
              {encodingIn, false},
              {source, true},
              {L"-t raw", false},
              {encodingOut, false},
              {destination, true}}))
        return FALSE;
    return FinalCleanup(destination);
}

BOOL CSOXConvert::RAW2WAV(const CString& src, const PCMWAVEFORMAT& fmtIn, const CString& dst,
                          const PCMWAVEFORMAT& fmtOut)
{
    CString source, destination;
    if (!InitConvert(src, source, dst, destination))
        return FALSE;
    const CString encodingIn = BuildSOXEncodingOption(fmtIn);
    if (encodingIn.IsEmpty())
        return FormatError(L"CSOXConvert::RAW2WAV", L"pcmwfIn", fmtIn);
    const CString encodingOut = BuildSOXEncodingOption(fmtOut);
    if (encodingOut.IsEmpty())
        return FormatError(L"CSOXConvert::RAW2WAV", L"pcmwfOut", fmtOut);
    if (!Run({{L"-t raw", false},
              {encodingIn, false},
              {source, true},
              {L"-t wav", false},
              {encodingOut, false},
              {destination, true}}))
        return FALSE;
    return FinalCleanup(destination);
}

BOOL CSOXConvert::WAV2MP3(const CString& src, const CString& dst, DWORD rate, int c1, int c2)
{
    CString source, destination;
    if (!InitConvert(src, source, dst, destination))
        return FALSE;
    CString rateOption, compression;
    rateOption.Format(L"-r %d", static_cast<int>(rate));
    compression.Format(L"-C %d.%d", c1, c2);
    if (!Run({{source, true}, {rateOption, false}, {compression, false}, {destination, true}}))
        return FALSE;
    return FinalCleanup(destination);
}

BOOL CSOXConvert::VOX2MP3(const CString& src, DWORD srcRate, const CString& dst, DWORD dstRate, int c1, int c2)
{
    CString source, destination;
    if (!InitConvert(src, source, dst, destination))
        return FALSE;
    CString sourceRate, rateOption, compression;
    sourceRate.Format(L"-r %d", static_cast<int>(srcRate));
    rateOption.Format(L"-r %d", static_cast<int>(dstRate));
    compression.Format(L"-C %d.%d", c1, c2);
    if (!Run({{sourceRate, false}, {source, true}, {rateOption, false}, {compression, false}, {destination, true}}))
        return FALSE;
    return FinalCleanup(destination);
}
