#include "dbaccess/remote/executedunits.h"

#include <sys/stat.h>
#include <fcntl.h>

#include <climits>
#include <ctime>
#include <vector>
#include <mutex>
#include <set>

#include "baselib/security/qorcipher.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/ops/dbread.h"
#include "platform/textconv.h"

namespace {

// 60 days: queued files are kept 14 days once done.
constexpr std::int64_t kKeptSeconds = 60LL * 24 * 3600;

std::mutex g_preparedLock;
std::set<CString> g_prepared;

bool IsHexKey(const CString& key)
{
    if (key.GetLength() != 32)
        return false;
    for (int i = 0; i < key.GetLength(); ++i) {
        const wchar_t c = key[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')))
            return false;
    }
    return true;
}

}  // namespace

const wchar_t* CDBExecutedUnits::TableName()
{
    return L"qor_executed_units";
}

CString CDBExecutedUnits::UnitKey(const CQorDBFile& file)
{
    const CString path = file.GetCurrentFilePath();
    struct statx info {};
    if (path.IsEmpty() ||
        ::statx(AT_FDCWD, platform::WideToUtf8(path.GetView()).c_str(), 0, STATX_INO | STATX_BTIME, &info) != 0)
        return CString();
    const int slash = path.ReverseFind(L'/');
    CString identity;
    identity.Format(L"%s|%u:%u:%llu|%lld.%u|%lld", path.Mid(slash + 1).GetString(), info.stx_dev_major,
                    info.stx_dev_minor, static_cast<unsigned long long>(info.stx_ino),
                    (info.stx_mask & STATX_BTIME) != 0 ? static_cast<long long>(info.stx_btime.tv_sec) : 0LL,
                    (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_nsec : 0u,
                    static_cast<long long>(file.GetLastUnitStart()));
    CStringA code;
    QorComputeMD5Code16(identity, code);
    return CString(code);
}

CQorError CDBExecutedUnits::Prepare(CQorDBConnection& connection, bool& available)
{
    available = false;
    const CString name = connection.GetFullConnectString();
    {
        std::lock_guard lock(g_preparedLock);
        if (g_prepared.count(name) != 0) {
            available = true;
            return CQorError();
        }
    }
    CString sql;
    sql.Format(L"CREATE TABLE IF NOT EXISTS %s (unit_key CHAR(32) NOT NULL PRIMARY KEY, "
               L"executed_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)",
               TableName());
    boost::intrusive_ptr<CQorDBWrite> create = connection.CreateDBWrite(sql, CString(), 0);
    if (!create)
        return CQorError();
    const CQorError made = create->Execute(nullptr, INT_MAX, 0);
    create->Close();
    if (made.IsFailed())
        return QorIsDatabaseDown(made) ? made : CQorError();
    available = true;
    // Records outlive the files they guard by far; older ones go, once per
    // process and database.
    const std::vector<CQorDBVariantPtr> before{
        CQorDBVariantPtr(new CQorDBVariant(CQorTime(static_cast<std::int64_t>(::time(nullptr)) - kKeptSeconds)))};
    CString prune;
    prune.Format(L"DELETE FROM %s WHERE executed_at < ?", TableName());
    if (boost::intrusive_ptr<CQorDBWrite> old = connection.CreateDBWrite(prune, before, CString(), 0)) {
        old->Execute(nullptr, INT_MAX, 0);
        old->Close();
    }
    std::lock_guard lock(g_preparedLock);
    g_prepared.insert(name);
    return CQorError();
}

CQorError CDBExecutedUnits::WasExecuted(CQorDBConnection& connection, const CString& key, bool& found)
{
    found = false;
    if (!IsHexKey(key))
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    CString sql;
    sql.Format(L"SELECT COUNT(*) FROM %s WHERE unit_key = '%s'", TableName(), key.GetString());
    boost::intrusive_ptr<CQorDBRead> read = connection.CreateDBRead(sql, CString(), 0);
    if (!read)
        return CQorError(static_cast<LONG>(EC_NotInit));
    CQorError result = read->Execute(nullptr, INT_MAX, 0);
    if (result.IsSuccess()) {
        CString count;
        result = read->GetFieldValue(0, count);
        found = result.IsSuccess() && count != L"0";
    }
    read->Close();
    return result;
}

CSQLWriteData CDBExecutedUnits::Record(const CString& key)
{
    // The key is ours and hexadecimal: it is written into the text as it is.
    CString sql;
    sql.Format(L"INSERT INTO %s (unit_key) VALUES ('%s')", TableName(), IsHexKey(key) ? key.GetString() : L"");
    return CSQLWriteData(sql);
}
