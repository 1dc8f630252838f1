#include "baselib/security/luastate.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/utils.h"

// ---- errors ---------------------------------------------------------------

CQorErrorDescriptionLUA::~CQorErrorDescriptionLUA() = default;

const wchar_t* LuaTypeName(int type)
{
    // Only the nine value types have a name here; "none" has none.
    return (type >= 0 && type <= 8) ? GetLuaTypeName(type) : L"";
}

CString CQorErrorDescriptionLUA::GetDisplay() const
{
    return CString(GetLuaStatusName(m_nStatus)) + L" ('" + m_strMessage + L"')";
}

bool CQorErrorDescriptionLUA::IsEqual(CQorErrorDescription const& other) const
{
    const auto* that = dynamic_cast<const CQorErrorDescriptionLUA*>(&other);
    return that != nullptr && that->m_nStatus == m_nStatus && that->m_strMessage == m_strMessage;
}

CQorError LUA_ERROR(int status, const CString& message)
{
    return CQorError(EC_LUA, std::make_shared<CQorErrorDescriptionLUA>(status, message));
}

// ---- field values ---------------------------------------------------------

CLuaStructFieldValue::CLuaStructFieldValue(const CStringA& name, bool value) : m_nType(TYPE_BOOL), m_strName(name)
{
    m_value.b = value;
}

CLuaStructFieldValue::CLuaStructFieldValue(const CStringA& name, int64_t value) : m_nType(TYPE_INT), m_strName(name)
{
    m_value.i = value;
}

CLuaStructFieldValue::CLuaStructFieldValue(const CStringA& name, double value) : m_nType(TYPE_DOUBLE), m_strName(name)
{
    m_value.d = value;
}

CLuaStructFieldValue::CLuaStructFieldValue(const CStringA& name, const CStringA& value)
    : m_nType(TYPE_STRING), m_strName(name)
{
    m_value.s = new CStringA(value);
}

CLuaStructFieldValue::CLuaStructFieldValue(const CStringA& name, CLuaStructFieldValueArray&& value)
    : m_nType(TYPE_TABLE), m_strName(name)
{
    m_value.t = new CLuaStructFieldValueArray(std::move(value));
}

CLuaStructFieldValue::CLuaStructFieldValue(CLuaStructFieldValue&& other) noexcept
    : m_nType(TYPE_BOOL), m_strName()
{
    m_value.i = 0;
    *this = std::move(other);
}

CLuaStructFieldValue& CLuaStructFieldValue::operator=(CLuaStructFieldValue&& other) noexcept
{
    std::swap(m_nType, other.m_nType);
    std::swap(m_strName, other.m_strName);
    std::swap(m_value, other.m_value);
    return *this;
}

CLuaStructFieldValue::~CLuaStructFieldValue()
{
    Free();
}

void CLuaStructFieldValue::Free()
{
    if (m_nType == TYPE_STRING)
        delete m_value.s;
    else if (m_nType == TYPE_TABLE)
        delete m_value.t;
    m_nType = TYPE_BOOL;
    m_value.i = 0;
}

bool CLuaStructFieldValue::GetBoolValue() const
{
    return m_nType == TYPE_BOOL ? m_value.b : false;
}

int64_t CLuaStructFieldValue::GetIntValue() const
{
    return m_nType == TYPE_INT ? m_value.i : 0;
}

double CLuaStructFieldValue::GetDblValue() const
{
    return m_nType == TYPE_DOUBLE ? m_value.d : 0.0;
}

CStringA CLuaStructFieldValue::GetStringValue() const
{
    return m_nType == TYPE_STRING ? *m_value.s : CStringA();
}

const CLuaStructFieldValueArray& CLuaStructFieldValue::GetTableValue() const
{
    static const CLuaStructFieldValueArray empty;
    return m_nType == TYPE_TABLE ? *m_value.t : empty;
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, bool value)
{
    m_fields.emplace_back(name, value);
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, int value)
{
    m_fields.emplace_back(name, static_cast<int64_t>(value));
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, DWORD value)
{
    m_fields.emplace_back(name, static_cast<int64_t>(value));
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, int64_t value)
{
    m_fields.emplace_back(name, value);
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, double value)
{
    m_fields.emplace_back(name, value);
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, const CStringA& value)
{
    m_fields.emplace_back(name, value);
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, const char* value)
{
    m_fields.emplace_back(name, CStringA(value));
}

