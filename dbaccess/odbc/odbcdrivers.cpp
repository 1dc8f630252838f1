#include "dbaccess/odbc/odbcdrivers.h"

#include <mutex>

#include "platform/odbc/database.h"

std::vector<CString> QorGetInstalledODBCDrivers()
{
    std::vector<CString> drivers;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return drivers;
    if (SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        std::vector<SQLWCHAR> description(1024);
        std::vector<SQLWCHAR> attributes(16384);
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        for (;;) {
            SQLSMALLINT descriptionLength = 0;
            SQLSMALLINT attributesLength = 0;
            SQLRETURN rc = SQLDriversW(env, direction, description.data(), 1023, &descriptionLength,
                                       attributes.data(), static_cast<SQLSMALLINT>(attributes.size() - 1),
                                       &attributesLength);
            if (!SQL_SUCCEEDED(rc))
                break;
            // A longer description comes back truncated (SQL_SUCCESS_WITH_INFO).
            SQLSMALLINT units = descriptionLength > 1023 ? 1023 : descriptionLength;
            drivers.push_back(QorFromSQLWide(description.data(), units));
            direction = SQL_FETCH_NEXT;
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return drivers;
}

void CODBCDriverChoice::Load()
{
    SetDrivers(QorGetInstalledODBCDrivers());
}

void CODBCDriverChoice::SetDrivers(std::vector<CString> drivers)
{
    m_drivers = std::move(drivers);
    m_highlighted = m_drivers.empty() ? -1 : 0;
    m_selection = -1;
}

CString CODBCDriverChoice::GetSelectedDriver() const
{
    if (m_selection < 0 || m_selection >= static_cast<int>(m_drivers.size()))
        return CString();
    return m_drivers[static_cast<size_t>(m_selection)];
}

CString CODBCDriverChoice::GetDriverConnectString() const
{
    CString driver = GetSelectedDriver();
    return driver.IsEmpty() ? CString() : L"DRIVER={" + driver + L"}";
}

namespace {
std::mutex g_chooserLock;
QorODBCDriverChooser g_chooser;
}  // namespace

void QorSetODBCDriverChooser(QorODBCDriverChooser chooser)
{
    std::lock_guard<std::mutex> lock(g_chooserLock);
    g_chooser = std::move(chooser);
}

CString QorChooseODBCDriver()
{
    QorODBCDriverChooser chooser;
    {
        std::lock_guard<std::mutex> lock(g_chooserLock);
        chooser = g_chooser;
    }
    if (!chooser)
        return CString();
    CODBCDriverChoice choice;
    choice.Load();
    chooser(choice);
    return choice.GetDriverConnectString();
}
