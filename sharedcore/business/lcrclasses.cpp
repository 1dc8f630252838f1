#include "sharedcore/business/lcrclasses.h"

#include <algorithm>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/lcrstore.h"

int CLcrPatternClass::IsValid(CString& message) const
{
    if (!LCRIsValidEntityName(m_name)) {
        message.Format(L"The class name is invalid: '%s'", m_name.GetString());
        return 0;
    }
    for (const CLCRPatternRemove& p : m_patterns) {
        if (!LCRIsValidPattern(p.GetOriginalPattern(), 1, 1)) {
            message.Format(L"The pattern '%s' is invalid", p.GetOriginalPattern().GetString());
            return 0;
        }
    }
    return 1;
}

const CLcrPatternClass& CLcrPatternClassesList::GetClass(int index) const
{
    if (index < 0 || index >= m_classes.GetSize())
        AfxThrowInvalidArgException();
    return m_classes[index];
}

int CLcrPatternClassesList::FindPatternClass(int id) const
{
    for (INT_PTR i = 0; i < m_classes.GetSize(); ++i)
        if (m_classes[i].m_id == id)
            return static_cast<int>(i);
    return -1;
}

CLcrPatternClass* CLcrPatternClassesList::GetClassByID(int id)
{
    const int i = FindPatternClass(id);
    return i >= 0 ? &m_classes[i] : nullptr;
}

const CLcrPatternClass* CLcrPatternClassesList::GetClassByID(int id) const
{
    const int i = FindPatternClass(id);
    return i >= 0 ? &m_classes[i] : nullptr;
}

const CString& CLcrPatternClassesList::GetClassNameW(int id) const
{
    static const CString empty;
    const CLcrPatternClass* c = GetClassByID(id);
    return c != nullptr ? c->m_name : empty;
}

int CLcrPatternClassesList::GetClassID(const CString& name) const
{
    for (INT_PTR i = 0; i < m_classes.GetSize(); ++i)
        if (m_classes[i].m_name.Compare(name.GetString()) == 0)
            return m_classes[i].m_id;
    return -1;
}

int CLcrPatternClassesList::AddNewClass()
{
    const int id = m_nextClassId++;
    m_classes.Add(CLcrPatternClass(id));
    return id;
}

int CLcrPatternClassesList::AddClass(const CLcrPatternClass& patternClass)
{
    if (FindPatternClass(patternClass.m_id) >= 0)
        return 0;
    CLcrPatternClass copy = patternClass;
    if (copy.m_id >= 1)
        m_nextClassId = std::max(m_nextClassId, copy.m_id + 1);
    else
        copy.m_id = m_nextClassId++;
    m_classes.Add(copy);
    return 1;
}

int CLcrPatternClassesList::AddClassData(int id, const CString& name, const CString& pattern)
{
    int index = FindPatternClass(id);
    if (index >= 0) {
        m_classes[index].m_name = name;
    } else {
        if (name.IsEmpty())
            return -1;
        if (id >= 1)
            m_nextClassId = std::max(m_nextClassId, id + 1);
        else
            id = m_nextClassId++;
        index = static_cast<int>(m_classes.Add(CLcrPatternClass(id, name)));
    }
    if (!pattern.IsEmpty())
        m_classes[index].m_patterns.emplace_back(pattern);
    return index;
}

void CLcrPatternClassesList::RemoveDeleted()
{
    for (INT_PTR i = m_classes.GetSize() - 1; i >= 0; --i)
        if (m_classes[i].m_deleted)
            m_classes.RemoveAt(i);
}

void CLcrPatternClassesList::CopyFrom(const CLcrPatternClassesList& other)
{
    if (this == &other)
        return;
    m_classes.Copy(other.m_classes);
    m_nextClassId = other.m_nextClassId;
}

