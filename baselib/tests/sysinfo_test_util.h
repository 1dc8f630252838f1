#pragma once
// Helpers of the system-information tests: environment variables set for one
// scope, and MFC archives over memory turned into bytes and back.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"

namespace qortest {

// Sets (or with nullopt removes) a variable and restores it when destroyed.
class EnvScope
{
public:
    EnvScope(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Stores with `write` into memory and returns the bytes.
template <class F>
std::vector<unsigned char> ArchiveBytes(F write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads with `read` from the bytes.
template <class F>
void LoadArchive(std::vector<unsigned char> bytes, F read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
}

}  // namespace qortest
