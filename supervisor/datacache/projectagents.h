#pragma once
// The agents of projects as the run-time project bindings give them: every
// agent bound to any project, those bound to a selected project, and those
// a derived container (agents through their groups) binds to a selected
// project. Each set holds an agent once, the same object as the full list.
#include <boost/intrusive_ptr.hpp>

#include "sharedcore/business/queuebindings.h"
#include "sharedcore/entities/projects.h"
#include "supervisor/datacache/agent.h"

class CDataManager;

class CProjectAgentArrays
{
public:
    explicit CProjectAgentArrays(const CDataManager& cache) : m_cache(cache) {}
    CProjectAgentArrays(const CProjectAgentArrays&) = delete;
    CProjectAgentArrays& operator=(const CProjectAgentArrays&) = delete;

    // Takes the bindings (null: none) and rebuilds the all-projects and the
    // selected-projects sets from them; the third set stays.
    void SetProjectBindings(const boost::intrusive_ptr<CProjectBindingsContainer>& bindings);
    void AddProjectBinding(const CQorProjectBinding& binding);
    // The project's agents added to `agents` (each once); nothing without
    // bindings.
    void AddAgentsOfProject(int project, CAgentArray& agents) const;
    // No containers, empty sets.
    void Clear();
    // The agents the derived bindings bind to a selected project, added to
    // the third set (which is not emptied first).
    void AddRuntimeProjectBindings(const CProjectBindingsContainer& bindings);

    CAgentArray m_arrInSelectedProjects;
    CAgentArray m_arrInAllProjects;
    CAgentArray m_arrInSelectedProjectsByGroup;
    boost::intrusive_ptr<CProjectBindingsContainer> m_pProjectBindings;
    boost::intrusive_ptr<CQueueBindingsContainer> m_pQueueBindings;

private:
    CAgentPtr CachedAgent(int id) const;
    static void AddOnce(CAgentArray& set, const CAgentPtr& agent);
    template <class Fn>
    static void ForEachAgentBinding(const CProjectBindingsContainer& bindings, Fn&& fn)
    {
        for (const auto* index : {&bindings.OwnerAgents(), &bindings.AgentOwners()})
            for (const auto& [key, inner] : *index)
                for (const auto& [other, binding] : inner)
                    fn(*binding);
    }

    const CDataManager& m_cache;
};