void CLuaStructFieldValueArray::AddField(const CStringA& name, CLuaStructFieldValueArray&& value)
{
    m_fields.emplace_back(name, std::move(value));
}

// ---- protected steps --------------------------------------------------------
//
// Each step is a C function run by lua_pcall with its data as a light
// userdata after its arguments. The steps hold no C++ object, so a Lua error
// inside one unwinds nothing that needs a destructor.

struct CLuaState::Limits {
    bool sandbox = false;
    uint64_t instructionLimit = 0;
    uint64_t executed = 0;
    size_t memoryLimit = 0;
    size_t used = 0;
};

namespace {

constexpr int kHookStep = 1000;
constexpr int kMaxTableDepth = 64;
const CQorError kOutOfMemory = CQorError(static_cast<DWORD>(0x80070008));

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    auto* limits = static_cast<CLuaState::Limits*>(ud);
    const size_t old = ptr != nullptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        limits->used -= old;
        return nullptr;
    }
    if (limits->memoryLimit != 0 && nsize > old && limits->used + (nsize - old) > limits->memoryLimit)
        return nullptr;
    void* block = std::realloc(ptr, nsize);
    if (block != nullptr)
        limits->used = limits->used - old + nsize;
    return block;
}

void CountHook(lua_State* L, lua_Debug*)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    auto* limits = static_cast<CLuaState::Limits*>(ud);
    limits->executed += kHookStep;
    if (limits->instructionLimit != 0 && limits->executed > limits->instructionLimit) {
        lua_pushstring(L, "instruction limit exceeded");
        lua_error(L);
    }
}

// Every call into Lua is protected, so this only runs on a fault of the host
// itself; Lua aborts the process after it returns.
int Panic(lua_State* L)
{
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    std::fprintf(stderr, "unprotected Lua error: %s\n",
                 message != nullptr ? message : "Lua exception, cannot get info from stack");
    return 0;
}

void* StepData(lua_State* L)
{
    void* data = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return data;
}

// The load step: any load function, with the sandbox's text-only mode.
int TextOnlyLoad(lua_State* L)
{
    int count = lua_gettop(L);
    while (count < 3) {
        lua_pushnil(L);
        ++count;
    }
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, count, LUA_MULTRET);
    return lua_gettop(L);
}

int OpenLibsStep(lua_State* L)
{
    const bool sandbox = *static_cast<const bool*>(StepData(L));
    if (!sandbox) {
        luaL_openlibs(L);
        return 0;
    }
    static const luaL_Reg libs[] = {{"_G", luaopen_base},         {LUA_TABLIBNAME, luaopen_table},
                                    {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},
                                    {LUA_UTF8LIBNAME, luaopen_utf8},  {LUA_COLIBNAME, luaopen_coroutine}};
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextOnlyLoad, 1);
    lua_setglobal(L, "load");
    return 0;
}

struct LoadStep {
    int kind;  // 0 file, 1 text, 2 binary
    const char* data;
    size_t length;
    const char* name;
    const char* mode;
    int status;
};

const char* WholeBlockReader(lua_State*, void* ud, size_t* size)
{
    auto* step = static_cast<LoadStep*>(ud);
    *size = step->length;
    step->length = 0;
    return *size != 0 ? step->data : nullptr;
}

int LoadStepFn(lua_State* L)
{
    auto* step = static_cast<LoadStep*>(StepData(L));
    if (step->kind == 0)
        step->status = luaL_loadfilex(L, step->data, step->mode);
    else if (step->kind == 1)
        step->status = luaL_loadbufferx(L, step->data, step->length, step->name, step->mode);
    else
        step->status = lua_load(L, WholeBlockReader, step, step->name, "b");
    return 1;
}

int GetGlobalStep(lua_State* L)
{
    const char* name = static_cast<const char*>(StepData(L));
    lua_getglobal(L, name);
    return 1;
}

struct StringStep {
    const char* data;
    size_t length;
};

