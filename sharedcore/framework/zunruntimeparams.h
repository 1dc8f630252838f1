#pragma once
// The run-time statistics parameters (the columns of the live lists) with
// their captions and descriptions in the interface language, and the label
// map of the server script's labels.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"

// Queue parameters 0-25, agent parameters 1000-1016, project parameters
// 2000-2008 and 3000, the item name.
using ZUN_RUNTIME_PARAMS = int;

class CZunRuntimeParamsContainer
{
public:
    static CZunRuntimeParamsContainer& GetInstance();

    // Empty for an unknown id.
    CString GetParamName(ZUN_RUNTIME_PARAMS id) const;
    CString GetParamDesc(ZUN_RUNTIME_PARAMS id) const;
    bool IsKnown(ZUN_RUNTIME_PARAMS id) const;

private:
    CZunRuntimeParamsContainer() = default;
};

// The labels of the server script, each with the resources it needs and a
// state: 0 free, 1 requested and waiting, 2 requested with every resource
// at hand. Requests and their aborts go out through the sender.
class CLabelMap
{
public:
    enum State { LABEL_FREE = 0, LABEL_WAITING = 1, LABEL_READY = 2 };
    // (resource, true = request / false = abort)
    using Sender = std::function<void(const CString& resource, bool request)>;

    static CLabelMap& GetInstance();

    void SetSender(Sender sender);
    void AddLabel(const CString& label, const std::vector<CString>& resources);
    void Clear();
    // The labels in state 0.
    void GetNewLabels(CStringArray& out) const;
    // Stores the extra text and sets state 1, or 2 when every resource is
    // allocated already; counts a use of each resource and requests those
    // whose count was 0. FALSE for an unknown label.
    BOOL UseLabel(const CString& label, const CString& extra);
    // For a label in use: state 0 and one use less of each resource; a
    // resource whose count reaches 0 is aborted and no longer allocated.
    void FreeLabel(const CString& label);
    // The server allocated (or lost) a resource; labels waiting for it move on.
    void SetResourceAllocated(const CString& resource, bool allocated);

    int GetLabelState(const CString& label) const;
    CString GetLabelExtra(const CString& label) const;
    int GetResourceUseCount(const CString& resource) const;

private:
    struct Label
    {
        std::vector<CString> resources;
        int state = LABEL_FREE;
        CString extra;
    };
    struct Resource
    {
        int uses = 0;
        bool allocated = false;
    };

    CLabelMap() = default;
    bool AllAllocated(const Label& label) const;

    mutable std::recursive_mutex m_lock;
    std::map<CString, Label> m_labels;
    std::map<CString, Resource> m_resources;
    Sender m_sender;
};
