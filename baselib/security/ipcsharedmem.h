#pragma once
// CIPCSharedMem: the message channel between a program and a helper process
// of the same user: one named shared-memory segment (owner-only, 0600) with
// four slots — command, response, the creator's process id, a data buffer.
// A slot holds one pending message; its reader removes it. Every wait ends
// early once the other process has gone. Internal to baselib.
#include <memory>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/wintypes.h"

class CLogWriter;

class CIPCSharedMem
{
public:
    enum { SLOT_COMMAND = 0, SLOT_RESPONSE = 1, SLOT_TOOL_PID = 2, SLOT_TOOL_BUFFER = 3, SLOT_COUNT = 4 };
    static constexpr DWORD kRecordSize = 2097152;

    CIPCSharedMem(CLogWriter* logWriter, const CStringA& name);
    ~CIPCSharedMem();
    CIPCSharedMem(const CIPCSharedMem&) = delete;
    CIPCSharedMem& operator=(const CIPCSharedMem&) = delete;

    // Names are letters, digits, '_', '-' and '.', 1 to 200 characters, not
    // starting with '.'; anything else is refused.
    static BOOL IsValidName(const CStringA& name);

    BOOL Create(DWORD otherPartyId);
    BOOL Open(DWORD timeoutMs, BOOL logAsError);
    BOOL Read(int slot, CMemFile& out, DWORD timeoutMs, BOOL remove);
    BOOL SendCommand(const CStringArray& arguments, const BYTE* buffer = nullptr, DWORD bufferSize = 0);
    BOOL SendResponse(DWORD value);
    BOOL ReadResponse(DWORD& value, DWORD timeoutMs);
    // 1 = running, 0 = gone.
    int IsOtherPartyUP() const;
    DWORD GetOtherParty() const { return m_dwOtherParty; }

    static BOOL SetCommand(CFile& file, const CStringArray& arguments, CLogWriter* logWriter);
    static BOOL GetCommand(CFile& file, CStringArray& arguments, CLogWriter* logWriter);
    static BOOL SetResponse(CFile& file, DWORD value, CLogWriter* logWriter);
    static BOOL GetResppnse(CFile& file, DWORD& value, CLogWriter* logWriter);

private:
    struct Impl;
    void Log(const CString& function, DWORD level, const CString& message) const;
    BOOL Write(int slot, const BYTE* data, DWORD count, const wchar_t* function, const wchar_t* message);

    std::unique_ptr<Impl> m_impl;
    CLogWriter* m_pLogWriter;
    CStringA m_strName;
    DWORD m_dwOtherParty;
    bool m_bCreator;
};