int PushStringStep(lua_State* L)
{
    auto* step = static_cast<StringStep*>(StepData(L));
    if (step->data == nullptr)
        lua_pushnil(L);
    else
        lua_pushlstring(L, step->data, step->length);
    return 1;
}

int NewTableStep(lua_State* L)
{
    const int records = *static_cast<const int*>(StepData(L));
    lua_createtable(L, 0, records);
    return 1;
}

// Arguments: the table, the value; data: the field name.
int SetFieldStep(lua_State* L)
{
    const char* name = static_cast<const char*>(StepData(L));
    lua_setfield(L, 1, name);
    return 0;
}

struct DumpStep {
    CSmartBuffer* buffer;
    int strip;
    int status;
};

int DumpWriter(lua_State*, const void* block, size_t size, void* ud)
{
    auto* buffer = static_cast<CSmartBuffer*>(ud);
    if (size > 0x7FFFFFFF)
        return 2;
    try {
        return buffer->Write(static_cast<const unsigned char*>(block), static_cast<int>(size)) != 0 ? 0 : 2;
    } catch (...) {
        return 2;
    }
}

// Argument: the function.
int DumpStepFn(lua_State* L)
{
    auto* step = static_cast<DumpStep*>(StepData(L));
    step->status = lua_dump(L, DumpWriter, step->buffer, step->strip);
    return 0;
}

// Runs step with the nargs values on top of the stack as its arguments;
// leaves nresults values, or the error value when the status is not 0.
int RunStep(lua_State* L, lua_CFunction step, void* data, int nargs, int nresults)
{
    if (!lua_checkstack(L, 2 + nresults))
        return LUA_ERRMEM;
    lua_pushcfunction(L, step);
    lua_insert(L, -(nargs + 1));
    lua_pushlightuserdata(L, data);
    return lua_pcall(L, nargs + 1, nresults, 0);
}

// The text form of a string or number at idx without touching the stack;
// false for any other value.
bool TextOf(lua_State* L, int idx, std::string& text)
{
    const int type = lua_type(L, idx);
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* data = lua_tolstring(L, idx, &length);
        text.assign(data, length);
        return true;
    }
    if (type != LUA_TNUMBER)
        return false;
    char buffer[64];
    if (lua_isinteger(L, idx)) {
        std::snprintf(buffer, sizeof buffer, LUA_INTEGER_FMT, static_cast<LUAI_UACINT>(lua_tointeger(L, idx)));
    } else {
        std::snprintf(buffer, sizeof buffer, LUA_NUMBER_FMT, static_cast<LUAI_UACNUMBER>(lua_tonumber(L, idx)));
        // Lua writes a float that looks like an integer with ".0".
        if (buffer[std::strspn(buffer, "-0123456789")] == '\0')
            std::strcat(buffer, ".0");
    }
    text = buffer;
    return true;
}

CString Wide(const std::string& text)
{
    return CUtils::StringA2String(CStringA(text), CP_ACP);
}

}  // namespace

// ---- the state ----------------------------------------------------------------

CLuaState::CLuaState() : m_pState(nullptr), m_bOwns(true), m_pLimits(nullptr)
{
    Open(nullptr);
}

CLuaState::CLuaState(const CLuaSandbox& sandbox) : m_pState(nullptr), m_bOwns(true), m_pLimits(nullptr)
{
    Open(&sandbox);
}

CLuaState::CLuaState(lua_State* state) : m_pState(state), m_bOwns(false), m_pLimits(nullptr)
{
    // A state made here keeps its limits (and its sandbox) when it is wrapped
    // again inside a function that Lua calls.
    void* ud = nullptr;
    if (state != nullptr && lua_getallocf(state, &ud) == LimitedAlloc)
        m_pLimits = static_cast<Limits*>(ud);
}

CLuaState::~CLuaState()
{
    if (m_bOwns) {
        if (m_pState != nullptr)
            lua_close(m_pState);
        delete m_pLimits;
    }
}

