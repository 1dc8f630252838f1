// The Lua host against the real Lua 5.3 library: loading, calling, values
// both ways, saved chunks, errors as CQorError values, host objects and the
// sandbox for scripts from outside.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/security/luastate.h"
#include "platform/winerror.h"

namespace {

std::shared_ptr<CQorErrorDescriptionLUA> LuaDescription(const CQorError& error)
{
    return std::dynamic_pointer_cast<CQorErrorDescriptionLUA>(error.GetErrorDescriptionPtr());
}

int LuaStatusOf(const CQorError& error)
{
    auto description = LuaDescription(error);
    return description ? description->GetStatus() : -1;
}

CString LuaMessageOf(const CQorError& error)
{
    auto description = LuaDescription(error);
    return description ? description->GetMessage() : CString(L"<no Lua description>");
}

}  // namespace

TEST(LuaState, ErrorDescriptionDisplayAndEquality)
{
    const CQorError error = LUA_ERROR(3, L"bad");
    EXPECT_EQ(error.GetCode(), static_cast<LONG>(0xA0C80214u));
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(CString(LuaDescription(error)->GetDisplay()), CString(L"LUA_ERRSYNTAX ('bad')"));
    EXPECT_TRUE(error == LUA_ERROR(3, L"bad"));
    EXPECT_FALSE(error == LUA_ERROR(3, L"Bad"));
    EXPECT_FALSE(error == LUA_ERROR(2, L"bad"));
    EXPECT_TRUE(LUA_ERROR(0, L"").IsSuccess());
    EXPECT_STREQ(GetLuaStatusName(7), L"LUA_ERRFILE");
    EXPECT_STREQ(LuaTypeName(8), L"LUA_TTHREAD");
    EXPECT_STREQ(LuaTypeName(-1), L"");
}

TEST(LuaState, ScriptRunsAndFunctionIsCalled)
{
    CLuaState lua;
    ASSERT_TRUE(lua.LoadLuaScript("function add(a, b) return a + b end", "adder", true).IsSuccess());
    ASSERT_TRUE(lua.LoadLuaFunction("add").IsSuccess());
    ASSERT_TRUE(lua.PushValue(int64_t{40}).IsSuccess());
    ASSERT_TRUE(lua.PushValue(2.5).IsSuccess());
    ASSERT_TRUE(lua.ExecuteLuaFunction(2, 1).IsSuccess());
    double sum = 0;
    ASSERT_TRUE(lua.PopValue(sum, true).IsSuccess());
    EXPECT_DOUBLE_EQ(sum, 42.5);
    EXPECT_EQ(lua.GetTopIndex(), 0);
}

TEST(LuaState, SyntaxAndRuntimeErrors)
{
    CLuaState lua;
    const CQorError syntax = lua.LoadLuaScript("x = = 1", "broken", false);
    EXPECT_EQ(LuaStatusOf(syntax), 3);
    EXPECT_EQ(LuaDescription(syntax)->GetDisplay().Left(13), CString(L"LUA_ERRSYNTAX"));
    EXPECT_NE(LuaMessageOf(syntax).Find(L"broken"), -1);

    const CQorError runtime = lua.LoadLuaScript("error('boom', 0)", "thrower", true);
    EXPECT_EQ(LuaStatusOf(runtime), 2);
    EXPECT_EQ(LuaMessageOf(runtime), CString(L"boom"));
    // A non-string error value has no text.
    EXPECT_EQ(LuaMessageOf(lua.LoadLuaScript("error({})", "t", true)), CString(L""));
    EXPECT_EQ(LuaMessageOf(lua.LoadLuaScript("error(12)", "t", true)), CString(L"12"));

    const CQorError missing = lua.LoadLuaFile("/nonexistent/script.lua", false);
    EXPECT_EQ(LuaStatusOf(missing), 7);
    // Calling without a function on the stack is refused, not undefined.
    lua.EmptyStack();
    EXPECT_EQ(lua.ExecuteLuaFunction(0, 0), CQorError(E_INVALIDARG));
}

