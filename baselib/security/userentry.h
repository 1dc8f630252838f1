#pragma once
// The reentrant user and group lookups (getpw*_r, getgr*_r) want a buffer;
// it grows while the C library answers ERANGE.
#include <errno.h>

#include <cstddef>
#include <vector>

namespace qoruserentry {

// call(entry, buffer, size, &found) is one of the *_r functions bound to its
// key. True when the entry exists; buffer then holds its texts.
template <class Entry, class Call>
bool Lookup(Call call, Entry& entry, std::vector<char>& buffer)
{
    buffer.assign(16384, '\0');
    for (int attempt = 0; attempt < 6; ++attempt) {
        Entry* found = nullptr;
        const int rc = call(&entry, buffer.data(), buffer.size(), &found);
        if (rc == 0)
            return found != nullptr;
        if (rc != ERANGE)
            return false;
        buffer.assign(buffer.size() * 4, '\0');
    }
    return false;
}

}  // namespace qoruserentry