void CLuaState::Open(const CLuaSandbox* sandbox)
{
    m_pLimits = new Limits;
    if (sandbox != nullptr) {
        m_pLimits->sandbox = true;
        m_pLimits->instructionLimit = sandbox->instructionLimit;
        m_pLimits->memoryLimit = sandbox->memoryLimit;
    }
    m_pState = lua_newstate(LimitedAlloc, m_pLimits);
    if (m_pState == nullptr)
        return;
    lua_atpanic(m_pState, Panic);
    if (m_pLimits->sandbox && m_pLimits->instructionLimit != 0)
        lua_sethook(m_pState, CountHook, LUA_MASKCOUNT, kHookStep);
    bool sandboxed = m_pLimits->sandbox;
    ArmLimits();
    if (RunStep(m_pState, OpenLibsStep, &sandboxed, 0, 0) != LUA_OK)
        lua_settop(m_pState, 0);
}

bool CLuaState::IsSandboxed() const
{
    return m_pLimits != nullptr && m_pLimits->sandbox;
}

void CLuaState::ArmLimits()
{
    if (m_pLimits != nullptr)
        m_pLimits->executed = 0;
}

int CLuaState::GetTopIndex() const
{
    return m_pState != nullptr ? lua_gettop(m_pState) : 0;
}

bool CLuaState::CheckStack(int count) const
{
    return m_pState != nullptr && count >= 0 && lua_checkstack(m_pState, count) != 0;
}

void CLuaState::EmptyStack()
{
    if (m_pState != nullptr)
        lua_settop(m_pState, 0);
}

CQorError CLuaState::DiscardStackElements(int count)
{
    if (count < 0)
        return E_INVALIDARG;
    if (m_pState == nullptr)
        return kOutOfMemory;
    const int top = lua_gettop(m_pState);
    lua_settop(m_pState, count >= top ? 0 : top - count);
    return CQorErrorOKClass();
}

CString CLuaState::PopErrorMessage()
{
    if (lua_gettop(m_pState) == 0)
        return CString();
    std::string text;
    const bool hasText = TextOf(m_pState, -1, text);
    lua_pop(m_pState, 1);
    return hasText ? Wide(text) : CString();
}

CQorError CLuaState::PcallStatus(int status)
{
    if (status == LUA_OK)
        return CQorErrorOKClass();
    return LUA_ERROR(status, PopErrorMessage());
}

CQorError CLuaState::Load(int kind, const char* data, size_t length, const char* name, bool execute)
{
    if (m_pState == nullptr)
        return kOutOfMemory;
    EmptyStack();
    if (kind == 2 && IsSandboxed())
        return LUA_ERROR(LUA_ERRSYNTAX, L"precompiled chunks are not accepted in a sandboxed state");
    LoadStep step{kind, data, length, name, IsSandboxed() ? "t" : nullptr, LUA_OK};
    ArmLimits();
    const int status = RunStep(m_pState, LoadStepFn, &step, 0, 1);
    if (status != LUA_OK)
        return PcallStatus(status);
    if (step.status != LUA_OK)
        return PcallStatus(step.status);
    if (execute)
        return ExecuteLuaFunction(0, 0);
    return CQorErrorOKClass();
}

CQorError CLuaState::LoadLuaFile(const CStringA& path, bool execute)
{
    return Load(0, path.GetString(), 0, nullptr, execute);
}

CQorError CLuaState::LoadLuaScript(const CStringA& script, const CStringA& chunkName, bool execute)
{
    return Load(1, script.GetString(), static_cast<size_t>(script.GetLength()), chunkName.GetString(), execute);
}

CQorError CLuaState::LoadLuaBinary(const BYTE* data, size_t length, const CStringA& chunkName, bool execute)
{
    if (data == nullptr && length != 0)
        return E_INVALIDARG;
    return Load(2, reinterpret_cast<const char*>(data), length, chunkName.GetString(), execute);
}

CQorError CLuaState::LoadLuaFunction(const CStringA& name)
{
    if (m_pState == nullptr)
        return kOutOfMemory;
    ArmLimits();
    const int status = RunStep(m_pState, GetGlobalStep, const_cast<char*>(name.GetString()), 0, 1);
    if (status != LUA_OK)
        return PcallStatus(status);
    if (lua_type(m_pState, -1) != LUA_TFUNCTION) {
        CString message;
        message.Format(L"Function '%s' not defined in script", Wide(name.GetString()).GetString());
        return LUA_ERROR(LUA_ERRSYNTAX, message);
    }
    return CQorErrorOKClass();
}

