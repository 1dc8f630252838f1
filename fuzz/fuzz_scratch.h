#pragma once
// A private scratch folder for fuzz targets whose readers take files, made
// once per process and removed at its end, and a helper that puts the
// input's bytes into a file there.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzscratch {

class Folder
{
public:
    Folder()
    {
        char pattern[] = "/tmp/qor_fuzz_XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline const Folder& Get()
{
    static Folder folder;
    return folder;
}

// Replaces the file with the bytes (a new file each time, so that readers
// that notice replaced files see it as new).
inline void Write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        std::abort();
}

}  // namespace fuzzscratch