ZUN_LCR_OPERATION_RESULT CLcrPatternClassesList::MergePatterns(const CLcrPatternClassesList& edited,
                                                               CString& message)
{
    CArray<CLcrPatternClass, const CLcrPatternClass&> s;
    s.Copy(m_classes);
    std::vector<CLcrPatternClass> e(edited.m_classes.GetData(), edited.m_classes.GetData() + edited.m_classes.GetSize());
    int next = 1;
    ZUN_LCR_OPERATION_RESULT result = ZUN_LCR_OPERATION_OK;
    const CString emptyName(
        L"Empty pattern class name found!\r\nPlease specify a unique, not empty name for each pattern class.");
    auto duplicate = [&](const CString& name) {
        message.Format(L"Duplicate pattern name found: '%s'!\r\nPlease specify a unique, not empty name for each "
                       L"pattern class.",
                       name.GetString());
        return ZUN_LCR_OPERATION_ERROR;
    };
    for (INT_PTR i = 0; i < s.GetSize(); ++i) {
        CLcrPatternClass& stored = s[i];
        next = std::max(next, stored.m_id + 1);
        auto found = std::find_if(e.begin(), e.end(), [&](const CLcrPatternClass& c) { return c.m_id == stored.m_id; });
        if (found == e.end()) {
            stored.m_deleted = 1;
            continue;
        }
        if (found->m_name.IsEmpty()) {
            message = emptyName;
            return ZUN_LCR_OPERATION_ERROR;
        }
        for (INT_PTR j = 0; j < i; ++j) {
            if (s[j].m_name.Compare(found->m_name.GetString()) != 0)
                continue;
            if (!s[j].m_deleted)
                return duplicate(found->m_name);
            message.Format(L"The name '%s' is used by another pattern class that was deleted.\r\nYou cannot use it to "
                           L"another valid class.\r\nIf you wish to re-use this name you must create a NEW patterns "
                           L"class with this name: '%s'",
                           found->m_name.GetString(), found->m_name.GetString());
            return ZUN_LCR_OPERATION_ERROR;
        }
        stored = *found;
        stored.m_deleted = 0;
        e.erase(found);
    }
    for (const CLcrPatternClass& added : e) {
        if (added.m_name.IsEmpty()) {
            message = emptyName;
            return ZUN_LCR_OPERATION_ERROR;
        }
        INT_PTR same = -1;
        for (INT_PTR j = 0; j < s.GetSize() && same < 0; ++j)
            if (s[j].m_name.Compare(added.m_name.GetString()) == 0)
                same = j;
        if (same >= 0) {
            if (!s[same].m_deleted)
                return duplicate(added.m_name);
            const int keep = s[same].m_id;
            s[same] = added;
            s[same].m_id = keep;
            s[same].m_deleted = 0;
            CString text;
            text.Format(L"'%s': \t\r\n\tAn older pattern class with the same name was found in the database. It will "
                        L"be overwritten with new settings",
                        added.m_name.GetString());
            message += text;
            result = ZUN_LCR_OPERATION_WARNING;
        } else {
            CLcrPatternClass copy = added;
            copy.m_deleted = 0;
            copy.m_id = next++;
            s.Add(copy);
        }
    }
    m_classes.Copy(s);
    m_nextClassId = next;
    return result;
}

void CLcrPatternClassesList::OrderByNames()
{
    std::vector<CLcrPatternClass> items(m_classes.GetData(), m_classes.GetData() + m_classes.GetSize());
    std::stable_sort(items.begin(), items.end(), [](const CLcrPatternClass& a, const CLcrPatternClass& b) {
        return a.m_name.Compare(b.m_name.GetString()) < 0;
    });
    for (INT_PTR i = 0; i < m_classes.GetSize(); ++i)
        m_classes[i] = items[static_cast<size_t>(i)];
}

int CLcrPatternClassesList::LoadFromDataBase(CDatabase& db, CString& error)
{
    m_classes.RemoveAll();
    m_nextClassId = 1;
    const CString sql(L"SELECT c.DstClassID, c.DstClassName, p.DstPattern, c.IsDeleted FROM lcr_tblRouteDstClasses c "
                      L"LEFT OUTER JOIN lcr_tblRouteDstPatterns p ON c.DstClassID = p.DstClassID "
                      L"ORDER BY c.DstClassName");
    using namespace lcrstore;
    return ReadRows(db, sql, error, L"CLcrPatternClassesList::LoadFromDataBase",
                    [&](CQorDBRecordset& rs) {
                        const int index = AddClassData(Int(rs, 0), Text(rs, 1), Text(rs, 2));
                        if (index >= 0)
                            m_classes[index].m_deleted = Int(rs, 3) != 0 ? 1 : 0;
                    })
               ? 1
               : 0;
}

void CLcrPatternClassesList::GetSQLForSave(CStringArray& statements) const
{
    statements.Add(L"DELETE FROM lcr_tblRouteDstClasses");
    statements.Add(L"DELETE FROM lcr_tblRouteDstPatterns");
    for (INT_PTR i = 0; i < m_classes.GetSize(); ++i) {
        const CLcrPatternClass& c = m_classes[i];
        CString sql;
        sql.Format(L"INSERT INTO lcr_tblRouteDstClasses (DstClassID, DstClassName, IsDeleted) VALUES (%d, %s, %d)",
                   c.m_id, CUtils::encodeForDB_v2(c.m_name).GetString(), c.m_deleted ? 1 : 0);
        statements.Add(sql);
        for (const CLCRPatternRemove& p : c.m_patterns) {
            sql.Format(L"INSERT INTO lcr_tblRouteDstPatterns (DstClassID, DstPattern) VALUES (%d, %s)", c.m_id,
                       CUtils::encodeForDB_v2(p.GetOriginalPattern()).GetString());
            statements.Add(sql);
        }
    }
}
