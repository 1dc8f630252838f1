#include "baselib/runtime/qorerror.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "baselib/runtime/qorerrorold.h"
#include "baselib/sysinfo/utils.h"
#include "platform/winerror.h"

namespace {

std::string Hex(LONG code)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(code));
    return buf;
}

// The fold, the success rule, the Win32 queries and the display text of one
// value, side by side for every kind of code the system meets.
struct CodeCase {
    const char* what;
    CQorError error;
    DWORD code;
    bool failed;
    bool win32;
    DWORD scode;
    const wchar_t* display;
};

class QorErrorCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(QorErrorCodes, FoldSuccessAndDisplay)
{
    const CodeCase& c = GetParam();
    EXPECT_EQ(Hex(c.error.GetCode()), Hex(static_cast<LONG>(c.code)));
    EXPECT_EQ(static_cast<LONG>(c.error), static_cast<LONG>(c.code));
    EXPECT_EQ(c.error.IsFailed(), c.failed);
    EXPECT_EQ(c.error.IsSuccess(), !c.failed);
    EXPECT_EQ(c.error.IsWin32(), c.win32);
    EXPECT_EQ(c.error.GetSCode(), c.scode);
    EXPECT_EQ(std::wstring(c.error.GetDisplayName().GetString()), std::wstring(c.display));
}

const CodeCase kCodeCases[] = {
    {"nothing", CQorError(), 0, false, false, 0, L"hErr:0 = The operation completed successfully."},
    {"ok tag", CQorError(CQorErrorOKClass()), 0, false, false, 0, L"hErr:0 = The operation completed successfully."},
    {"S_FALSE is Win32 error 1", CQorError(S_FALSE), 0x80070001u, true, true, 1,
     L"hErr:80070001, scode:1 = Incorrect function."},
    {"1L", CQorError(1L), 0x80070001u, true, true, 1, L"hErr:80070001, scode:1 = Incorrect function."},
    {"0UL", CQorError(0UL), 0, false, false, 0, L"hErr:0 = The operation completed successfully."},
    {"2UL", CQorError(2UL), 0x80070002u, true, true, 2,
     L"hErr:80070002, scode:2 = The system cannot find the file specified."},
    {"GetLastError number", CQorError(ERROR_ACCESS_DENIED), 0x80070005u, true, true, 5,
     L"hErr:80070005, scode:5 = Access is denied."},
    {"positive without facility keeps low 16 bits", CQorError(static_cast<LONG>(0x60000005)), 0x80070005u, true,
     true, 5, L"hErr:80070005, scode:5 = Access is denied."},
    {"Win32 number above 0xFFFF", CQorError(static_cast<DWORD>(0x00012345)), 0x00012345u, false, false, 0xFFFF,
     L"hErr:12345 = "},
    {"already an HRESULT", CQorError(0x80070002L), 0x80070002u, true, true, 2,
     L"hErr:80070002, scode:2 = The system cannot find the file specified."},
    {"E_FAIL stays", CQorError(0x80004005L), 0x80004005u, true, false, 0xFFFF, L"hErr:80004005 = Unspecified error"},
    {"E_FAIL as DWORD", CQorError(0x80004005UL), 0x80004005u, true, false, 0xFFFF,
     L"hErr:80004005 = Unspecified error"},
    {"E_UNEXPECTED", CQorError(E_UNEXPECTED), 0x8000FFFFu, true, false, 0xFFFF, L"hErr:8000ffff = Catastrophic failure"},
    {"facility 7 without failure bit", CQorError(static_cast<LONG>(0x00070005)), 0x00070005u, false, true, 5,
     L"hErr:70005, scode:5 = Access is denied."},
    {"negative stays", CQorError(-1), 0xFFFFFFFFu, true, false, 0xFFFF, L"hErr:ffffffff = "},
    {"AVIFile first", CQorError(static_cast<DWORD>(0x80044065)), 0x80044065u, true, false, 0xFFFF,
     L"AVIERR_UNSUPPORTED"},
    {"AVIFile last", CQorError(static_cast<DWORD>(0x800440C7)), 0x800440C7u, true, false, 0xFFFF, L"AVIERR_ERROR"},
    {"AVIFile gap", CQorError(static_cast<DWORD>(0x80044076)), 0x80044076u, true, false, 0xFFFF, L"hErr:80044076 = "},
    {"own named", CQorError(EC_Serialize), 0xA0C80204u, true, false, 0xFFFF, L"EC_Serialize"},
    {"own named REST", CQorError(EC_REST), 0xA0C80215u, true, false, 0xFFFF, L"EC_REST"},
    {"own unnamed", CQorError(static_cast<DWORD>(0xA0C80207)), 0xA0C80207u, true, false, 0xFFFF, L"hErr:a0c80207 = "},
    {"own text code without text", CQorError(EC_String), 0xA0C80212u, true, false, 0xFFFF, L"hErr:a0c80212 = "},
    {"legacy OK is success", CQorError(OK), 0xA0C805E8u, false, false, 0xFFFF, L"OK"},
    {"legacy OK by number", CQorError(static_cast<DWORD>(0xA0C805E8)), 0xA0C805E8u, false, false, 0xFFFF, L"OK"},
    {"legacy HTTPRequest_OK fails", CQorError(HTTPRequest_OK), 0xA0C807C6u, true, false, 0xFFFF, L"HTTPRequest_OK"},
    {"legacy sentinel", CQorError(QorErr_NOT_QorError), 0xA0C809D0u, true, false, 0xFFFF, L"QorErr_NOT_QorError"},
    {"legacy gap shows nothing", CQorError(static_cast<QorError>(26)), 0xA0C80602u, true, false, 0xFFFF, L""},
    {"positive facility 200 goes to the legacy table", CQorError(static_cast<LONG>(0x00C80001)), 0x00C80001u, false,
     false, 0xFFFF, L""},
};

