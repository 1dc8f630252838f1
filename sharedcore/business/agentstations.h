#pragma once
// The inventory of agents' workstations: each station's hardware and system
// information as the station collected it, one row per host name in the
// table AgentStations.
#include "baselib/sysinfo/systeminfo.h"
#include "platform/collections.h"

class CQorDBConnection;

class CStationsMng
{
public:
    CStationsMng() = default;
    virtual ~CStationsMng() = default;

    // Replaces the station of that host name (exact, with case) or appends
    // a copy; always 1.
    int AddStation(const CSystemInfo& station);
    // Inserts or replaces the station's row; 1 when the database took it.
    static int SaveToDB(CSystemInfo& station, CQorDBConnection* db);
    // Replaces the list with the table; 0 without a connection or when the
    // query fails. Columns that do not decode keep what could be read.
    int LoadFromDB(CQorDBConnection* db);

    CArray<CSystemInfo, const CSystemInfo&> m_arrStations;
};
