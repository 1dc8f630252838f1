#pragma once
// Custom imports: named external commands registered for importing data,
// kept in TBLCustomImports. Each writer keeps the list and the table in step
// and leaves one audit row.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CCustomImport : public CReferenceCount
{
public:
    CCustomImport(int id, const CString& name, const CString& command, const CString& parameters, int useExplorer)
        : m_nID(id), m_strName(name), m_strCommand(command), m_strParameters(parameters), m_nUseExplorer(useExplorer)
    {
    }
    // The row updated; the object holds the new values only when it was.
    bool Modify(const CString& name, const CString& command, const CString& parameters, int useExplorer);

    int m_nID;
    CString m_strName;
    CString m_strCommand;
    CString m_strParameters;
    int m_nUseExplorer;  // 1: opened through the web browser; 0: the system's program for it
};
using CCustomImportPtr = boost::intrusive_ptr<CCustomImport>;

class CCustomImportArray : public CArray<CCustomImportPtr, const CCustomImportPtr&>
{
public:
    // The table in order; false when it cannot be read or a row lacks a
    // required value (the imports read so far stay).
    bool Load();
    // A new import under the highest id + 1 (2 in an empty table).
    bool AddNew(const CString& name, const CString& command, const CString& parameters, int useExplorer);
    // False when no import has the id; a failed delete keeps the import.
    bool Delete(int id);
};
