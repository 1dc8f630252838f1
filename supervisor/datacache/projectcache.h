#pragma once
// The supervisor's pauses and projects: reading them and their bindings
// from JSON, loading them from the server with the retrying GET, dropping
// pauses the server no longer has, and project names.
#include <atomic>
#include <string>

#include "baselib/security/jsonhelpers.h"
#include "corevalues/services/qortaskprogress.h"
#include "sharedcore/entities/projects.h"

class CEventTypeArraySup : public CEventTypeArray
{
public:
    CEventTypeArraySup() = default;

    bool LoadObject(const JSONVALUE& value);
    bool LoadObjectArray(const JSONVALUE& value);
    bool LoadBindings(int id, const JSONVALUE& value);
    // The whole list, then the bindings of every pause; false when either
    // did not load (a refused, failed or cancelled list counts as failed).
    bool LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    bool LoadBindingsFromServer(int id, const boost::intrusive_ptr<CQorTaskProgress>& progress);
    // Removes every pause (with its bindings) the other container lacks.
    void RemoveMissing(const CEventTypeArraySup& other);
    CString GetEventName(int id) const;

    std::uint32_t GetChangeCounter() const { return m_changes.load(); }

private:
    std::atomic<std::uint32_t> m_changes{0};
};

class CProjectsArray : public CProjectsArrayBase
{
public:
    CProjectsArray() = default;
    CProjectsArray(const CProjectsArray& other) : CProjectsArrayBase(other) {}
    CProjectsArray& operator=(const CProjectsArray& other)
    {
        CProjectsArrayBase::operator=(other);
        return *this;
    }

    bool LoadObject(const JSONVALUE& value);
    bool LoadObjectArray(const JSONVALUE& value);
    bool LoadBindings(int id, const JSONVALUE& value);
    bool LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    bool LoadBindingsFromServer(int id, const boost::intrusive_ptr<CQorTaskProgress>& progress);
    std::wstring GetProjectName(int id) const;
    bool UpdateProjectName(const CQorProject& project);

    std::uint32_t GetChangeCounter() const { return m_changes.load(); }
    void Touch() { ++m_changes; }

private:
    std::atomic<std::uint32_t> m_changes{0};
};
