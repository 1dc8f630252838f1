#pragma once
// What the host dials: the number, the queue it is dialled for, a further
// value and the call-back locker.
#include "platform/cstring.h"

struct DIAL_DATA
{
    CString m_strNumber;
    int m_nQueueID = -1;
    int m_nValue = -1;
    void* m_pCallBackLocker = nullptr;
};
