#pragma once
// The automatic scheduler's run-time record of one agent: who it is, which
// rule target reached it and its skills (a level per service and the agent's
// weight in multi-skill staffing).
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "staffcalc/staffing/agentskillsmap.h"

class CKwfmASAgentRuntimeData : public CReferenceCount
{
public:
    // Skills of level 1.0 unless a skills record is given.
    explicit CKwfmASAgentRuntimeData(int agentId, boost::intrusive_ptr<CKwfmAgentSkillsRef> skills = nullptr,
                                     int targetIndex = -1)
        : m_agentId(agentId), m_targetIndex(targetIndex),
          m_skills(skills ? std::move(skills) : new CKwfmAgentSkillsRef(1.0))
    {
    }

    int GetAgentID() const { return m_agentId; }
    int GetTargetIndex() const { return m_targetIndex; }
    const boost::intrusive_ptr<CKwfmAgentSkillsRef>& GetSkills() const { return m_skills; }

    int m_constraintsChanged = 0;

private:
    int m_agentId;
    int m_targetIndex;
    boost::intrusive_ptr<CKwfmAgentSkillsRef> m_skills;
};