TEST(LuaState, GlobalsAndFunctionsByName)
{
    CLuaState lua;
    ASSERT_TRUE(lua.LoadLuaScript("number = 5", "g", true).IsSuccess());
    const CQorError notFunction = lua.LoadLuaFunction("number");
    EXPECT_EQ(LuaStatusOf(notFunction), 3);
    EXPECT_EQ(LuaMessageOf(notFunction), CString(L"Function 'number' not defined in script"));
    lua.EmptyStack();
    const CQorError undefined = lua.LoadLuaGlobal("nothing");
    EXPECT_EQ(LuaMessageOf(undefined), CString(L"Global symbol 'nothing' not defined in script"));
    lua.EmptyStack();
    ASSERT_TRUE(lua.LoadLuaGlobal("number").IsSuccess());
    int64_t value = 0;
    ASSERT_TRUE(lua.PopValue(value, true).IsSuccess());
    EXPECT_EQ(value, 5);
}

TEST(LuaState, PoppingWithAndWithoutTypeCheck)
{
    CLuaState lua;
    double number = 0;
    ASSERT_TRUE(lua.PushValue("12").IsSuccess());
    const CQorError typed = lua.PopValue(number, true);
    EXPECT_EQ(LuaMessageOf(typed), CString(L"Expected type 'LUA_TNUMBER' but actual type is 'LUA_TSTRING'"));
    EXPECT_EQ(lua.GetTopIndex(), 1);  // the value stays
    ASSERT_TRUE(lua.PopValue(number, false).IsSuccess());
    EXPECT_DOUBLE_EQ(number, 12.0);

    ASSERT_TRUE(lua.PushValue("abc").IsSuccess());
    EXPECT_EQ(LuaMessageOf(lua.PopValue(number, false)), CString(L"Cannot convert to 'LUA_TNUMBER'"));
    EXPECT_EQ(lua.GetTopIndex(), 1);
    lua.EmptyStack();

    struct {
        const char* script;
        const char* text;
    } const texts[] = {{"return 7", "7"}, {"return 2.5", "2.5"}, {"return 3.0", "3.0"}, {"return 'a\\0b'", "a"}};
    for (const auto& row : texts) {
        ASSERT_TRUE(lua.LoadLuaScript(row.script, "v", false).IsSuccess());
        ASSERT_TRUE(lua.ExecuteLuaFunction(0, 1).IsSuccess());
        CStringA text;
        ASSERT_TRUE(lua.PopValue(text, false).IsSuccess()) << row.script;
        EXPECT_STREQ(text.GetString(), row.text) << row.script;
    }
    bool flag = false;
    ASSERT_TRUE(lua.PushValue(int64_t{0}).IsSuccess());
    ASSERT_TRUE(lua.PopValue(flag, false).IsSuccess());
    EXPECT_TRUE(flag);  // 0 is true in Lua
    // Popping from an empty stack is an error, not a fault.
    EXPECT_TRUE(lua.PopValue(flag, false).IsFailed());
}

TEST(LuaState, TableIsReadWithNestedTablesAndSkippedFunctions)
{
    CLuaState lua;
    ASSERT_TRUE(lua.LoadLuaScript("return { a = 1, b = 'x', c = { d = true }, f = print }", "t", false).IsSuccess());
    ASSERT_TRUE(lua.ExecuteLuaFunction(0, 1).IsSuccess());
    CLuaStructFieldValueArray fields;
    ASSERT_TRUE(lua.PopValue(fields).IsSuccess());
    EXPECT_EQ(lua.GetTopIndex(), 0);
    ASSERT_EQ(fields.GetCount(), 3);
    bool seenA = false, seenB = false, seenC = false;
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CLuaStructFieldValue& field = fields.GetField(i);
        if (field.GetName() == "a") {
            seenA = true;
            EXPECT_EQ(field.GetType(), CLuaStructFieldValue::TYPE_DOUBLE);
            EXPECT_DOUBLE_EQ(field.GetDblValue(), 1.0);
        } else if (field.GetName() == "b") {
            seenB = true;
            EXPECT_STREQ(field.GetStringValue().GetString(), "x");
            EXPECT_EQ(field.GetIntValue(), 0);  // wrong type gives the empty value
        } else if (field.GetName() == "c") {
            seenC = true;
            ASSERT_EQ(field.GetTableValue().GetCount(), 1);
            EXPECT_TRUE(field.GetTableValue().GetField(0).GetBoolValue());
        }
    }
    EXPECT_TRUE(seenA && seenB && seenC);

    // A table that holds itself is read once, not for ever.
    ASSERT_TRUE(lua.LoadLuaScript("local t = { n = 1 }; t.self = t; return t", "cycle", false).IsSuccess());
    ASSERT_TRUE(lua.ExecuteLuaFunction(0, 1).IsSuccess());
    CLuaStructFieldValueArray cyclic;
    ASSERT_TRUE(lua.PopValue(cyclic).IsSuccess());
    EXPECT_EQ(cyclic.GetCount(), 1);

    ASSERT_TRUE(lua.PushValue(true).IsSuccess());
    CLuaStructFieldValueArray none;
    EXPECT_EQ(LuaMessageOf(lua.PopValue(none)), CString(L"Expected type 'LUA_TTABLE' but actual type is 'LUA_TBOOLEAN'"));
}

