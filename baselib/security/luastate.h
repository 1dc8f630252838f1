#pragma once
// CLuaState: a thin host for Lua 5.3 scripts. It loads scripts from files,
// texts or precompiled chunks, calls global functions, and moves values
// between the Lua stack and the host's types (booleans, integers, numbers,
// strings and nested tables of named fields). Every Lua failure comes back
// as a CQorError with a CQorErrorDescriptionLUA.
//
// The Lua library raises its errors with longjmp, which skips C++
// destructors. So every call into Lua that can raise runs inside a protected
// call of a small C function that holds no C++ object, and no operation here
// lets a Lua error reach its caller.
//
// Scripts that do not come with the program run in a sandboxed state
// (CLuaSandbox): base, string, table, math, utf8 and coroutine only (no io,
// os, package or debug, no loadfile or dofile), text chunks only, and
// instruction and memory limits.
#include <cstdint>
#include <functional>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct lua_State;
class CSmartBuffer;
class CLuaStructFieldValueArray;

// A Lua failure: the Lua status code and its message.
class CQorErrorDescriptionLUA : public CQorErrorDescription
{
public:
    CQorErrorDescriptionLUA(int status, const CString& message) : m_nStatus(status), m_strMessage(message) {}
    CQorErrorDescriptionLUA(const CQorErrorDescriptionLUA&) = default;
    CQorErrorDescriptionLUA& operator=(const CQorErrorDescriptionLUA&) = default;
    ~CQorErrorDescriptionLUA() override;

    // The status name, " ('", the message and "')".
    CString GetDisplay() const override;
    bool IsSuccess() const override { return m_nStatus == 0; }
    bool IsEqual(CQorErrorDescription const& other) const override;

    int GetStatus() const { return m_nStatus; }
    const CString& GetMessage() const { return m_strMessage; }

private:
    int m_nStatus;
    CString m_strMessage;
};

// EC_LUA with a Lua description of that status and message.
CQorError LUA_ERROR(int status, const CString& message);
// "LUA_TNIL" ... "LUA_TTHREAD"; empty for any other type (the status names
// are GetLuaStatusName of qorconstants.h).
const wchar_t* LuaTypeName(int type);

// One named field of a Lua table as the host holds it.
class CLuaStructFieldValue
{
public:
    enum { TYPE_BOOL = 0, TYPE_INT = 1, TYPE_DOUBLE = 2, TYPE_STRING = 3, TYPE_TABLE = 4 };

    CLuaStructFieldValue(const CStringA& name, bool value);
    CLuaStructFieldValue(const CStringA& name, int64_t value);
    CLuaStructFieldValue(const CStringA& name, double value);
    CLuaStructFieldValue(const CStringA& name, const CStringA& value);
    CLuaStructFieldValue(const CStringA& name, CLuaStructFieldValueArray&& value);
    CLuaStructFieldValue(CLuaStructFieldValue&& other) noexcept;
    CLuaStructFieldValue& operator=(CLuaStructFieldValue&& other) noexcept;
    CLuaStructFieldValue(const CLuaStructFieldValue&) = delete;
    CLuaStructFieldValue& operator=(const CLuaStructFieldValue&) = delete;
    ~CLuaStructFieldValue();

    int GetType() const { return m_nType; }
    const CStringA& GetName() const { return m_strName; }
    // The value when the type matches, else false, 0, 0.0, "" or an empty array.
    bool GetBoolValue() const;
    int64_t GetIntValue() const;
    double GetDblValue() const;
    CStringA GetStringValue() const;
    const CLuaStructFieldValueArray& GetTableValue() const;

private:
    void Free();

    int m_nType;
    CStringA m_strName;
    union {
        bool b;
        int64_t i;
        double d;
        CStringA* s;
        CLuaStructFieldValueArray* t;
    } m_value;
};

// The host's image of a Lua table of named fields, in the order of adding.
class CLuaStructFieldValueArray
{
public:
    CLuaStructFieldValueArray() = default;
    CLuaStructFieldValueArray(CLuaStructFieldValueArray&&) noexcept = default;
    CLuaStructFieldValueArray& operator=(CLuaStructFieldValueArray&&) noexcept = default;
    CLuaStructFieldValueArray(const CLuaStructFieldValueArray&) = delete;
    CLuaStructFieldValueArray& operator=(const CLuaStructFieldValueArray&) = delete;

    void AddField(const CStringA& name, bool value);
    void AddField(const CStringA& name, int value);
    void AddField(const CStringA& name, DWORD value);
    void AddField(const CStringA& name, int64_t value);
    void AddField(const CStringA& name, double value);
    void AddField(const CStringA& name, const CStringA& value);
    void AddField(const CStringA& name, const char* value);
    void AddField(const CStringA& name, CLuaStructFieldValueArray&& value);

    int GetCount() const { return static_cast<int>(m_fields.size()); }
    const CLuaStructFieldValue& GetField(int index) const { return m_fields.at(static_cast<size_t>(index)); }

private:
    std::vector<CLuaStructFieldValue> m_fields;
};

