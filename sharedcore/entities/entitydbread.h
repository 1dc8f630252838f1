#pragma once
// Reads the rows of one query into entities through their serializer: each
// row is read into a fresh T and handed to a callback. Used by the
// containers that load themselves from the centre database.
#include <climits>
#include <functional>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/entities/qorserializator.h"

// Runs sql on an open connection; row(T&&) for each row. The first failure
// (query, fetch, a column that does not convert) ends the read with it.
template <class T>
CQorError QorReadEntities(CQorDBConnection& db, const CString& sql, const CQorSerializator<T>& serializator,
                          const std::function<void(T&&)>& row, const T& start = T())
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    if (!read)
        return CQorError(L"No read operation");
    CQorError e = read->Execute(nullptr, INT_MAX, 0);
    while (e.IsSuccess() && !read->IsEndOfData()) {
        T entity(start);
        e = serializator.DBTo(&entity, read.get());
        if (e.IsFailed())
            break;
        row(std::move(entity));
        e = read->MoveNextNoEOF();
    }
    read->Close();
    return e;
}

// The same on a connection of its own, opened from a connection string.
template <class T>
CQorError QorReadEntities(const CString& connection, const CString& sql, const CQorSerializator<T>& serializator,
                          const std::function<void(T&&)>& row, const T& start = T())
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError e = db->Open(0, nullptr, connection, 8);
    if (e.IsSuccess())
        e = QorReadEntities<T>(*db, sql, serializator, row, start);
    db->Close();
    return e;
}
