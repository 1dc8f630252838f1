#include "sharedcore/entities/zundbholder.h"

#include "dbaccess/odbc/odbchelpers.h"
#include "sharedcore/business/sharefunctions.h"

CZunDBHolder::~CZunDBHolder()
{
    CDatabaseClose(m_db);
}

bool CZunDBHolder::InitDatabase(const CString& source)
{
    return CShareFunctions::ActivellyCheckZunDatabase(m_db, source) && m_db.IsOpen();
}

CDatabase* CZunDBHolder::GetDatabase(const CString& source, int queryTimeout)
{
    if (!InitDatabase(source)) {
        CDatabaseClose(m_db);
        return nullptr;
    }
    m_db.SetQueryTimeout(static_cast<DWORD>(queryTimeout));
    return &m_db;
}

bool CZunDBHolder::CloseDatabase()
{
    return CDatabaseClose(m_db).IsSuccess();
}