TEST(LuaState, TableRoundTrip)
{
    CLuaStructFieldValueArray inner;
    inner.AddField("deep", "yes");
    CLuaStructFieldValueArray fields;
    fields.AddField("flag", true);
    fields.AddField("count", 7);
    fields.AddField("ratio", 0.25);
    fields.AddField("name", CStringA("agent"));
    fields.AddField("inner", std::move(inner));

    CLuaState lua;
    ASSERT_TRUE(lua.PushValue(fields).IsSuccess());
    ASSERT_EQ(lua.GetTopIndex(), 1);
    CLuaStructFieldValueArray back;
    ASSERT_TRUE(lua.PopValue(back).IsSuccess());
    ASSERT_EQ(back.GetCount(), 5);
    for (int i = 0; i < back.GetCount(); ++i) {
        const CLuaStructFieldValue& field = back.GetField(i);
        if (field.GetName() == "flag")
            EXPECT_TRUE(field.GetBoolValue());
        else if (field.GetName() == "count")
            EXPECT_DOUBLE_EQ(field.GetDblValue(), 7.0);  // integers come back as numbers
        else if (field.GetName() == "ratio")
            EXPECT_DOUBLE_EQ(field.GetDblValue(), 0.25);
        else if (field.GetName() == "name")
            EXPECT_STREQ(field.GetStringValue().GetString(), "agent");
        else if (field.GetName() == "inner")
            EXPECT_STREQ(field.GetTableValue().GetField(0).GetStringValue().GetString(), "yes");
        else
            ADD_FAILURE() << field.GetName().GetString();
    }
}

TEST(LuaState, StackDiscard)
{
    CLuaState lua;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(lua.PushValue(int64_t{i}).IsSuccess());
    EXPECT_EQ(lua.DiscardStackElements(-1), CQorError(E_INVALIDARG));
    EXPECT_TRUE(lua.DiscardStackElements(1).IsSuccess());
    EXPECT_EQ(lua.GetTopIndex(), 2);
    EXPECT_TRUE(lua.DiscardStackElements(10).IsSuccess());
    EXPECT_EQ(lua.GetTopIndex(), 0);
    EXPECT_TRUE(lua.CheckStack(10));
}

TEST(LuaState, SavedFunctionLoadsAgainAsBinaryOnly)
{
    CLuaState lua;
    ASSERT_TRUE(lua.LoadLuaScript("return 6 * 7", "answer", false).IsSuccess());
    CSmartBuffer chunk;
    ASSERT_TRUE(lua.SaveLuaFunction(chunk, true).IsSuccess());
    ASSERT_GT(chunk.GetUsedSize(), 4);
    EXPECT_EQ(chunk.GetAt(0)[0], 0x1B);  // Lua's binary signature

    CLuaState other;
    ASSERT_TRUE(other.LoadLuaBinary(chunk.GetAt(0), static_cast<size_t>(chunk.GetUsedSize()), "answer", false)
                    .IsSuccess());
    ASSERT_TRUE(other.ExecuteLuaFunction(0, 1).IsSuccess());
    int64_t answer = 0;
    ASSERT_TRUE(other.PopValue(answer, true).IsSuccess());
    EXPECT_EQ(answer, 42);

    const char text[] = "return 1";
    const CQorError refused = other.LoadLuaBinary(reinterpret_cast<const BYTE*>(text), sizeof text - 1, "t", false);
    EXPECT_EQ(LuaStatusOf(refused), 3);

    lua.EmptyStack();
    ASSERT_TRUE(lua.PushValue(1.0).IsSuccess());
    EXPECT_EQ(LuaMessageOf(lua.SaveLuaFunction(chunk, false)),
              CString(L"Expected type 'LUA_TFUNCTION' but actual type is 'LUA_TNUMBER'"));
}

