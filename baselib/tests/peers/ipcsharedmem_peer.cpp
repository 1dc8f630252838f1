// The helper side of the shared-memory channel test, as a program of its own
// so that it never inherits another thread's locks from the test process.
// Usage: ipcsharedmem_peer <segment name> <requester pid>
// Creates the segment, answers one command with 1000 plus the size of the
// buffer it was sent (1 when the arguments are not the expected ones), then
// waits for a second command and exits 0.
#include <cstdlib>

#include "baselib/security/ipcsharedmem.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    CIPCSharedMem helper(nullptr, CStringA(argv[1]));
    if (!helper.Create(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10))))
        return 3;
    CMemFile in(1024);
    CStringArray args;
    if (!helper.Read(CIPCSharedMem::SLOT_COMMAND, in, 30000, TRUE) || !CIPCSharedMem::GetCommand(in, args, nullptr))
        return 4;
    CMemFile buffer(1024);
    DWORD size = 0;
    if (helper.Read(CIPCSharedMem::SLOT_TOOL_BUFFER, buffer, 0, TRUE))
        size = static_cast<DWORD>(buffer.GetLength());
    const bool argsOk = args.GetSize() == 2 && args[0] == L"copy" && args[1] == L"a \"b\" c";
    helper.SendResponse(argsOk ? 1000 + size : 1);
    CMemFile done(1024);
    if (!helper.Read(CIPCSharedMem::SLOT_COMMAND, done, 30000, TRUE))
        return 5;
    return 0;
}
