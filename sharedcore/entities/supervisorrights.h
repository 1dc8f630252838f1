#pragma once
// CSupervisorRights: the rights a supervisor's rights class grants, by right
// number (1 is supervisor, 8 manage agents, 9 manage agent groups, ...). The
// serializers ask it which members a user may write.
#include <set>

class CSupervisorRights
{
public:
    virtual ~CSupervisorRights() = default;

    // Non-zero when the right is granted; a number that names no right
    // (such as -1 or 0) gives 0.
    virtual int GetValue(int right) const { return right > 0 && m_granted.count(right) != 0 ? 1 : 0; }

    void Grant(int right) { m_granted.insert(right); }
    void Revoke(int right) { m_granted.erase(right); }

private:
    std::set<int> m_granted;
};
