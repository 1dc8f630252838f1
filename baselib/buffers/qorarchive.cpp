#include "baselib/buffers/qorarchive.h"

#include <unistd.h>

#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"
#include "zipper/qorziparchive.h"

CQorArchive::CQorArchive(CString const& archivePath, ARC_TYPE type, CString const& password)
    : m_archivePath(archivePath), m_type(type), m_password(password)
{
}

CQorArchive::~CQorArchive()
{
    if (m_zip)
        m_zip->CloseArchive();
}

CQorError CQorArchive::AddFile(CString const& filePath, ARC_COMPRESSION level, DWORD /*timeout*/) const
{
    if (m_type != ARC_TYPE_ZIP)
        // 7z archives were made by an outside program that this platform does not have.
        return CQorError(L"7z archives are not available on this platform");

    try {
        if (!m_zip) {
            auto zip = std::make_unique<CQorZipArchive>();
            if (!zip->CreateArchive(m_archivePath, m_password)) {
                const DWORD error = ::GetLastError();
                zip->CloseArchive();
                // A file that another writer holds is not ours to delete.
                if (error != ERROR_SHARING_VIOLATION) {
                    ::unlink(platform::WideToUtf8(m_archivePath.GetStdString()).c_str());
                    if (zip->CreateArchive(m_archivePath, m_password))
                        m_zip = std::move(zip);
                }
                if (!m_zip) {
                    CString text;
                    text.Format(L"CQorZipArchive::CreateArchive(%s) failed!", m_archivePath.GetString());
                    return CQorError(text);
                }
            } else {
                m_zip = std::move(zip);
            }
        }
        if (!m_zip->AddFile(filePath, static_cast<int>(level))) {
            // A file that could not be read leaves the archive as it was, open
            // for the next file; a failed write has already finished it (the
            // writer closes it then, keeping the entries before).
            CString text;
            text.Format(L"CQorZipArchive::AddFile(%s) failed!", filePath.GetString());
            return CQorError(text);
        }
    } catch (const std::bad_alloc&) {
        return CQorError(L"CQorZipArchive exception!");
    }
    return CQorErrorOKClass();
}

CQorError CQorArchive::AddFiles(std::vector<CString> const& files, ARC_COMPRESSION level, DWORD timeout,
                                bool stopOnFirstError) const
{
    CQorError last = CQorErrorOKClass();
    for (const CString& file : files) {
        CQorError result = AddFile(file, level, timeout);
        if (result.IsFailed()) {
            if (stopOnFirstError)
                return result;
            last = std::move(result);
        }
    }
    return last;
}

CQorError CQorArchive::Close()
{
    if (!m_zip)
        return CQorErrorOKClass();
    const int finished = m_zip->CloseArchive();
    const DWORD error = ::GetLastError();
    m_zip.reset();
    if (!finished)
        return CQorError(static_cast<LONG>(error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT));
    return CQorErrorOKClass();
}
