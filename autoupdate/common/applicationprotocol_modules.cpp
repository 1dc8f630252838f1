// The builders of the two messages made from update modules: the launch
// request (22) from a launch module and the file chunk (7) from a file-module
// sender.
#include <new>

#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/filemodulesender.h"
#include "autoupdate/common/launchmodule.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/smartbuffervalue.h"

CSockMessage* CApplicationProtocol::GetCmdMessage(const boost::intrusive_ptr<CLaunchModule>& module)
{
    auto* message = new (std::nothrow) CSockMessage(SOCK_MSG_LAUNCH_MODULE_REQUEST);
    if (message == nullptr)
        return nullptr;
    const CLaunchModule* m = module.get();
    message->AddValue(CStringA(m != nullptr ? m->GetModulePath() : CString()), 1);
    message->AddValue(CStringA(m != nullptr ? m->GetModuleFile() : CString()), 1);
    message->AddValue(CStringA(m != nullptr ? m->GetCMD() : CString()), 1);
    message->AddValue(CStringA(m != nullptr ? m->GetUAC() : CString()), 1);
    message->AddValue(static_cast<DWORD>(0xFFFFFFFFu));
    message->AddValue(0);
    return message;
}

CSockMessage* CApplicationProtocol::GetCmdMessage(CFileModuleSender* sender, DWORD timeHigh, DWORD timeLow,
                                                  DWORD chunkSize, const CString& targetFolder)
{
    auto* message = new (std::nothrow) CSockMessage(SOCK_MSG_FILE_CHUNK);
    if (message == nullptr)
        return nullptr;
    const boost::intrusive_ptr<CFileModule> module = sender != nullptr ? sender->GetFileModulePtr() : nullptr;
    CString folder = targetFolder;
    if (folder.IsEmpty() && module)
        folder = module->GetModulePath();
    message->AddValue(CStringA(folder), 1);
    message->AddValue(CStringA(module ? module->GetModuleFile() : CString()), 1);
    message->AddValue(new CQorValueSimple(module ? module->GetRegister() : false));
    message->AddValue(CStringA(module ? module->GetUAC() : CString()), 1);
    message->AddValue(timeHigh);
    message->AddValue(timeLow);
    if (!module) {
        message->AddValue(new CSmartBufferValue());
        return message;
    }
    boost::intrusive_ptr<CSmartBuffer> chunk(sender->GetNextBuffer(chunkSize));
    if (!chunk) {
        DiscardMessage(message);
        return nullptr;
    }
    message->AddValue(new CSmartBufferValue(chunk));
    return message;
}