CQorError CLuaState::LoadLuaGlobal(const CStringA& name)
{
    if (m_pState == nullptr)
        return kOutOfMemory;
    ArmLimits();
    const int status = RunStep(m_pState, GetGlobalStep, const_cast<char*>(name.GetString()), 0, 1);
    if (status != LUA_OK)
        return PcallStatus(status);
    if (lua_isnil(m_pState, -1)) {
        CString message;
        message.Format(L"Global symbol '%s' not defined in script", Wide(name.GetString()).GetString());
        return LUA_ERROR(LUA_ERRSYNTAX, message);
    }
    return CQorErrorOKClass();
}

CQorError CLuaState::ExecuteLuaFunction(int arguments, int results)
{
    if (m_pState == nullptr)
        return kOutOfMemory;
    // A call needs the function and its arguments on the stack.
    if (arguments < 0 || results < LUA_MULTRET || lua_gettop(m_pState) < arguments + 1)
        return E_INVALIDARG;
    if (results > 0 && !lua_checkstack(m_pState, results))
        return kOutOfMemory;
    ArmLimits();
    return PcallStatus(lua_pcallk(m_pState, arguments, results, 0, 0, nullptr));
}

// ---- pushing ------------------------------------------------------------------

CQorError CLuaState::PushValue(bool value)
{
    if (!CheckStack(1))
        return kOutOfMemory;
    lua_pushboolean(m_pState, value ? 1 : 0);
    return CQorErrorOKClass();
}

CQorError CLuaState::PushValue(int64_t value)
{
    if (!CheckStack(1))
        return kOutOfMemory;
    lua_pushinteger(m_pState, static_cast<lua_Integer>(value));
    return CQorErrorOKClass();
}

CQorError CLuaState::PushValue(double value)
{
    if (!CheckStack(1))
        return kOutOfMemory;
    lua_pushnumber(m_pState, value);
    return CQorErrorOKClass();
}

CQorError CLuaState::PushString(const char* data, size_t length)
{
    if (!CheckStack(1))
        return kOutOfMemory;
    StringStep step{data, length};
    if (RunStep(m_pState, PushStringStep, &step, 0, 1) != LUA_OK) {
        lua_pop(m_pState, 1);
        return kOutOfMemory;
    }
    return CQorErrorOKClass();
}

CQorError CLuaState::PushValue(const CStringA& value)
{
    return PushString(value.GetString(), static_cast<size_t>(value.GetLength()));
}

CQorError CLuaState::PushValue(const char* value)
{
    return PushString(value, value != nullptr ? std::strlen(value) : 0);
}

CQorError CLuaState::PushValue(const CLuaStructFieldValueArray& value)
{
    return PushTable(value);
}

CQorError CLuaState::PushTable(const CLuaStructFieldValueArray& value)
{
    if (!CheckStack(2))
        return kOutOfMemory;
    int records = value.GetCount();
    if (RunStep(m_pState, NewTableStep, &records, 0, 1) != LUA_OK) {
        lua_pop(m_pState, 1);
        return kOutOfMemory;
    }
    const int table = lua_gettop(m_pState);
    for (int i = 0; i < value.GetCount(); ++i) {
        const CLuaStructFieldValue& field = value.GetField(i);
        CQorError pushed;
        switch (field.GetType()) {
        case CLuaStructFieldValue::TYPE_BOOL:
            pushed = PushValue(field.GetBoolValue());
            break;
        case CLuaStructFieldValue::TYPE_INT:
            pushed = PushValue(field.GetIntValue());
            break;
        case CLuaStructFieldValue::TYPE_DOUBLE:
            pushed = PushValue(field.GetDblValue());
            break;
        case CLuaStructFieldValue::TYPE_STRING:
            pushed = PushValue(field.GetStringValue());
            break;
        case CLuaStructFieldValue::TYPE_TABLE:
            pushed = PushTable(field.GetTableValue());
            break;
        default:
            continue;
        }
        if (pushed.IsFailed())
            continue;
        if (!lua_checkstack(m_pState, 4)) {
            lua_settop(m_pState, table);
            continue;
        }
        const int valueIndex = lua_gettop(m_pState);
        lua_pushvalue(m_pState, table);
        lua_pushvalue(m_pState, valueIndex);
        if (RunStep(m_pState, SetFieldStep, const_cast<char*>(field.GetName().GetString()), 2, 0) != LUA_OK)
            lua_pop(m_pState, 1);
        lua_settop(m_pState, table);
    }
    return CQorErrorOKClass();
}

