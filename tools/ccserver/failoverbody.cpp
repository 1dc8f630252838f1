// GET v1/failovers: the fail-over group as the program reads it, its six
// rows of systemsettings2 with the servers of tbl_FailOverServers.
#include "entitybodies.h"

#include "dbaccess/ops/dbread.h"
#include "platform/textconv.h"
#include "sharedcore/settings/failoverserializator.h"
#include "sharedcore/settings/systemsettings.h"

namespace entitybodies {

namespace {

void Failovers(const std::wstring& connection, const std::string& id, int& status, std::string& body)
{
    if (!id.empty()) {
        status = 404;
        body = ErrorBody("Not Found", {"v1/failovers has no entities of its own"});
        return;
    }
    CSystemSettings settings;
    CQorError e = ForEachRow(connection,
                             L"SELECT ParamID, ParamValue, ParamValueW FROM systemsettings2 WHERE ParamID IN "
                             L"(34, 35, 36, 50, 51, 54, 55) ORDER BY ParamID",
                             [&](CQorDBRead* read) {
                                 CString idText, narrow, wide;
                                 int null = 0;
                                 CQorError r = read->GetFieldValue(0, idText, null);
                                 if (r.IsSuccess())
                                     r = read->GetFieldValue(1, narrow, null);
                                 if (r.IsSuccess())
                                     r = read->GetFieldValue(2, wide, null);
                                 if (r.IsSuccess())
                                     settings.LoadValueByID(static_cast<int>(std::wcstol(idText.GetString(), nullptr, 10)),
                                                            narrow, nullptr, wide, 11);
                                 return r;
                             });
    if (e.IsSuccess() &&
        !CFailOverServerDesc::LoadAllFromDB(settings.m_FailoverSettings.m_arrServers, CString(connection.c_str())))
        e = CQorError(L"The fail-over servers could not be read.");
    if (e.IsFailed()) {
        status = 500;
        body = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()));
        return;
    }
    JSONVALUE out;
    _json_conversion_type<CSystemSettingsFailover>::JsonFromValue(out, settings.m_FailoverSettings);
    status = 200;
    body = Text(out);
}

const bool g_failovers = RegisterCollection("v1/failovers", Failovers);

}  // namespace

}  // namespace entitybodies