TEST(LuaState, FileIsSavedToBuffer)
{
    char path[] = "/tmp/qor_lua_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    { std::ofstream(path) << "result = 'from file'\n"; }
    CSmartBuffer chunk;
    ASSERT_TRUE(SaveLuaFileToBuffer(path, chunk).IsSuccess());
    CLuaState lua;
    ASSERT_TRUE(lua.LoadLuaBinary(chunk.GetAt(0), static_cast<size_t>(chunk.GetUsedSize()), "f", true).IsSuccess());
    ASSERT_TRUE(lua.LoadLuaGlobal("result").IsSuccess());
    CStringA result;
    ASSERT_TRUE(lua.PopValue(result, true).IsSuccess());
    EXPECT_STREQ(result.GetString(), "from file");
    ::unlink(path);
    EXPECT_EQ(LuaStatusOf(SaveLuaFileToBuffer(path, chunk)), 7);
}

namespace {

// A host record with an integer field "x" and a string field "name".
class CTestRecord : public CLuaCStructBase
{
public:
    int64_t x = 0;
    CStringA name;

    CQorError RegisterMetatable(CLuaState& state) override
    {
        lua_State* L = state;
        if (luaL_newmetatable(L, GetMetatableName())) {
            lua_pushcfunction(L, &CTestRecord::NewIndex);
            lua_setfield(L, -2, "__newindex");
        }
        lua_pop(L, 1);
        return CQorErrorOKClass();
    }
    const char* GetMetatableName() const override { return "QorTestRecord"; }
    int OnIndex(lua_State*) override { return 0; }
    int OnNewIndex(lua_State* L) override
    {
        const char* key = lua_tostring(L, 2);
        if (key != nullptr && std::strcmp(key, "x") == 0) {
            x = CheckInt(L, "x");
        } else {
            const char* text = CheckString(L, key != nullptr ? key : "");
            name = text;
        }
        return 0;
    }
    int OnToString(lua_State*) override { return 0; }

private:
    static int NewIndex(lua_State* L)
    {
        auto** slot = static_cast<CLuaCStructBase**>(luaL_checkudata(L, 1, "QorTestRecord"));
        return (*slot)->OnNewIndex(L);
    }
};

}  // namespace

TEST(LuaState, HostObjectFieldsAreChecked)
{
    CLuaState lua;
    CTestRecord record;
    ASSERT_TRUE(record.RegisterMetatable(lua).IsSuccess());
    ASSERT_EQ(record.PushThisValue(lua), 1);
    EXPECT_EQ(record.CheckThisValue(lua), &record);
    lua_setglobal(lua, "rec");
    ASSERT_TRUE(lua.PushValue(1.0).IsSuccess());
    EXPECT_EQ(record.CheckThisValue(lua), nullptr);
    lua.EmptyStack();

    ASSERT_TRUE(lua.LoadLuaScript("rec.x = 12; rec.name = 'n'", "set", true).IsSuccess());
    EXPECT_EQ(record.x, 12);
    EXPECT_STREQ(record.name.GetString(), "n");

    struct {
        const char* script;
        const wchar_t* message;
    } const wrong[] = {
        {"rec.x = 'twelve'", L"fieldName 'x' expects integer value"},
        {"rec.x = 1.5", L"fieldName 'x' expects integer value"},
        {"rec['%d%s'] = {}", L"fieldName '%d%s' expects string value"},
    };
    for (const auto& row : wrong) {
        const CQorError error = lua.LoadLuaScript(row.script, "set", true);
        EXPECT_EQ(LuaStatusOf(error), 2) << row.script;
        EXPECT_EQ(LuaMessageOf(error), CString(row.message)) << row.script;
    }
    EXPECT_EQ(record.x, 12);
}

TEST(LuaState, TriggeredErrorIsTakenLiterally)
{
    CLuaState lua;
    lua_register(lua, "fail", [](lua_State* L) -> int { CLuaState::TriggerLuaError(L, "100% %s literal"); });
    const CQorError error = lua.LoadLuaScript("fail()", "f", true);
    EXPECT_EQ(LuaMessageOf(error), CString(L"100% %s literal"));
}

