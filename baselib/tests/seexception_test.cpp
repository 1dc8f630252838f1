#include "baselib/runtime/seexception.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "baselib/runtime/qorerror.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/winerror.h"

namespace {

std::wstring Message(const CException& e, UINT size = 512)
{
    std::wstring buffer(size, L'#');
    EXPECT_TRUE(e.GetErrorMessage(buffer.data(), size));
    return std::wstring(buffer.c_str());
}

TEST(SEException, MessageNamesTheCode)
{
    struct {
        UINT code;
        const wchar_t* text;
    } const cases[] = {
        {0xC0000005, L"OS Exception number 0xc0000005 - STATUS_ACCESS_VIOLATION"},
        {0x00000000, L"OS Exception number 0x00000000 - STATUS_WAIT_0"},
        {0x00000102, L"OS Exception number 0x00000102 - STATUS_TIMEOUT"},
        {0xC0000094, L"OS Exception number 0xc0000094 - STATUS_INTEGER_DIVIDE_BY_ZERO"},
        {0x80000003, L"OS Exception number 0x80000003 - STATUS_BREAKPOINT"},
        {0xC0150010, L"OS Exception number 0xc0150010 - STATUS_SXS_INVALID_DEACTIVATION"},
        {0xE06D7363, L"OS Exception number 0xe06d7363 - UNKNOWN!"},
        {0xFFFFFFFF, L"OS Exception number 0xffffffff - UNKNOWN!"},
    };
    for (const auto& c : cases) {
        CSEException e(c.code);
        EXPECT_EQ(e.GetSeNumber(), c.code);
        EXPECT_EQ(Message(e), c.text);
    }
    EXPECT_EQ(CSEException().GetSeNumber(), 0u);
}

TEST(SEException, MessageIsCutToTheBufferAndAlwaysTrue)
{
    CSEException e(0xC0000005);
    wchar_t small[11];
    std::fill(std::begin(small), std::end(small), L'#');
    UINT help = 77;
    EXPECT_TRUE(e.GetErrorMessage(small, 11, &help));
    EXPECT_EQ(std::wstring(small), L"OS Excepti");
    EXPECT_EQ(help, 0u);

    wchar_t untouched[4] = {L'x', L'y', L'z', L'\0'};
    help = 77;
    EXPECT_TRUE(e.GetErrorMessage(untouched, 0, &help));
    EXPECT_EQ(std::wstring(untouched), L"xyz");
    EXPECT_EQ(help, 0u);
    EXPECT_TRUE(e.GetErrorMessage(nullptr, 100));

    wchar_t one[1] = {L'x'};
    EXPECT_TRUE(e.GetErrorMessage(one, 1));
    EXPECT_EQ(one[0], L'\0');
}

TEST(SEException, RuntimeClasses)
{
    CSEException se(1);
    EXPECT_STREQ(se.GetRuntimeClass()->m_lpszClassName, "CSEException");
    EXPECT_TRUE(se.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_EQ(CRuntimeClass::FromName("CSEException"), RUNTIME_CLASS(CSEException));
    EXPECT_EQ(RUNTIME_CLASS(CSEException)->CreateObject(), nullptr);  // no dynamic creation

    CExceptionTriggerExit exitEx;
    EXPECT_STREQ(exitEx.GetRuntimeClass()->m_lpszClassName, "CExceptionTriggerExit");
    EXPECT_TRUE(exitEx.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(exitEx.IsKindOf(RUNTIME_CLASS(CSEException)));
}

TEST(SEException, CaughtAsCExceptionAndDescribed)
{
    CSEExceptionSupport outer;
    {
        CSEExceptionSupport inner;  // nests and unwinds without effect
    }
    CString text;
    try {
        throw new CSEException(0xC0000005);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        auto* se = DYNAMIC_DOWNCAST(CSEException, e);
        ASSERT_NE(se, nullptr);
        EXPECT_EQ(se->GetSeNumber(), 0xC0000005u);
        text = GetExceptionErrorString(e);
    }
    EXPECT_EQ(text, L"CSEException: OS Exception number 0xc0000005 - STATUS_ACCESS_VIOLATION");
}

TEST(TriggerExit, ThrowsAPointerTheCatcherDeletes)
{
    bool caught = false;
    try {
        TriggerAppExitByException();
    } catch (CExceptionTriggerExit* e) {
        caught = true;
        EXPECT_EQ(Message(*e), L"CExceptionTriggerExit");
        EXPECT_EQ(GetExceptionErrorString(*e), L"CExceptionTriggerExit: CExceptionTriggerExit");
        e->Delete();
    }
    EXPECT_TRUE(caught);
}

// A file exception that reports its own deletion.
struct TrackedFileException : CFileException {
    TrackedFileException(int cause, LONG osError, bool* deleted) : CFileException(cause, osError), m_deleted(deleted) {}
    ~TrackedFileException() override { *m_deleted = true; }
    bool* m_deleted;
};

TEST(ExceptionDeleter, DeletesOrIgnoresNull)
{
    bool deleted = false;
    {
        CExceptionDeleter guard(new TrackedFileException(CFileException::none, 0, &deleted));
    }
    EXPECT_TRUE(deleted);
    {
        CExceptionDeleter guard(nullptr);
    }
    // The shared memory exception is left alone by Delete.
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {
        CExceptionDeleter guard(e);
    }
}

TEST(ExceptionErrorString, Kinds)
{
    CFileException unnamed(CFileException::fileNotFound, 2);
    EXPECT_EQ(GetExceptionErrorString(unnamed),
              L"CFileException: hErr:2, scode:2 = The system cannot find the file specified., "
              L"an unnamed file was not found.");

    CFileException named(CFileException::diskFull, 0x80070070, L"/var/log/x.log");
    EXPECT_EQ(GetExceptionErrorString(named),
              L"CFileException: hErr:80070070, scode:112 = There is not enough space on the disk., "
              L"Disk full while accessing /var/log/x.log.");

    CFileException noOsError(CFileException::genericException);
    EXPECT_EQ(GetExceptionErrorString(noOsError),
              L"CFileException: hErr:ffffffff, scode:65535 = , An unknown error occurred while accessing an unnamed file.");

    CArchiveException archive(CArchiveException::endOfFile, L"settings.dat");
    EXPECT_EQ(GetExceptionErrorString(archive),
              CString(L"CArchiveException: 3, ") + CString(Message(archive).c_str()));
    EXPECT_NE(Message(archive).find(L"settings.dat"), std::wstring::npos);

    // The general overload finds the kind at run time.
    const CException& asBase = named;
    EXPECT_EQ(GetExceptionErrorString(asBase), GetExceptionErrorString(named));
    EXPECT_EQ(GetExceptionErrorString(&asBase), GetExceptionErrorString(named));
    const CException& archiveAsBase = archive;
    EXPECT_EQ(GetExceptionErrorString(archiveAsBase), GetExceptionErrorString(archive));

    EXPECT_EQ(GetExceptionErrorString(CInvalidArgException()), L"CInvalidArgException: Encountered an improper argument.");
    // A class without a message gives its name and an empty message.
    EXPECT_EQ(GetExceptionErrorString(CException()), L"CException: ");
    EXPECT_EQ(GetExceptionErrorString(static_cast<const CException*>(nullptr)), L"CException* is NULL!");
}

TEST(ExceptionErrorString, BecomesATextError)
{
    CQorError err(static_cast<const CException&>(CSEException(0xC0000094)));
    EXPECT_EQ(err.GetCode(), EC_String);
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(err.GetDisplayName(), L"CSEException: OS Exception number 0xc0000094 - STATUS_INTEGER_DIVIDE_BY_ZERO");
}

// A file whose writes fail the way a full disk makes them fail.
class FailingFile : public CMemFile {
public:
    enum class Failure { FileException, StdException };
    FailingFile(Failure failure, bool* deleted) : m_failure(failure), m_deleted(deleted) {}
    void Write(const void*, UINT) override
    {
        if (m_failure == Failure::FileException)
            throw new TrackedFileException(CFileException::diskFull, ERROR_DISK_FULL, m_deleted);
        throw std::runtime_error("not an MFC exception");
    }

private:
    Failure m_failure;
    bool* m_deleted;
};

TEST(ArchiveClose, SuccessOnAGoodFile)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(0x01020304);
    EXPECT_TRUE(CArchiveClose(ar).IsSuccess());
    EXPECT_EQ(file.GetLength(), 4u);
}

TEST(ArchiveClose, FinalWriteFailureBecomesTextAndExceptionIsDeleted)
{
    bool deleted = false;
    FailingFile file(FailingFile::Failure::FileException, &deleted);
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar << static_cast<DWORD>(7);
    CQorError err = CArchiveClose(ar);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(err.GetCode(), EC_String);
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(err.GetDisplayName(),
              L"CFileException: hErr:70, scode:112 = There is not enough space on the disk., "
              L"Disk full while accessing an unnamed file.");
}

TEST(ArchiveClose, RealFullDevice)
{
    CFile file;
    if (!file.Open(L"/dev/full", CFile::modeWrite))
        GTEST_SKIP() << "/dev/full is not available";
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar << CString(L"a line that cannot reach the disk");
    CQorError err = CArchiveClose(ar);
    EXPECT_EQ(err.GetCode(), EC_String);
    EXPECT_TRUE(err.IsFailed());
    EXPECT_NE(std::wstring(err.GetDisplayName().GetString()).find(L"CFileException: "), std::wstring::npos);
}

TEST(ArchiveClose, OtherExceptionsPassThrough)
{
    bool deleted = false;
    FailingFile file(FailingFile::Failure::StdException, &deleted);
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar << static_cast<DWORD>(7);
    EXPECT_THROW(CArchiveClose(ar), std::runtime_error);
}

}  // namespace
