#include "sharedcore/recording/saverectodisk.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <vector>

#include "baselib/paths/qorpath.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "platform/file.h"
#include "uiparts/propedit/stringdataconvertor.h"

namespace {

constexpr DWORD kSplitBlock = 65536;
const UINT kWriteFlags = CFile::modeReadWrite | CFile::shareDenyWrite | CFile::modeCreate | CFile::osSequentialScan;
const UINT kReadFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::modeNoTruncate | CFile::osSequentialScan |
                        CQorFile::modeDeleteOnClose;

bool ParseInt64(const CString& text, LONGLONG& value)
{
    long long parsed = 0;
    if (!QorParseInt64Text(text, parsed))
        return false;
    value = parsed;
    return true;
}

}  // namespace

CSaveRecToDisk::CSaveRecToDisk(const CStringArray& requested, DWORD transferId, const CString& destination)
    : m_dwTransferId(transferId), m_strDestination(destination)
{
    m_requested.Copy(requested);
}

CSaveRecToDisk::~CSaveRecToDisk()
{
    if (m_file.IsOpen())
        m_file.CloseFile(TRUE);
}

void CSaveRecToDisk::Log(const wchar_t* source, const CString& path, const CString& error) const
{
    CString line;
    line.Format(L"File '%s' error '%s'", path.GetString(), error.GetString());
    CZunLogger::GetInstance().LogDirect(source, 4, line);
}

bool CSaveRecToDisk::IsSingleFileName(const CString& name)
{
    if (name.IsEmpty() || name == L"." || name == L"..")
        return false;
    if (name.FindOneOf(L"\\/:") >= 0)
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] < 0x20)
            return false;
    return IsContainedRelativeName(name);
}

BOOL CSaveRecToDisk::Init(const CString& descriptors, DWORD /*totalSize*/)
{
    const wchar_t* const source = L"CSaveRecToDisk::Init";
    CStringArray fields;
    CUtils::SplitString(descriptors, GetSeparator1W(), fields, FALSE);
    if (fields.GetSize() % 3 != 0)
        return FALSE;
    CArray<CTransferFileDesc, const CTransferFileDesc&> parsed;
    for (INT_PTR i = 0; i + 2 < fields.GetSize(); i += 3) {
        CTransferFileDesc file;
        file.m_strName = fields[i];
        LONGLONG time = 0;
        if (!IsSingleFileName(file.m_strName) || !ParseInt64(fields[i + 1], file.m_nSize) || file.m_nSize < 0 ||
            !ParseInt64(fields[i + 2], time)) {
            CZunLogger::GetInstance().LogDirect(source, 4, L"Refused file descriptor '" + fields[i] + L"'");
            return FALSE;
        }
        file.m_lastWrite.dwLowDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(time) & 0xFFFFFFFFu);
        file.m_lastWrite.dwHighDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(time) >> 32);
        parsed.Add(file);
    }
    m_files.Append(parsed);
    CString temp;
    if (!CUtils::GetTempFileNameW(temp, L"SUPER_ASCII"))
        return FALSE;
    const CQorError opened = m_file.Open(temp, kWriteFlags, COpenFileParams(nullptr, 10000, 0));
    m_received = 0;
    if (opened.IsFailed()) {
        Log(source, temp, opened.GetDisplayName());
        CUtils::DeleteFileW(temp);
        return FALSE;
    }
    return TRUE;
}

BOOL CSaveRecToDisk::AddChunk(const BYTE* data, int length)
{
    if (!m_file.IsOpen() || length < 0)
        return FALSE;
    DWORD written = 0;
    const CQorError result = m_file.Write(data, static_cast<DWORD>(length), &written);
    if (result.IsFailed() || written != static_cast<DWORD>(length)) {
        Log(L"CSaveRecToDisk::AddChunk", m_file.GetRealFilePath(),
            result.IsFailed() ? result.GetDisplayName() : CString(L"short write"));
        return FALSE;
    }
    m_received += static_cast<ULONGLONG>(length);
    return TRUE;
}