// Limits of a sandboxed state. 0 means no limit.
struct CLuaSandbox {
    // Virtual-machine instructions per protected call (load and run).
    uint64_t instructionLimit = 10000000;
    // Bytes the state may hold at once.
    size_t memoryLimit = 16 * 1024 * 1024;
};

class CLuaState
{
public:
    // A new state with the standard libraries, for the program's own scripts.
    CLuaState();
    // A new sandboxed state, for scripts from outside the program.
    explicit CLuaState(const CLuaSandbox& sandbox);
    // Wraps a state without owning it.
    explicit CLuaState(lua_State* state);
    ~CLuaState();
    CLuaState(const CLuaState&) = delete;
    CLuaState& operator=(const CLuaState&) = delete;

    operator lua_State*() const { return m_pState; }
    bool IsSandboxed() const;

    int GetTopIndex() const;
    bool CheckStack(int count) const;
    void EmptyStack();
    // E_INVALIDARG for a negative count; more than the stack holds empties it.
    CQorError DiscardStackElements(int count);

    CQorError LoadLuaFile(const CStringA& path, bool execute);
    CQorError LoadLuaScript(const CStringA& script, const CStringA& chunkName, bool execute);
    // Precompiled chunks only; a sandboxed state refuses them.
    CQorError LoadLuaBinary(const BYTE* data, size_t length, const CStringA& chunkName, bool execute);

    CQorError LoadLuaFunction(const CStringA& name);
    CQorError LoadLuaGlobal(const CStringA& name);

    CQorError ExecuteLuaFunction(int arguments, int results);
    CQorError ExecuteLuaScript() { return ExecuteLuaFunction(0, 0); }

    CQorError PushValue(bool value);
    CQorError PushValue(int64_t value);
    CQorError PushValue(double value);
    CQorError PushValue(const CStringA& value);
    CQorError PushValue(const char* value);
    CQorError PushValue(const CLuaStructFieldValueArray& value);

    CQorError PopValue(bool& value, bool checkType);
    CQorError PopValue(int64_t& value, bool checkType);
    CQorError PopValue(double& value, bool checkType);
    CQorError PopValue(CStringA& value, bool checkType);
    CQorError PopValue(CLuaStructFieldValueArray& value);

    CQorError SaveLuaFunction(CSmartBuffer& buffer, bool stripDebugInformation);
    CQorError SaveLuaScript(CSmartBuffer& buffer, bool stripDebugInformation)
    {
        return SaveLuaFunction(buffer, stripDebugInformation);
    }

    // Raises a Lua error with the text as it stands. Only for C functions that
    // Lua calls, and only with no C++ object with a destructor alive in them:
    // it does not return.
    [[noreturn]] static void TriggerLuaError(lua_State* state, const char* message);

    // The state's limits (the allocator and the count hook reach them).
    struct Limits;

private:
    void Open(const CLuaSandbox* sandbox);
    CQorError Load(int kind, const char* data, size_t length, const char* name, bool execute);
    CQorError PcallStatus(int status);
    CString PopErrorMessage();
    CQorError PushString(const char* data, size_t length);
    CQorError PushTable(const CLuaStructFieldValueArray& value);
    CQorError PopTable(CLuaStructFieldValueArray& value, int depth);
    CQorError CheckTopType(int expected);
    CQorError CheckPop(int expected, bool checkType);
    // Checks the top value, lets `take` convert it and pops it when it could.
    CQorError PopWith(int expected, bool checkType, const std::function<bool(lua_State*)>& take);
    bool IsOnPath(const void* table) const;
    void ArmLimits();

    lua_State* m_pState;
    bool m_bOwns;
    Limits* m_pLimits;
    // The tables being read, outermost first.
    std::vector<const void*> m_path;
};

// Loads a script file into a new state without running it and saves the
// chunk into the buffer.
CQorError SaveLuaFileToBuffer(const CStringA& path, CSmartBuffer& buffer);

// Base of host objects handed to scripts as full userdata with a metatable.
// The operations that Lua reaches take the bare lua_State (a CLuaState
// converts to it), so that no host object with a destructor is alive when
// they raise a Lua error.
class CLuaCStructBase
{
public:
    virtual ~CLuaCStructBase();
    // Registers the metatable under GetMetatableName (once per state).
    virtual CQorError RegisterMetatable(CLuaState& state) = 0;
    virtual const char* GetMetatableName() const = 0;
    // The __index, __newindex and __tostring reactions (called by Lua).
    virtual int OnIndex(lua_State* state) = 0;
    virtual int OnNewIndex(lua_State* state) = 0;
    virtual int OnToString(lua_State* state) = 0;

    // Pushes a userdata holding this object with its metatable; returns 1.
    // For C functions that Lua calls.
    virtual int PushThisValue(lua_State* state);
    // The object held by the top value when it is such a userdata, else null.
    virtual CLuaCStructBase* CheckThisValue(lua_State* state);

protected:
    // Read stack index 3 (the value of a field assignment); raise a Lua error
    // "fieldName '<name>' expects ... value" when it is not of that kind.
    static int64_t CheckInt(lua_State* state, const char* fieldName);
    static double CheckNumber(lua_State* state, const char* fieldName);
    static const char* CheckString(lua_State* state, const char* fieldName);
};