// ---- popping ------------------------------------------------------------------

CQorError CLuaState::CheckTopType(int expected)
{
    const int actual = (m_pState != nullptr && lua_gettop(m_pState) > 0) ? lua_type(m_pState, -1) : LUA_TNONE;
    if (actual == expected)
        return CQorErrorOKClass();
    CString message;
    message.Format(L"Expected type '%s' but actual type is '%s'", LuaTypeName(expected), LuaTypeName(actual));
    return LUA_ERROR(LUA_ERRRUN, message);
}

CQorError CLuaState::CheckPop(int expected, bool checkType)
{
    if (m_pState == nullptr)
        return kOutOfMemory;
    if (checkType || lua_gettop(m_pState) == 0)
        return CheckTopType(expected);
    return CQorErrorOKClass();
}

namespace {
CQorError CannotConvert(int expected)
{
    CString message;
    message.Format(L"Cannot convert to '%s'", LuaTypeName(expected));
    return LUA_ERROR(LUA_ERRRUN, message);
}
}  // namespace

CQorError CLuaState::PopWith(int expected, bool checkType, const std::function<bool(lua_State*)>& take)
{
    CQorError typeError = CheckPop(expected, checkType);
    if (typeError.IsFailed())
        return typeError;
    if (!take(m_pState))
        return CannotConvert(expected);
    lua_pop(m_pState, 1);
    return CQorErrorOKClass();
}

CQorError CLuaState::PopValue(bool& value, bool checkType)
{
    return PopWith(LUA_TBOOLEAN, checkType, [&](lua_State* L) {
        value = lua_toboolean(L, -1) != 0;
        return true;
    });
}

CQorError CLuaState::PopValue(int64_t& value, bool checkType)
{
    return PopWith(LUA_TNUMBER, checkType, [&](lua_State* L) {
        int isNumber = 0;
        const lua_Integer number = lua_tointegerx(L, -1, &isNumber);
        value = isNumber ? static_cast<int64_t>(number) : value;
        return isNumber != 0;
    });
}

CQorError CLuaState::PopValue(double& value, bool checkType)
{
    return PopWith(LUA_TNUMBER, checkType, [&](lua_State* L) {
        int isNumber = 0;
        const lua_Number number = lua_tonumberx(L, -1, &isNumber);
        value = isNumber ? number : value;
        return isNumber != 0;
    });
}

CQorError CLuaState::PopValue(CStringA& value, bool checkType)
{
    return PopWith(LUA_TSTRING, checkType, [&](lua_State* L) {
        std::string text;
        if (!TextOf(L, -1, text))
            return false;
        value = CStringA(text);
        return true;
    });
}

CQorError CLuaState::PopValue(CLuaStructFieldValueArray& value)
{
    return PopTable(value, 0);
}

CQorError CLuaState::PopTable(CLuaStructFieldValueArray& value, int depth)
{
    CQorError typeError = CheckTopType(LUA_TTABLE);
    if (typeError.IsFailed())
        return typeError;
    if (!lua_checkstack(m_pState, 3))
        return kOutOfMemory;
    const int table = lua_gettop(m_pState);
    m_path.push_back(lua_topointer(m_pState, table));
    lua_pushnil(m_pState);
    while (lua_next(m_pState, table) != 0) {
        std::string name;
        if (!TextOf(m_pState, -2, name)) {
            lua_pop(m_pState, 1);
            continue;
        }
        switch (lua_type(m_pState, -1)) {
        case LUA_TBOOLEAN:
            value.AddField(CStringA(name), lua_toboolean(m_pState, -1) != 0);
            break;
        case LUA_TNUMBER:
            value.AddField(CStringA(name), static_cast<double>(lua_tonumber(m_pState, -1)));
            break;
        case LUA_TSTRING: {
            std::string text;
            TextOf(m_pState, -1, text);
            value.AddField(CStringA(name), CStringA(text));
            break;
        }
        case LUA_TTABLE:
            // A table that holds itself (or nests deeper than any record the
            // host uses) is skipped instead of followed for ever.
            if (depth < kMaxTableDepth && !IsOnPath(lua_topointer(m_pState, -1))) {
                CLuaStructFieldValueArray nested;
                lua_pushvalue(m_pState, -1);
                const CQorError result = PopTable(nested, depth + 1);
                if (result.IsSuccess())
                    value.AddField(CStringA(name), std::move(nested));
                else
                    lua_settop(m_pState, table + 2);
            }
            break;
        default:
            break;
        }
        lua_pop(m_pState, 1);
    }
    lua_pop(m_pState, 1);
    m_path.pop_back();
    return CQorErrorOKClass();
}

