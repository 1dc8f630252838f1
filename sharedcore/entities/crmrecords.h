#pragma once
// CRM definitions (TBLCRM with the agents using each, TBLCRMAGENTS) and the
// queue bindings that say which CRM a queue's calls go to and when
// (TBLCRMQUEUES), the loaders of their caches, and the SQL texts the shared
// core's caches are loaded with.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "corevalues/values/qorsharedarray.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CDatabase;

// The numbers as the CRM integration defines them; stored as read.
enum ENUM_CRM_TYPE : int {};
enum ENUM_CRM_BIND_TYPE : int {};
// When a queue's call is sent: bits of these.
enum ENUM_CRM_ACTIONS : int {
    CRM_ACTION_CALL_DELIVERED = 1,
    CRM_ACTION_CALL_CODE = 2,
    CRM_ACTION_CALL_TRANSFERRED = 4,
};

class CCRMInfo
{
public:
    explicit CCRMInfo(int id = -1, const CString& name = CString(), ENUM_CRM_TYPE type = static_cast<ENUM_CRM_TYPE>(1),
                      ENUM_CRM_BIND_TYPE bind = static_cast<ENUM_CRM_BIND_TYPE>(0))
        : m_id(id), m_name(name), m_type(type), m_bindType(bind)
    {
    }
    virtual ~CCRMInfo() = default;
    CCRMInfo(const CCRMInfo&) = default;
    CCRMInfo& operator=(const CCRMInfo&) = default;

    int m_id;
    CString m_name;
    ENUM_CRM_TYPE m_type;
    ENUM_CRM_BIND_TYPE m_bindType;
    CString m_ip;
    int m_port = 0;
    CString m_command;
    int m_agentId = -1;
};

class CQorSharedCRM : public CQorSharedObjectT<int, -1>
{
public:
    CQorSharedCRM() = default;
    explicit CQorSharedCRM(const CCRMInfo& info) : m_info(info) {}
    CQorSharedCRM(const CQorSharedCRM& o) : CReferenceCount(), CQorSharedObjectT<int, -1>(o), m_info(o.m_info) {}
    CQorSharedCRM& operator=(const CQorSharedCRM& o)
    {
        CQorSharedObjectT<int, -1>::operator=(o);
        m_info = o.m_info;
        return *this;
    }

    int GetID() const override { return m_info.m_id; }
    void SetID(int id) override { m_info.m_id = id; }
    CString GetName() const override { return m_info.m_name; }
    void SetName(const CString& name) override { m_info.m_name = name; }
    ENUM_CRM_TYPE GetType() const { return m_info.m_type; }
    void SetType(ENUM_CRM_TYPE v) { m_info.m_type = v; }
    ENUM_CRM_BIND_TYPE GetBindType() const { return m_info.m_bindType; }
    void SetBindType(ENUM_CRM_BIND_TYPE v) { m_info.m_bindType = v; }
    CString GetCRMIP() const { return m_info.m_ip; }
    void SetCRMIP(const CString& v) { m_info.m_ip = v; }
    int GetCRMPort() const { return m_info.m_port; }
    void SetCRMPort(int v) { m_info.m_port = v; }
    CString GetCRMCommand() const { return m_info.m_command; }
    void SetCRMCommand(const CString& v) { m_info.m_command = v; }
    int GetAgentID() const { return m_info.m_agentId; }
    void SetAgentID(int v) { m_info.m_agentId = v; }

private:
    CCRMInfo m_info;
};
using CQorSharedCRMArray = CArray<boost::intrusive_ptr<CQorSharedCRM>, const boost::intrusive_ptr<CQorSharedCRM>&>;

class CCRMQueueInfo
{
public:
    virtual ~CCRMQueueInfo() = default;
    int m_crmId = -1;
    int m_queueId = -1;
    int m_bindId = -1;
    ENUM_CRM_ACTIONS m_callMoment = CRM_ACTION_CALL_DELIVERED;
};

class CQorQueueBindCRM : public CReferenceCount
{
public:
    CQorQueueBindCRM() = default;
    explicit CQorQueueBindCRM(const CCRMQueueInfo& info) : m_info(info) {}
    CQorQueueBindCRM(const CQorQueueBindCRM& o) : CReferenceCount(), m_info(o.m_info) {}
    CQorQueueBindCRM& operator=(const CQorQueueBindCRM& o)
    {
        m_info = o.m_info;
        return *this;
    }

    int GetCRMID() const { return m_info.m_crmId; }
    void SetCRMID(int v) { m_info.m_crmId = v; }
    int GetQueueID() const { return m_info.m_queueId; }
    void SetQueueID(int v) { m_info.m_queueId = v; }
    int GetCRMBindID() const { return m_info.m_bindId; }
    void SetCRMBindID(int v) { m_info.m_bindId = v; }
    ENUM_CRM_ACTIONS GetCallMoment() const { return m_info.m_callMoment; }
    void SetCallMoment(ENUM_CRM_ACTIONS v) { m_info.m_callMoment = v; }

private:
    CCRMQueueInfo m_info;
};
using CQorQueueBindCRMArray =
    CArray<boost::intrusive_ptr<CQorQueueBindCRM>, const boost::intrusive_ptr<CQorQueueBindCRM>&>;

// The cache queries; only the call codes' depends on the application type.
CString GetCacheTreeCallCodesSQL(int appType);
CString GetCacheTreeCallCodesPartSQL(int appType, int treeId);
CString GetCacheCallCodesSQL(int appType);
CString GetCacheCallCodeBindingsSQL(int appType);
CString GetCacheCRMSQL(int appType);
CString GetCacheQueueBindCRMSQL(int appType);

// Each replaces the array by the query's rows (rows without a CRM, and CRM
// rows without a name, skipped); the records before a failing row stay.
CQorError CacheSharedCRM(CDatabase* db, CQorSharedCRMArray& out, const CString& sql);
CQorError CacheSharedQueueBindCRM(CDatabase* db, CQorQueueBindCRMArray& out, const CString& sql);
