#include "autoupdate/common/filemodulesender.h"

#include <new>

#include "autoupdate/common/qorupdater.h"
#include "baselib/runtime/seexception.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/lasterror.h"

namespace {

constexpr DWORD kLogError = 0x4;
const wchar_t* const kFunction = L"CFileModuleSender::GetNextBuffer";

CString LastErrorText()
{
    return CQorError(static_cast<DWORD>(::GetLastError())).GetDisplayName();
}

}  // namespace

CFileModuleSender::CFileModuleSender(CFileModule* module, const CString& folder)
    : CLogWriter(0), m_strFolder(folder), m_module(module)
{
}

CFileModuleSender::~CFileModuleSender() { CloseFile(); }

void CFileModuleSender::CloseFile()
{
    if (m_file) {
        m_file->Abort();
        m_file.reset();
    }
}

CString CFileModuleSender::GetSourcePath() const
{
    if (m_strFolder.IsEmpty() || !m_module)
        return CString();
    const CString file = m_module->GetModuleFile();
    CString path = m_strFolder;
    if (path.Right(1) != L"\\" && file.Left(1) != L"\\")
        path += L"\\";
    return path + file;
}

CSmartBuffer* CFileModuleSender::GetNextBuffer(DWORD maxBytes)
{
    if (!m_module)
        return nullptr;
    if (!m_file) {
        const CString path = GetSourcePath();
        const CString native = path.IsEmpty() ? CString() : QorNativeUpdatePath(path);
        auto file = std::make_unique<CFile>();
        BOOL opened = FALSE;
        if (!native.IsEmpty())
            opened = file->Open(native, CFile::modeRead | CFile::shareDenyNone | CFile::osSequentialScan);
        else
            ::SetLastError(ERROR_PATH_NOT_FOUND);
        if (!opened) {
            CString text;
            text.Format(L"Open(%s) failed with: %s", path.GetString(), LastErrorText().GetString());
            LogDirect(CString(kFunction), kLogError, text);
            return nullptr;
        }
        m_file = std::move(file);
    }
    try {
        const ULONGLONG remaining = m_file->GetLength() - m_file->GetPosition();
        const ULONGLONG n64 = remaining < maxBytes ? remaining : static_cast<ULONGLONG>(maxBytes);
        // A smart buffer holds at most INT_MAX bytes; larger files go in
        // several chunks whatever the caller asked.
        const int n = n64 > 0x7FFFF000ull ? 0x7FFFF000 : static_cast<int>(n64);
        // The buffer goes out without a reference, as the caller takes it.
        std::unique_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
        unsigned char* data = buffer->GetBufferForWrite(0, n);
        if (n > 0) {
            const UINT got = data != nullptr ? m_file->Read(data, static_cast<UINT>(n)) : 0;
            if (got != static_cast<UINT>(n)) {
                CString text;
                text.Format(L"Read(%s, %d) failed with: %s", m_file->GetFilePath().GetString(), n,
                            LastErrorText().GetString());
                LogDirect(CString(kFunction), kLogError, text);
                CloseFile();
                return nullptr;
            }
        }
        return buffer.release();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        CString text;
        text.Format(L"Read(%s) failed with: %s", GetSourcePath().GetString(), GetExceptionErrorString(*e).GetString());
        LogDirect(CString(kFunction), kLogError, text);
        CloseFile();
        return nullptr;
    } catch (const std::bad_alloc&) {
        LogDirect(CString(kFunction), kLogError, CString(L"Out of memory"));
        CloseFile();
        return nullptr;
    }
}

bool CFileModuleSender::IsEOF() const
{
    if (!m_file)
        return true;
    return m_file->GetPosition() == m_file->GetLength();
}

int CFileModuleSender::IsUpdated() const { return m_module ? m_module->IsUpdated() : 0; }

void CFileModuleSender::SetUpdated(BOOL updated)
{
    if (m_module)
        m_module->SetUpdated(updated);
}
