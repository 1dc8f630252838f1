#pragma once
// Small records passed between the application and the shared core: a
// queue named by id or name, the CRM send parameters, a caller, a queue
// to dial out on, agent and extension pairs, locked scripts, shortcuts, a
// CRM push packet and the extra columns of the agents' tables.
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "sharedcore/framework/zunutils.h"

// A queue given either by its id or by its name (id -1 then).
class CQueueIDOrName
{
public:
    CQueueIDOrName() = default;
    explicit CQueueIDOrName(int id) : m_nQueueID(id) {}
    explicit CQueueIDOrName(const CString& name) : m_strQueueName(name) {}
    bool HasID() const { return m_nQueueID != -1; }
    bool operator==(const CQueueIDOrName& o) const
    {
        return m_nQueueID == o.m_nQueueID && m_strQueueName.Compare(o.m_strQueueName.GetString()) == 0;
    }

    int m_nQueueID = -1;
    CString m_strQueueName;
};

// What a CRM push is sent with: the target address and command.
class CSendParams : public virtual CReferenceCount
{
public:
    ~CSendParams() override = default;
    CString m_strAddress;
    int m_nPort = 0;
    CString m_strCommand;
};
using CSendParamsPtr = boost::intrusive_ptr<CSendParams>;

struct OUT_QUEUE_DESC {
    int m_nQueueID = -1;
    CString m_strName;
};

struct LoggedInExtAgName {
    LoggedInExtAgName() = default;
    LoggedInExtAgName(const CString& first, const CString& second) : m_strFirst(first), m_strSecond(second) {}
    CString m_strFirst;
    CString m_strSecond;
};

struct LOCKED_SCRIPTS {
    CString m_strText;
    int m_nNumber = 0;
};

struct AGENT_ID_NAME {
    int m_nAgentID = -1;
    CString m_strName;
};

struct S_SHORTCUTS {
    int m_nNumber = -1;
    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
};

struct CALLER_DATA {
    CString m_strCallerID;
    CString m_strHelperID;
    int m_bOnHold = 0;
};

// A CRM push packet; copies share the send parameters.
class CCommPack
{
public:
    virtual ~CCommPack() = default;
    CSendParamsPtr m_pSendParams;
    CString m_strText;
    CString m_strRelativePath;
    CString m_strServerAddress;
};

// The extra columns of the agents' tables, one list per kind; a move takes
// the lists over and leaves the source's empty.
class CDBExtraColumns
{
public:
    enum ColumnType : int { COLUMN_TYPE_0 = 0, COLUMN_TYPE_1 = 1, COLUMN_TYPE_2 = 2, COLUMN_TYPE_COUNT = 3 };

    CDBExtraColumns() = default;
    CDBExtraColumns(const CDBExtraColumns&) = default;
    CDBExtraColumns& operator=(const CDBExtraColumns&) = default;
    CDBExtraColumns(CDBExtraColumns&& o) noexcept { *this = std::move(o); }
    CDBExtraColumns& operator=(CDBExtraColumns&& o) noexcept
    {
        if (this != &o)
            for (int i = 0; i < COLUMN_TYPE_COUNT; ++i) {
                m_columns[i] = std::move(o.m_columns[i]);
                o.m_columns[i].clear();
            }
        return *this;
    }

    std::vector<CDBColumnDesc> m_columns[COLUMN_TYPE_COUNT];
};
