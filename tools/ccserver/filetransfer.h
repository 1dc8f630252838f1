#pragma once
// Recorded files from the double's recordings folder: a save request (304)
// names files below the folder; the double streams them back as one joined
// transfer (180 start, 181 chunks, 182 end) and notes a cancel (206).
#include <string>

#include "platform/cstring.h"

class CLinkSession;

namespace filetransfer {

struct Settings {
    std::string root;               // the recordings folder; none: every request fails with 1
    long long maxBytes = 1LL << 31; // a request above this ends with 3 ("too big")
    std::string forcedName;         // a fault: every descriptor carries this name
};

void Configure(const Settings& settings);
// Handles the transfer messages; false for any other message.
bool Handle(CLinkSession* session, int id, const CString& body);

}  // namespace filetransfer
