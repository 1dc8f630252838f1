#pragma once
// Destination pattern classes of least-cost routing: named sets of
// destination-number patterns (each may name a leading part cut from a
// matching number). Classes are never deleted from the database: a removed
// class stays marked, keeping its name and id reserved.
#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/business/lcrphoneadjust.h"
#include "sharedcore/business/lcrpatterns.h"

class CDatabase;

class CLcrPatternClass
{
public:
    explicit CLcrPatternClass(int id = -1, const CString& name = CString(L"New Class")) : m_name(name), m_id(id) {}

    int IsValid(CString& message) const;

    std::vector<CLCRPatternRemove> m_patterns;
    CString m_name;
    int m_id;
    int m_deleted = 0;
};

class CLcrPatternClassesList
{
public:
    CLcrPatternClassesList() = default;
    CLcrPatternClassesList(const CLcrPatternClassesList& other) { CopyFrom(other); }
    CLcrPatternClassesList& operator=(const CLcrPatternClassesList& other)
    {
        CopyFrom(other);
        return *this;
    }
    virtual ~CLcrPatternClassesList() = default;

    int GetClassesCount() const { return static_cast<int>(m_classes.GetSize()); }
    // Raises the invalid-argument exception outside the list.
    const CLcrPatternClass& GetClass(int index) const;
    int HasPatternClass(int id) const { return FindPatternClass(id) >= 0 ? 1 : 0; }
    CLcrPatternClass* GetClassByID(int id);
    const CLcrPatternClass* GetClassByID(int id) const;
    const CString& GetClassNameW(int id) const;
    int GetClassID(const CString& name) const;
    int GetNextClassID() const { return m_nextClassId; }
    int AddNewClass();
    int AddClass(const CLcrPatternClass& patternClass);
    void RemoveDeleted();
    void CopyFrom(const CLcrPatternClassesList& other);
    ZUN_LCR_OPERATION_RESULT MergePatterns(const CLcrPatternClassesList& edited, CString& message);
    void OrderByNames();
    int LoadFromDataBase(CDatabase& db, CString& error);
    void GetSQLForSave(CStringArray& statements) const;

protected:
    int FindPatternClass(int id) const;
    int AddClassData(int id, const CString& name, const CString& pattern);

    CArray<CLcrPatternClass, const CLcrPatternClass&> m_classes;
    int m_nextClassId = 1;
};
