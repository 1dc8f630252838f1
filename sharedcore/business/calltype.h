#pragma once
// The type of a call with its predicates, and the last client dialed.
#include "platform/cstring.h"
#include "sharedcore/framework/zunenums.h"

struct T_CALL_TYPE {
    ENUM_CALL_TYPE m_type = static_cast<ENUM_CALL_TYPE>(-1);

    T_CALL_TYPE() = default;
    T_CALL_TYPE(ENUM_CALL_TYPE type) : m_type(type) {}
    void Reset() { m_type = static_cast<ENUM_CALL_TYPE>(-1); }

    int IsInvalidCall() const { return In(-2, -2) || In(-1, -1); }
    int IsInboundCall() const { return In(1, 1) || In(11, 11); }
    int IsOutboundCall() const { return In(3, 10); }
    int IsManualCall() const { return In(4, 7); }
    int IsExtensionCall() const { return In(9, 9) || In(11, 11); }
    int IsPredictiveCall() const { return In(3, 3); }
    int IsServerGeneratedCall() const { return !IsManualCall() && !IsInvalidCall(); }
    int ShouldGenerateRing() const { return IsManualCall() || IsExtensionCall(); }

private:
    int In(int low, int high) const { return m_type >= low && m_type <= high ? 1 : 0; }
};

class CLastClientData
{
public:
    // The queue name comes from the running application (empty without one);
    // the CTID keeps its value.
    void Set(const CString& phone, int queueId, int leadId, int number);
    int HasLeadID() const { return m_nLeadID != -1 ? 1 : 0; }

    CString m_strPhone;
    int m_nQueueID = -1;
    CString m_strQueueName;
    int m_nCTID = -1;
    int m_nLeadID = -1;
    int m_nNumber = -1;
};
