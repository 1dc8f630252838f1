#include "sharedcore/business/calltype.h"

#include "sharedcore/framework/zunutils.h"

void CLastClientData::Set(const CString& phone, int queueId, int leadId, int number)
{
    m_strPhone = phone;
    m_nQueueID = queueId;
    m_strQueueName = CZunUtils::GetQueueNameFromID(queueId);
    m_nLeadID = leadId;
    m_nNumber = number;
}
