#include "wfmmodel/settings/wfmbackthread.h"

CWfmRealTimeProcessor::~CWfmRealTimeProcessor() = default;

CWfmBackThreadProcessor::CWfmBackThreadProcessor() : CCommandProcessor(FALSE, CString(L"WFMBackThread"), 1000, FALSE) {}

CWfmBackThreadProcessor::~CWfmBackThreadProcessor()
{
    CSingleLock lock(&m_lock, TRUE);
    m_processors.RemoveAll();
}

void CWfmBackThreadProcessor::AddRealTimeProcessor(boost::intrusive_ptr<CWfmRealTimeProcessor> processor)
{
    if (!processor)
        return;
    CSingleLock lock(&m_lock, TRUE);
    for (INT_PTR i = 0; i < m_processors.GetSize(); ++i) {
        if (m_processors[i] == processor)
            return;
    }
    m_processors.Add(processor);
}

void CWfmBackThreadProcessor::RemoveRealTimeProcessor(boost::intrusive_ptr<CWfmRealTimeProcessor> processor)
{
    if (!processor)
        return;
    CSingleLock lock(&m_lock, TRUE);
    for (INT_PTR i = 0; i < m_processors.GetSize(); ++i) {
        if (m_processors[i] == processor) {
            m_processors.RemoveAt(i);
            return;
        }
    }
}

int CWfmBackThreadProcessor::GetRealTimeProcessorCount()
{
    CSingleLock lock(&m_lock, TRUE);
    return static_cast<int>(m_processors.GetSize());
}

void CWfmBackThreadProcessor::TimeoutProcessing()
{
    CSingleLock lock(&m_lock, TRUE);
    const CArray<boost::intrusive_ptr<CWfmRealTimeProcessor>> pass(m_processors);
    for (INT_PTR i = 0; i < pass.GetSize(); ++i)
        pass[i]->ProcessTimeout();
}
