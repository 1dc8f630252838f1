#include "sharedcore/framework/workforceclienthandler.h"

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/commandprocessor.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/workforceparams.h"
#include "wfmmodel/core/wfmclientlink.h"

namespace {

CWorkforceClientHandler* g_instance = nullptr;
std::mutex g_instanceLock;

}  // namespace

CWorkforceClientHandler& CWorkforceClientHandler::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == nullptr)
        g_instance = new CWorkforceClientHandler();
    return *g_instance;
}

BOOL CWorkforceClientHandler::IsCreated()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    return g_instance != nullptr ? TRUE : FALSE;
}

void CWorkforceClientHandler::DestroySingleton()
{
    CWorkforceClientHandler* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        instance = g_instance;
        g_instance = nullptr;
    }
    if (instance != nullptr)
        instance->ExitInstance();
    delete instance;
}

CWorkforceClientHandler::~CWorkforceClientHandler() = default;

boost::intrusive_ptr<CWfmClientLinkInterface> CWorkforceClientHandler::Link() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_link;
}

BOOL CWorkforceClientHandler::IsAvailable() const
{
    return Link() ? TRUE : FALSE;
}

int CWorkforceClientHandler::InitInstance(const CWorkforceClientParams& params, const CSockAddr& address)
{
    ExitInstance();
    boost::intrusive_ptr<CWfmClientLinkInterface> link = GetWfmClientLink();
    if (!link) {
        GetSharedCoreLog().LogDirect(L"_WFM_", L"CWorkforceClientHandler::InitInstance", LOG_LEVEL_WARNING,
                               L"No workforce client link is installed");
        return 0;
    }
    if (address.GetIP().IsEmpty() || address.GetPort() == 0) {
        GetSharedCoreLog().LogDirect(L"_WFM_", L"CWorkforceClientHandler::InitInstance", LOG_LEVEL_ERROR,
                               L"Workforce server address has no host or port");
        return 0;
    }
    link->SetQueryArguments(params.m_params);
    std::lock_guard<std::mutex> lock(m_lock);
    m_link = link;
    m_address = address;
    m_started = false;
    return 1;
}

void CWorkforceClientHandler::SetAgent(int id, const CString& name)
{
    if (auto link = Link())
        link->SetLoggedAgent(id, name);
}

int CWorkforceClientHandler::StartProcessing(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    boost::intrusive_ptr<CWfmClientLinkInterface> link;
    CSockAddr address;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        link = m_link;
        address = m_address;
    }
    if (!link || !processor)
        return 0;
    if (!link->StartProcessing(address.GetIP(), address.GetPort(), processor))
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    m_started = m_link == link;
    return m_started ? 1 : 0;
}

void CWorkforceClientHandler::SetQueryArguments(const CMapStringToString& arguments)
{
    if (auto link = Link())
        link->SetQueryArguments(arguments);
}

void CWorkforceClientHandler::OnClientLoginRequest(int params)
{
    if (auto link = Link())
        link->NotifyClientLoginRequest(static_cast<unsigned int>(params));
}

void CWorkforceClientHandler::OnClientReady()
{
    if (auto link = Link())
        link->NotifyClientReady();
}

void CWorkforceClientHandler::ExitInstance()
{
    boost::intrusive_ptr<CWfmClientLinkInterface> link;
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        link.swap(m_link);
        started = m_started;
        m_started = false;
    }
    if (link && started)
        link->StopProcessing();
}
