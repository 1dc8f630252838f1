#pragma once
// What the workforce module knows of a user from the host: id, teams, name,
// details text and login name; and the visible users sorted by name with
// the names of their teams. Event notes and requests carry a user's details
// so that a receiver can name the user without a directory of its own.
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmsorted.h"

class CArchive;

class CWfmAgentDetails
{
public:
    CWfmAgentDetails() = default;
    CWfmAgentDetails(int id, const CString& name, const CString& details, const CString& userName,
                     const std::vector<int>& teams)
        : m_id(id), m_teams(teams), m_name(name), m_details(details), m_userName(userName)
    {
    }
    CWfmAgentDetails(const CWfmAgentDetails&) = default;
    CWfmAgentDetails(CWfmAgentDetails&&) = default;
    CWfmAgentDetails& operator=(const CWfmAgentDetails&) = default;
    CWfmAgentDetails& operator=(CWfmAgentDetails&&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    // Teams compared as: same length, and every team of this one found in
    // the other's list.
    int operator==(const CWfmAgentDetails& o) const;
    int operator!=(const CWfmAgentDetails& o) const { return !(*this == o); }
    // By name, without regard to case.
    int operator>(const CWfmAgentDetails& o) const { return m_name.CompareNoCase(o.m_name) > 0; }

    // Version 0: id, name, details, user name, a reserved -1; version 1 adds
    // the teams (version 0 leaves the teams held as they are).
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    int m_id = -1;
    std::vector<int> m_teams;
    CString m_name;
    CString m_details;
    CString m_userName;
};

class CWfmAgentDetailsArray : public CSortedArray<CWfmAgentDetails>, public CReferenceCount
{
public:
    CWfmAgentDetailsArray() : m_teamNames(10) { m_teamNames.InitHashTable(17); }
    ~CWfmAgentDetailsArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Version 0: the details in array order, then the team names.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    CMap<int, int, CString, const CString&> m_teamNames;
};

// The details record a note, notification or request carries for a user:
// written from the host's answer for `userId` (a default record without
// one), read and handed to the host.
CQorError WfmArchiveUserDetails(CArchive& ar, int userId);