TEST(LuaState, SandboxHasNoSystemAccessAndTextChunksOnly)
{
    CLuaState lua{CLuaSandbox{}};
    EXPECT_TRUE(lua.IsSandboxed());
    for (const char* name : {"os", "io", "package", "debug", "require", "dofile", "loadfile"}) {
        lua.EmptyStack();
        EXPECT_TRUE(lua.LoadLuaGlobal(name).IsFailed()) << name;
    }
    lua.EmptyStack();
    ASSERT_TRUE(lua.LoadLuaScript("s = string.upper('ok'); n = math.floor(2.5); t = table.concat({1,2}, ',')",
                                  "libs", true)
                    .IsSuccess());
    // load stays, but only for text.
    ASSERT_TRUE(lua.LoadLuaScript("f = load('return 5'); v = f()", "load", true).IsSuccess());
    ASSERT_TRUE(lua.LoadLuaScript("local b = string.dump(function() return 1 end); "
                                  "bad, msg = load(b, 'x', 'b')",
                                  "binary", true)
                    .IsSuccess());
    EXPECT_TRUE(lua.LoadLuaGlobal("bad").IsFailed());
    lua.EmptyStack();
    ASSERT_TRUE(lua.LoadLuaGlobal("msg").IsSuccess());
    CStringA msg;
    ASSERT_TRUE(lua.PopValue(msg, true).IsSuccess());
    EXPECT_NE(msg.Find("binary"), -1) << msg.GetString();
    ASSERT_TRUE(lua.LoadLuaGlobal("v").IsSuccess());
    int64_t v = 0;
    ASSERT_TRUE(lua.PopValue(v, true).IsSuccess());
    EXPECT_EQ(v, 5);

    CLuaState trusted;
    ASSERT_TRUE(trusted.LoadLuaScript("return 1", "c", false).IsSuccess());
    CSmartBuffer chunk;
    ASSERT_TRUE(trusted.SaveLuaFunction(chunk, false).IsSuccess());
    EXPECT_TRUE(lua.LoadLuaBinary(chunk.GetAt(0), static_cast<size_t>(chunk.GetUsedSize()), "c", true).IsFailed());
    // A text script that starts like a chunk is refused as well.
    const CStringA disguised(std::string(reinterpret_cast<const char*>(chunk.GetAt(0)),
                                         static_cast<size_t>(chunk.GetUsedSize())));
    EXPECT_EQ(LuaStatusOf(lua.LoadLuaScript(disguised, "c", true)), 3);
}

TEST(LuaState, WrappedSandboxStaysSandboxed)
{
    CLuaState lua{CLuaSandbox{}};
    CLuaState wrapped(static_cast<lua_State*>(lua));
    EXPECT_TRUE(wrapped.IsSandboxed());
    CLuaState trusted;
    EXPECT_FALSE(CLuaState(static_cast<lua_State*>(trusted)).IsSandboxed());
}

TEST(LuaState, SandboxLimitsEndRunawayScripts)
{
    CLuaSandbox limits;
    limits.instructionLimit = 200000;
    limits.memoryLimit = 2 * 1024 * 1024;
    CLuaState lua{limits};
    const CQorError loop = lua.LoadLuaScript("while true do end", "loop", true);
    EXPECT_EQ(LuaStatusOf(loop), 2);
    EXPECT_NE(LuaMessageOf(loop).Find(L"instruction limit"), -1);
    // Catching the error inside the script does not buy more time.
    const CQorError caught = lua.LoadLuaScript("pcall(function() while true do end end) while true do end", "c", true);
    EXPECT_NE(LuaMessageOf(caught).Find(L"instruction limit"), -1);

    const CQorError memory = lua.LoadLuaScript("local t = {} for i = 1, 1e7 do t[i] = string.rep('x', 64) .. i end",
                                               "mem", true);
    EXPECT_TRUE(memory.IsFailed());
    EXPECT_TRUE(LuaStatusOf(memory) == 4 || LuaMessageOf(memory).Find(L"instruction limit") != -1);
    // The state is still usable afterwards.
    EXPECT_TRUE(lua.LoadLuaScript("x = 1", "after", true).IsSuccess());

    CLuaSandbox memoryOnly;
    memoryOnly.instructionLimit = 0;
    memoryOnly.memoryLimit = 1024 * 1024;
    CLuaState small{memoryOnly};
    const CQorError big = small.LoadLuaScript("local s = string.rep('x', 4 * 1024 * 1024)", "big", true);
    EXPECT_TRUE(big.IsFailed());
    EXPECT_NE(LuaMessageOf(big).Find(L"memory"), -1) << CStringA(LuaMessageOf(big)).GetString();
    EXPECT_EQ(LuaStatusOf(small.LoadLuaScript("local t = {} for i = 1, 1e6 do t[i] = {} end", "tables", true)), 4);
}