void CSaveRecToDisk::DeletePieces(const CStringArray& pieces) const
{
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i)
        CUtils::DeleteFileW(pieces[i]);
}

BOOL CSaveRecToDisk::EndTransfer(const CString& destination, CStringArray& saved, CSaveRecProgress* progress)
{
    const wchar_t* const source = L"CSaveRecToDisk::EndTransfer";
    saved.RemoveAll();
    m_strDestination = destination;
    LONGLONG length = -1;
    if (!m_file.IsOpen() || m_file.GetFileSize(length).IsFailed() ||
        static_cast<ULONGLONG>(length) != m_received)
        return FALSE;
    const CString joinedPath = m_file.GetRealFilePath();
    m_file.CloseFile(FALSE);
    // From here the joined file goes when this handle closes, whatever
    // happens.
    CFileAccess joined;
    CQorError result = joined.Open(joinedPath, kReadFlags, COpenFileParams(nullptr, 10000, 0));
    if (result.IsFailed()) {
        CUtils::DeleteFileW(joinedPath);
        Log(source, joinedPath, result.GetDisplayName());
        return FALSE;
    }
    const int count = static_cast<int>(m_files.GetSize());
    if (progress) {
        progress->SetStatus(L"Converting files...");
        progress->SetProgressRange(0, 2 * count);
        progress->SetProgressStep(1);
    }
    std::vector<BYTE> block(kSplitBlock);
    CStringArray pieces;
    for (int i = 0; i < count; ++i) {
        CString piece;
        if (!CUtils::GetTempFileNameW(destination, piece, L"VOX")) {
            DeletePieces(pieces);
            Log(source, destination, L"no temporary file");
            return FALSE;
        }
        CFileAccess out;
        result = out.Open(piece, kWriteFlags, COpenFileParams(nullptr, 10000, 0));
        if (result.IsFailed()) {
            CUtils::DeleteFileW(piece);
            DeletePieces(pieces);
            Log(source, piece, result.GetDisplayName());
            return FALSE;
        }
        for (LONGLONG remaining = m_files[i].m_nSize; remaining > 0;) {
            const DWORD wanted = static_cast<DWORD>(std::min<LONGLONG>(remaining, kSplitBlock));
            DWORD read = 0;
            result = joined.Read(block.data(), wanted, read);
            const bool readFailed = result.IsFailed() || read != wanted;
            DWORD written = 0;
            if (!readFailed)
                result = out.Write(block.data(), read, &written);
            if (readFailed || result.IsFailed() || written != read) {
                out.CloseFile(TRUE);
                DeletePieces(pieces);
                Log(source, readFailed ? joinedPath : piece,
                    result.IsFailed() ? result.GetDisplayName() : CString(L"short read or write"));
                return FALSE;
            }
            remaining -= read;
        }
        out.CloseFile(FALSE);
        pieces.Add(piece);
        if (progress)
            progress->ProgressStepIt();
    }
    joined.CloseFile(FALSE);

    for (int i = 0; i < count; ++i) {
        CString target = CUtils::PathCombineW(destination, m_files[i].m_strName);
        const int dot = target.ReverseFind(L'.');
        const int slash = std::max(target.ReverseFind(L'\\'), target.ReverseFind(L'/'));
        const bool vox = dot > slash && target.Mid(dot).CompareNoCase(FILE_EXTENSION_VOX) == 0;
        if (vox) {
            target = target.Left(dot) + L".wav";
            CString error;
            if (CUtils::SimpleVox2Wav(pieces[i], target, 8000, 16, error)) {
                saved.Add(target);
                CUtils::SetFileLastWriteTime(target, m_files[i].m_lastWrite);
            } else {
                Log(source, target, error);
                CUtils::DeleteFileW(target);
            }
            CUtils::DeleteFileW(pieces[i]);
        } else {
            saved.Add(target);
            result = CUtils::MoveFileExW(pieces[i], target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
            if (result.IsFailed())
                Log(source, target, result.GetDisplayName());
            CUtils::SetFileLastWriteTime(target, m_files[i].m_lastWrite);
        }
        if (progress)
            progress->ProgressStepIt();
    }
    return TRUE;
}
