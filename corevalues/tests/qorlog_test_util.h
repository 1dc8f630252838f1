#pragma once
// Helpers of the log-file tests: a temporary folder, raw file access, an
// independent reader of the binary log format (written from the format
// alone, sharing no code with the writer) and a runner for outside programs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/textconv.h"

extern char** environ;

namespace qorlogtest {

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorlog-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? made : "";
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    CString W(const std::string& name = {}) const
    {
        return CString(platform::Utf8ToWide(name.empty() ? path_ : File(name)));
    }

private:
    std::string path_;
};

inline std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetString());
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

inline unsigned Mode(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777u) : 0xFFFFu;
}

inline void SetMTime(const std::string& path, std::int64_t when)
{
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(when);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

inline std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

// --- The independent reader. ---

struct Record {
    std::uint64_t offset = 0;
    std::uint16_t length = 0;
    std::int64_t time = 0;
    std::uint32_t tick = 0;
    std::uint32_t thread = 0;
    std::string writer;
    std::string source;
    std::string function;
    std::uint32_t level = 0;
    std::string message;
};

struct ParsedLog {
    bool ok = false;
    std::string error;
    std::uint32_t magic = 0;
    std::uint16_t version = 0;
    std::uint16_t codePage = 0;
    std::int32_t utcOffset = 0;
    std::vector<Record> records;
};

inline std::uint64_t LE(const std::vector<std::uint8_t>& b, std::size_t at, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

inline ParsedLog ParseLog(const std::vector<std::uint8_t>& b)
{
    ParsedLog log;
    if (b.size() < 12) {
        log.error = "short header";
        return log;
    }
    log.magic = static_cast<std::uint32_t>(LE(b, 0, 4));
    log.version = static_cast<std::uint16_t>(LE(b, 4, 2));
    log.codePage = static_cast<std::uint16_t>(LE(b, 6, 2));
    log.utcOffset = static_cast<std::int32_t>(static_cast<std::uint32_t>(LE(b, 8, 4)));
    std::size_t at = 12;
    while (at < b.size()) {
        Record r;
        r.offset = at;
        if (at + 2 > b.size()) {
            log.error = "torn length";
            return log;
        }
        r.length = static_cast<std::uint16_t>(LE(b, at, 2));
        if (r.length < 30 || at + r.length > b.size()) {
            log.error = "bad record length";
            return log;
        }
        std::size_t p = at + 2;
        r.time = static_cast<std::int64_t>(LE(b, p, 8));
        p += 8;
        r.tick = static_cast<std::uint32_t>(LE(b, p, 4));
        p += 4;
        r.thread = static_cast<std::uint32_t>(LE(b, p, 4));
        p += 4;
        auto text = [&](std::string& out) {
            const std::size_t n = static_cast<std::size_t>(LE(b, p, 2));
            p += 2;
            out.assign(reinterpret_cast<const char*>(b.data() + p), n);
            p += n;
        };
        text(r.writer);
        text(r.source);
        text(r.function);
        r.level = static_cast<std::uint32_t>(LE(b, p, 4));
        p += 4;
        text(r.message);
        if (p != at + r.length) {
            log.error = "fields do not fill the record";
            return log;
        }
        log.records.push_back(r);
        at += r.length;
    }
    log.ok = true;
    return log;
}

inline std::vector<std::uint64_t> ParseIndex(const std::vector<std::uint8_t>& b)
{
    std::vector<std::uint64_t> entries;
    for (std::size_t at = 0; at + 8 <= b.size(); at += 8)
        entries.push_back(LE(b, at, 8));
    return entries;
}

// The offsets of the parsed records, to compare with the index.
inline std::vector<std::uint64_t> Offsets(const ParsedLog& log)
{
    std::vector<std::uint64_t> offsets;
    for (const Record& r : log.records)
        offsets.push_back(r.offset);
    return offsets;
}

// Runs a program with an argument vector; its exit code, -1 when it could not
// start or did not exit normally.
inline int Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace qorlogtest