bool CLuaState::IsOnPath(const void* table) const
{
    for (const void* p : m_path)
        if (p == table)
            return true;
    return false;
}

// ---- saving -------------------------------------------------------------------

CQorError CLuaState::SaveLuaFunction(CSmartBuffer& buffer, bool stripDebugInformation)
{
    CQorError typeError = CheckTopType(LUA_TFUNCTION);
    if (typeError.IsFailed())
        return typeError;
    buffer.Clear();
    DumpStep step{&buffer, stripDebugInformation ? 1 : 0, 0};
    lua_pushvalue(m_pState, -1);
    if (RunStep(m_pState, DumpStepFn, &step, 1, 0) != LUA_OK) {
        lua_pop(m_pState, 1);
        return kOutOfMemory;
    }
    return step.status == 0 ? CQorError(CQorErrorOKClass()) : kOutOfMemory;
}

CQorError SaveLuaFileToBuffer(const CStringA& path, CSmartBuffer& buffer)
{
    CLuaState state;
    CQorError result = state.LoadLuaFile(path, false);
    if (result.IsSuccess())
        result = state.SaveLuaFunction(buffer, false);
    return result;
}

void CLuaState::TriggerLuaError(lua_State* state, const char* message)
{
    lua_pushstring(state, message != nullptr ? message : "");
    lua_error(state);
    std::abort();  // lua_error does not return
}

// ---- host objects ---------------------------------------------------------------

CLuaCStructBase::~CLuaCStructBase() = default;

int CLuaCStructBase::PushThisValue(lua_State* state)
{
    auto** slot = static_cast<CLuaCStructBase**>(lua_newuserdata(state, sizeof(CLuaCStructBase*)));
    *slot = this;
    luaL_setmetatable(state, GetMetatableName());
    return 1;
}

CLuaCStructBase* CLuaCStructBase::CheckThisValue(lua_State* state)
{
    auto** slot = static_cast<CLuaCStructBase**>(luaL_testudata(state, -1, GetMetatableName()));
    return slot != nullptr ? *slot : nullptr;
}

namespace {
[[noreturn]] void FieldTypeError(lua_State* L, const char* fieldName, const char* kind)
{
    char message[512];
    std::snprintf(message, sizeof message, "fieldName '%s' expects %s value", fieldName ? fieldName : "", kind);
    CLuaState::TriggerLuaError(L, message);
}
}  // namespace

int64_t CLuaCStructBase::CheckInt(lua_State* state, const char* fieldName)
{
    int isNumber = 0;
    const lua_Integer value = lua_tointegerx(state, 3, &isNumber);
    if (!isNumber)
        FieldTypeError(state, fieldName, "integer");
    return static_cast<int64_t>(value);
}

double CLuaCStructBase::CheckNumber(lua_State* state, const char* fieldName)
{
    int isNumber = 0;
    const lua_Number value = lua_tonumberx(state, 3, &isNumber);
    if (!isNumber)
        FieldTypeError(state, fieldName, "number");
    return value;
}

const char* CLuaCStructBase::CheckString(lua_State* state, const char* fieldName)
{
    // Only real strings: converting a number in place would allocate.
    if (lua_type(state, 3) != LUA_TSTRING)
        FieldTypeError(state, fieldName, "string");
    return lua_tostring(state, 3);
}
