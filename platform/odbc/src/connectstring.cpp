#include "platform/odbc/connectstring.h"

#include <cstdlib>
#include <mutex>

std::vector<CString> QorSplitConnectionString(const CString& connect)
{
    std::vector<CString> pieces;
    if (connect.IsEmpty())
        return pieces;
    CString current;
    bool inBraces = false;
    for (int i = 0; i < connect.GetLength(); ++i) {
        wchar_t c = connect[i];
        if (inBraces) {
            current += c;
            if (c == L'}') {
                // "}}" is an escaped brace inside the value.
                if (i + 1 < connect.GetLength() && connect[i + 1] == L'}') {
                    current += L'}';
                    ++i;
                } else {
                    inBraces = false;
                }
            }
        } else if (c == L'{') {
            inBraces = true;
            current += c;
        } else if (c == L';') {
            current.Trim();
            pieces.push_back(current);
            current.Empty();
        } else {
            current += c;
        }
    }
    current.Trim();
    pieces.push_back(current);
    return pieces;
}

CString GetConnectionStringWithoutPassword(const CString& connect)
{
    CString result;
    for (const CString& piece : QorSplitConnectionString(connect)) {
        if (piece.Left(3).CompareNoCase(L"PWD") == 0 || piece.Left(8).CompareNoCase(L"Password") == 0)
            continue;
        result += piece;
        result += L";";
    }
    return result;
}

namespace {
std::mutex g_allowedLock;
std::vector<CString> g_allowedDrivers;
}  // namespace

void QorSetAllowedODBCDriverPaths(const std::vector<CString>& paths)
{
    std::lock_guard<std::mutex> lock(g_allowedLock);
    g_allowedDrivers = paths;
}

CString QorCheckConnectionStringDriver(const CString& connect)
{
    for (const CString& piece : QorSplitConnectionString(connect)) {
        int equals = piece.Find(L'=');
        if (equals < 0)
            continue;
        CString key = piece.Left(equals);
        key.Trim();
        if (key.CompareNoCase(L"DRIVER") != 0)
            continue;
        CString value = piece.Mid(equals + 1);
        value.Trim();
        if (value.GetLength() >= 2 && value[0] == L'{' && value[value.GetLength() - 1] == L'}')
            value = value.Mid(1, value.GetLength() - 2);
        value.Trim();
        if (value.Find(L'/') < 0 && value.Find(L'\\') < 0)
            continue;
        std::vector<CString> allowed;
        {
            std::lock_guard<std::mutex> lock(g_allowedLock);
            allowed = g_allowedDrivers;
        }
        if (const char* env = getenv("QOR_ODBC_ALLOWED_DRIVERS")) {
            CString list(env);
            int start = 0;
            while (start <= list.GetLength()) {
                int end = list.Find(L':', start);
                if (end < 0)
                    end = list.GetLength();
                CString path = list.Mid(start, end - start);
                path.Trim();
                if (!path.IsEmpty())
                    allowed.push_back(path);
                start = end + 1;
            }
        }
        bool ok = false;
        for (const CString& path : allowed)
            ok = ok || path == value;
        if (!ok)
            return L"The ODBC driver is named by a file path that is not allowed: " + value;
    }
    return CString();
}
