#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/collections.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/object.h"
#include "platform/uiservice.h"

namespace {

class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
public:
    virtual const char* Sound() const = 0;
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    DECLARE_DYNCREATE(CDog)
public:
    const char* Sound() const override { return "woof"; }
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CPuppy : public CDog {
    DECLARE_SERIAL(CPuppy)
};
IMPLEMENT_SERIAL(CPuppy, CDog, 2)

}  // namespace

TEST(RuntimeClass, KindsFollowTheBaseChain)
{
    CPuppy puppy;
    CDog dog;
    EXPECT_STREQ(puppy.GetRuntimeClass()->m_lpszClassName, "CPuppy");
    EXPECT_EQ(puppy.GetRuntimeClass()->m_nObjectSize, static_cast<int>(sizeof(CPuppy)));
    EXPECT_EQ(puppy.GetRuntimeClass()->m_wSchema, 2u);
    EXPECT_TRUE(puppy.IsKindOf(RUNTIME_CLASS(CPuppy)));
    EXPECT_TRUE(puppy.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_TRUE(puppy.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(puppy.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(dog.IsKindOf(RUNTIME_CLASS(CPuppy)));
    EXPECT_FALSE(dog.IsKindOf(RUNTIME_CLASS(CFile)));
    EXPECT_TRUE(puppy.IsSerializable());
    EXPECT_FALSE(dog.IsSerializable());
    EXPECT_EQ(CDog::GetThisClass(), RUNTIME_CLASS(CDog));

    CObject* asObject = &puppy;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, asObject), &puppy);
    CObject* dogObject = &dog;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CPuppy, dogObject), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CPuppy, static_cast<CObject*>(nullptr)), nullptr);
}

TEST(RuntimeClass, CreateObjectByName)
{
    CObject* p = CRuntimeClass::CreateObject("CPuppy");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CPuppy)));
    EXPECT_STREQ(static_cast<CDog*>(p)->Sound(), "woof");
    delete p;

    p = CRuntimeClass::CreateObject(L"CDog");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CDog));
    delete p;

    // A class without a creator, an unknown name and a name in another case.
    EXPECT_EQ(CRuntimeClass::CreateObject("CAnimal"), nullptr);
    EXPECT_NE(CRuntimeClass::FromName("CAnimal"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("cdog"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);
}

TEST(RuntimeClass, ClassesOfTheLibraryAreFoundFromOutside)
{
    // Registered by the platform library's own static initialisation.
    CObject* p = CRuntimeClass::CreateObject("CStringArray");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CStringArray));
    delete p;
    EXPECT_EQ(CRuntimeClass::FromName("CFileException"), RUNTIME_CLASS(CFileException));
    EXPECT_TRUE(RUNTIME_CLASS(CStdioFile)->IsDerivedFrom(RUNTIME_CLASS(CFile)));
}

TEST(Exceptions, FileExceptionMessagesFollowTheCause)
{
    struct Case {
        int cause;
        const wchar_t* file;
        const wchar_t* message;
    } cases[] = {
        {CFileException::fileNotFound, L"/data/a.txt", L"/data/a.txt was not found."},
        {CFileException::accessDenied, L"/data/a.txt", L"Access to /data/a.txt was denied."},
        {CFileException::sharingViolation, L"x", L"A sharing violation occurred while accessing x."},
        {CFileException::endOfFile, L"x", L"An attempt was made to access x past its end."},
        {CFileException::genericException, nullptr, L"An unknown error occurred while accessing an unnamed file."},
        {CFileException::diskFull, L"", L"Disk full while accessing an unnamed file."},
    };
    for (const auto& c : cases) {
        CFileException e(c.cause, -1, c.file);
        wchar_t buf[256];
        UINT help = 99;
        EXPECT_TRUE(e.GetErrorMessage(buf, 256, &help));
        EXPECT_STREQ(buf, c.message);
        EXPECT_EQ(help, 0u);
    }
}

TEST(Exceptions, MessageBufferRules)
{
    CFileException e(CFileException::fileNotFound, 2, L"abcdef");
    wchar_t small[5] = {L'?', L'?', L'?', L'?', L'?'};
    EXPECT_TRUE(e.GetErrorMessage(small, 5));
    EXPECT_STREQ(small, L"abcd");  // cut to the buffer, terminated
    EXPECT_TRUE(e.GetErrorMessage(nullptr, 0));
    EXPECT_TRUE(e.GetErrorMessage(small, 0));

    // The base class has no message.
    CException base;
    wchar_t buf[8] = L"junk";
    EXPECT_FALSE(base.GetErrorMessage(buf, 8));
    EXPECT_STREQ(buf, L"");

    CInvalidArgException inv;
    wchar_t msg[64];
    EXPECT_TRUE(inv.GetErrorMessage(msg, 64));
    EXPECT_STREQ(msg, L"Encountered an improper argument.");

    CArchiveException ae(CArchiveException::badSchema, L"store.dat");
    EXPECT_TRUE(ae.GetErrorMessage(msg, 64));
    EXPECT_STREQ(msg, L"store.dat contains an incorrect schema.");
}

TEST(Exceptions, OsErrorsMapToMfcCauses)
{
    struct Case {
        LONG os;
        int cause;
    } cases[] = {
        {0, CFileException::none},
        {2, CFileException::fileNotFound},
        {3, CFileException::badPath},
        {4, CFileException::tooManyOpenFiles},
        {5, CFileException::accessDenied},
        {6, CFileException::fileNotFound},
        {32, CFileException::sharingViolation},
        {33, CFileException::lockViolation},
        {38, CFileException::endOfFile},
        {112, CFileException::diskFull},
        {131, CFileException::badSeek},
        {183, CFileException::accessDenied},
        {206, CFileException::badPath},
        {12345, CFileException::genericException},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.os), c.cause) << c.os;
    EXPECT_EQ(CFileException::ErrnoToException(ENOENT), CFileException::fileNotFound);
}

TEST(Exceptions, ThrownAsPointersAndDeleted)
{
    try {
        AfxThrowFileException(CFileException::badSeek, 131, L"f.bin");
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        auto* fe = static_cast<CFileException*>(e);
        EXPECT_EQ(fe->m_cause, CFileException::badSeek);
        EXPECT_EQ(fe->m_lOsError, 131);
        EXPECT_EQ(fe->m_strFileName, L"f.bin");
        e->Delete();
    }
    // The memory exception is a shared object: Delete leaves it alive.
    CException* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            if (first == nullptr)
                first = e;
            EXPECT_EQ(e, first);
            e->Delete();
        }
    }
}

TEST(Exceptions, FormatStringFillsPlaceholders)
{
    CString s;
    AfxFormatString1(s, AFX_IDP_FILE_NONE + CFileException::badPath, L"C.txt");
    EXPECT_EQ(s, L"C.txt contains an invalid path.");
    EXPECT_EQ(platform::FrameworkString(AFX_IDS_UNNAMED_FILE), L"an unnamed file");
}

TEST(Exceptions, ReportErrorGoesThroughTheUiService)
{
    std::wstring shown;
    platform::SetUiMessageSink([&](std::wstring_view, std::wstring_view text) { shown = text; });
    CFileException e(CFileException::accessDenied, 5, L"/x/y");
    EXPECT_EQ(e.ReportError(MB_OK), IDOK);
    EXPECT_EQ(shown, L"Access to /x/y was denied.");
    CException plain;
    EXPECT_EQ(plain.ReportError(MB_YESNO), IDYES);
    EXPECT_EQ(shown, L"No error message is available.");
    platform::SetUiMessageSink({});
}
