#include "sharedcore/business/agentstations.h"

#include <vector>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"

namespace {

using BufferPtr = boost::intrusive_ptr<CSmartBuffer>;

constexpr int COLUMN_ROOM = 4096;

template <class T>
BufferPtr WriteList(std::vector<T>& items)
{
    BufferPtr buffer(new CSmartBuffer(COLUMN_ROOM));
    CArchiveBuff ar(buffer, CArchive::store);
    ar << static_cast<DWORD>(items.size());
    for (T& item : items)
        item.SerializeQor(ar);
    ar.Close();
    return buffer;
}

template <class T>
BufferPtr WriteOne(T& item)
{
    BufferPtr buffer(new CSmartBuffer(COLUMN_ROOM));
    CArchiveBuff ar(buffer, CArchive::store);
    item.SerializeQor(ar);
    ar.Close();
    return buffer;
}

// Elements are read one at a time, so a count that promises more than the
// bytes hold costs nothing: the first element that does not read ends it.
template <class T>
void ReadList(const BufferPtr& buffer, std::vector<T>& items)
{
    items.clear();
    if (!buffer)
        return;
    try {
        CArchiveBuff ar(buffer, CArchive::load);
        DWORD count = 0;
        ar >> count;
        for (DWORD i = 0; i < count; ++i) {
            T item;
            if (item.SerializeQor(ar).IsFailed())
                break;
            items.push_back(std::move(item));
        }
    } catch (CException* e) {
        e->Delete();
    }
}

template <class T>
void ReadOne(const BufferPtr& buffer, T& item)
{
    item = T();
    if (!buffer)
        return;
    try {
        CArchiveBuff ar(buffer, CArchive::load);
        item.SerializeQor(ar);
    } catch (CException* e) {
        e->Delete();
    }
}

}  // namespace

int CStationsMng::AddStation(const CSystemInfo& station)
{
    for (INT_PTR i = 0; i < m_arrStations.GetSize(); ++i) {
        if (m_arrStations[i].m_strHostName.Compare(station.m_strHostName.GetString()) == 0) {
            m_arrStations[i] = station;
            return 1;
        }
    }
    m_arrStations.Add(station);
    return 1;
}

int CStationsMng::SaveToDB(CSystemInfo& station, CQorDBConnection* db)
{
    if (db == nullptr)
        return 0;
    CSQLWriteData data(CString(L"{call upsert_AgentStations(?,?,?,?,?,?,?,?,?)}"));
    try {
        data.AddInputParam(CQorDBVariantPtr(new CQorDBVariant(station.m_strHostName)));
        for (const BufferPtr& column :
             {WriteList(station.m_VideoDevices), WriteList(station.m_Microphones), WriteList(station.m_Speakers),
              WriteList(station.m_HDDDrives), WriteOne(station.m_GenericInfo), WriteList(station.m_Drivers),
              WriteList(station.m_IPAdapters), WriteOne(station.m_ADUser)})
            data.AddInputParam(CQorDBVariantPtr(new CQorDBVariant(column)));
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(data, CString(), 0);
    if (!write)
        return 0;
    const CQorError e = write->Execute(nullptr, 0x7fffffff, 0);
    write->Close();
    return e.IsFailed() ? 0 : 1;
}

int CStationsMng::LoadFromDB(CQorDBConnection* db)
{
    m_arrStations.RemoveAll();
    if (db == nullptr)
        return 0;
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(
        CString(L"SELECT Name,LastUpdate,Video,AudioIn,AudioOut,HDDPartitions,Info,DriverInfo,IPInfo,LastUserInfo "
                L"from AgentStations"),
        CString(), 0);
    if (!read)
        return 0;
    if (read->Execute(nullptr, 0x7fffffff, 0).IsFailed()) {
        read->Close();
        return 0;
    }
    while (!read->IsEndOfData()) {
        CSystemInfo station;
        int null = 0;
        read->GetFieldValue(0, station.m_strHostName, null);
        read->GetFieldValue(1, station.m_LastUpdate, null);
        BufferPtr columns[8];
        for (short c = 0; c < 8; ++c) {
            if (read->GetFieldValue(static_cast<short>(c + 2), columns[c], null).IsFailed() || null)
                columns[c] = nullptr;
        }
        ReadList(columns[0], station.m_VideoDevices);
        ReadList(columns[1], station.m_Microphones);
        ReadList(columns[2], station.m_Speakers);
        ReadList(columns[3], station.m_HDDDrives);
        ReadOne(columns[4], station.m_GenericInfo);
        ReadList(columns[5], station.m_Drivers);
        ReadList(columns[6], station.m_IPAdapters);
        ReadOne(columns[7], station.m_ADUser);
        AddStation(station);
        if (read->MoveNextNoEOF().IsFailed())
            break;
    }
    read->Close();
    return 1;
}
