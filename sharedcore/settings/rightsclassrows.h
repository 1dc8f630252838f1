#pragma once
// Reading rights classes from rows of their tables: every row carries the
// class id and name; the first row of a class creates its entry in the
// container (from a pattern class), and each row then adds what it holds.
#include <memory>

#include "dbaccess/ops/dbread.h"
#include "sharedcore/entities/qorserializator.h"

// `applyRow(entry)` reads the row's own columns into the class entry. A row
// without a class id (NULL) changes nothing.
template <class R, class Container, class ApplyRow>
CQorError ReadRightsClassRow(CQorDBRead* read, R* pattern, Container& container, ApplyRow&& applyRow)
{
    int id = 0;
    bool null = false;
    CQorError e = qorserial::ReadColumn<int>(read, L"RightsClassID", id, null);
    if (e.IsFailed() || null)
        return e;
    CString name;
    bool nameNull = false;
    if ((e = qorserial::ReadColumn<CString>(read, L"RightClassName", name, nameNull)).IsFailed())
        return e;
    const std::unique_ptr<CQorLocker> hold = container.CreateLock();
    if (!container.exists(id)) {
        R local;
        R& fresh = pattern != nullptr ? *pattern : local;
        fresh.SetID(id);
        fresh.SetName(name);
        container.insert_or_assign(id, fresh);
    }
    auto entry = container.find(id);
    if (!entry)
        return CQorError(L"The rights class was not stored.");
    return applyRow(entry.get());
}