INSTANTIATE_TEST_SUITE_P(Table, QorErrorCodes, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST(QorError, FoldRule)
{
    struct {
        DWORD in;
        DWORD out;
    } const cases[] = {
        {0, 0},
        {1, 0x80070001},
        {0xFFFF, 0x8007FFFF},
        {0x60000005, 0x80070005},  // no facility bits, positive
        {0x6000FFFF, 0x8007FFFF},
        {0x60000000, 0x80070000},  // low bits 0 still fold: positive
        {0x00010000, 0x00010000},  // a facility bit
        {0x00070005, 0x00070005},
        {0x80000005, 0x80000005},  // failure bit
        {0xA0C805E8, 0xA0C805E8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(CQorError::FoldWin32(static_cast<LONG>(c.in))), Hex(static_cast<LONG>(c.out))) << Hex(c.in);
        EXPECT_EQ(Hex(CQorError(c.in).GetCode()), Hex(static_cast<LONG>(c.out)));
    }
}

TEST(QorError, TextDescriptionDecidesSuccess)
{
    CQorError empty(L"");
    EXPECT_EQ(empty.GetCode(), EC_String);
    EXPECT_TRUE(empty.IsSuccess());
    EXPECT_FALSE(empty.IsFailed());
    EXPECT_TRUE(empty.GetDisplayName().IsEmpty());

    CQorError text(CString(L"the server refused"));
    EXPECT_EQ(text.GetCode(), EC_String);
    EXPECT_TRUE(text.IsFailed());
    EXPECT_EQ(text.GetDisplayName(), L"the server refused");

    // A description alone decides, even on a code that would be success.
    CQorError wrapped(EC_String, std::make_shared<CQorErrorDescriptionString>(L""));
    EXPECT_TRUE(wrapped.IsSuccess());
}

TEST(QorError, StdExceptionIsAlwaysFailed)
{
    CQorError e{std::runtime_error("disk gone")};
    EXPECT_EQ(e.GetCode(), EC_StdException);
    EXPECT_TRUE(e.IsFailed());
    EXPECT_EQ(e.GetDisplayName(), L"std::exception 'disk gone'");

    CQorError empty{std::runtime_error("")};
    EXPECT_TRUE(empty.IsFailed());
    EXPECT_EQ(empty.GetDisplayName(), L"std::exception ''");

    // what() is narrow text in the ANSI code page (Windows-1252 by default).
    CQorError ansi{std::runtime_error("caf\xE9")};
    EXPECT_EQ(ansi.GetDisplayName(), L"std::exception 'caf\u00e9'");

    // Only the message survives, even of a derived exception.
    CQorError derived{std::out_of_range("index 7")};
    EXPECT_EQ(derived, CQorError(std::runtime_error("index 7")));
    EXPECT_NE(derived, CQorError(std::runtime_error("index 8")));
}

TEST(QorError, Equality)
{
    struct {
        const char* what;
        CQorError a;
        CQorError b;
        bool equal;
    } const cases[] = {
        {"same code", CQorError(2UL), CQorError(ERROR_FILE_NOT_FOUND), true},
        {"different code", CQorError(2UL), CQorError(3UL), false},
        {"same text", CQorError(L"x"), CQorError(CString(L"x")), true},
        {"different text", CQorError(L"x"), CQorError(L"y"), false},
        {"case matters", CQorError(L"x"), CQorError(L"X"), false},
        {"text against bare code", CQorError(L"x"), CQorError(EC_String), false},
        {"bare code against text", CQorError(EC_String), CQorError(L"x"), false},
        {"kinds differ", CQorError(EC_String, std::make_shared<CQorErrorDescriptionString>(L"e")),
         CQorError(EC_String, std::make_shared<CQorErrorDescriptionStd>(std::runtime_error("e"))), false},
        {"kinds differ reversed", CQorError(EC_String, std::make_shared<CQorErrorDescriptionStd>(std::runtime_error("e"))),
         CQorError(EC_String, std::make_shared<CQorErrorDescriptionString>(L"e")), false},
        {"same text, different code", CQorError(EC_String, std::make_shared<CQorErrorDescriptionString>(L"e")),
         CQorError(EC_REST, std::make_shared<CQorErrorDescriptionString>(L"e")), false},
        {"legacy against Win32 of the same number", CQorError(Err_Timeout), CQorError(5UL), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
    }
}

TEST(QorError, NumberComparisonsFoldAndIgnoreDescription)
{
    CQorError text(L"some failure");
    EXPECT_TRUE(text == EC_String);
    EXPECT_FALSE(text != EC_String);
    EXPECT_TRUE(text == static_cast<LONG>(0xA0C80212));
    EXPECT_TRUE(text == static_cast<DWORD>(0xA0C80212));

    CQorError notFound(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(notFound == 2);
    EXPECT_TRUE(notFound == 2UL);
    EXPECT_TRUE(notFound == ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(notFound == 0x80070002L);
    EXPECT_TRUE(notFound == static_cast<LONG>(0x80070002));
    EXPECT_TRUE(notFound != 3);
    EXPECT_TRUE(CQorError() == 0);
    EXPECT_TRUE(CQorError(E_FAIL) == E_FAIL);

    // A legacy value compares as its code, not as the small number it is.
    CQorError timeout(Err_Timeout);
    EXPECT_TRUE(timeout == Err_Timeout);
    EXPECT_FALSE(timeout == 5);
    EXPECT_TRUE(timeout != Err_Memory);

    // switch on the code with the own enumerators works on this 64-bit host.
    int branch = 0;
    switch (static_cast<LONG>(text)) {
    case EC_String: branch = 1; break;
    default: branch = 2; break;
    }
    EXPECT_EQ(branch, 1);
}

TEST(QorError, CopySharesMoveHandsOver)
{
    CQorError text(L"");
    auto desc = text.GetErrorDescriptionPtr();
    ASSERT_TRUE(desc);
    const long before = desc.use_count();

    CQorError copy = text;
    EXPECT_EQ(copy.GetErrorDescriptionPtr().get(), desc.get());
    EXPECT_EQ(desc.use_count(), before + 1);

    CQorError moved = std::move(copy);
    EXPECT_EQ(moved.GetErrorDescriptionPtr().get(), desc.get());
    // The source keeps its code, loses its description, and is then judged
    // by the code alone: failed, though the text was empty.
    EXPECT_EQ(copy.GetCode(), EC_String);  // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(copy.GetErrorDescriptionPtr());
    EXPECT_TRUE(copy.IsFailed());
    EXPECT_TRUE(moved.IsSuccess());

    CQorError assigned(3UL);
    assigned = moved;
    EXPECT_EQ(assigned.GetCode(), EC_String);
    EXPECT_EQ(desc.use_count(), before + 2);
    assigned = CQorErrorOKClass();
    EXPECT_EQ(assigned.GetCode(), 0);
    EXPECT_FALSE(assigned.GetErrorDescriptionPtr());
    EXPECT_EQ(desc.use_count(), before + 1);

    CQorError moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned.GetErrorDescriptionPtr().get(), desc.get());
    EXPECT_FALSE(moved.GetErrorDescriptionPtr());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.GetCode(), EC_String);
}

TEST(QorError, CodeAndDescriptionConstructors)
{
    auto d = std::make_shared<CQorErrorDescriptionString>(L"database down");
    std::shared_ptr<CQorErrorDescription> shared = d;
    CQorError byCopy(EC_DATABASE, shared);
    EXPECT_EQ(byCopy.GetCode(), EC_DATABASE);
    EXPECT_EQ(shared.get(), d.get());
    EXPECT_EQ(byCopy.GetDisplayName(), L"database down");

    std::shared_ptr<CQorErrorDescription> handed = d;
    CQorError byMove(EC_DATABASE, std::move(handed));
    EXPECT_FALSE(handed);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(byMove, byCopy);
}

// What the system's functions look like: success from the tag, numbers and
// texts turned into errors by the return statement.
CQorError ReturnsOk() { return CQorErrorOKClass(); }
CQorError ReturnsWin32() { return ERROR_ACCESS_DENIED; }
CQorError ReturnsHResult() { return E_INVALIDARG; }
CQorError ReturnsText() { return L"no route"; }
CQorError ReturnsOwn() { return EC_NotInit; }

TEST(QorError, ImplicitReturns)
{
    EXPECT_TRUE(ReturnsOk().IsSuccess());
    EXPECT_EQ(ReturnsWin32(), E_ACCESSDENIED);
    EXPECT_EQ(ReturnsHResult().GetSCode(), 87u);
    EXPECT_EQ(ReturnsText().GetDisplayName(), L"no route");
    EXPECT_EQ(ReturnsOwn().GetDisplayName(), L"EC_NotInit");
}

TEST(QorError, SharedDescriptionAcrossThreads)
{
    const CQorError original(L"shared text");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([original] {
            for (int i = 0; i < 10000; ++i) {
                CQorError copy = original;
                CQorError moved = std::move(copy);
                if (moved.GetDisplayName() != L"shared text")
                    ADD_FAILURE();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(original.GetErrorDescriptionPtr().use_count(), 2);  // the original and this temporary
}

TEST(OSErrorString, FacilityRules)
{
    struct {
        DWORD code;
        const wchar_t* text;
    } const cases[] = {
        {0, L"The operation completed successfully."},
        {2, L"The system cannot find the file specified."},
        {0x80070002, L"The system cannot find the file specified."},
        {0x00070005, L"Access is denied."},
        {0x80080005, L"Access is denied."},  // facility 8: low 16 bits too
        {0x80040005, L""},                   // other facilities: the whole code
        {0x80004005, L"Unspecified error"},
        {0xA0C80207, L""},
        {0x0000FFFF, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(CUtils::GetOSErrorString(c.code).GetString()), std::wstring(c.text)) << Hex(c.code);
}

}  // namespace
