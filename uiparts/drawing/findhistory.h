#pragma once
// The most-recently-used search strings of one search box: newest first,
// no exact duplicates, the 20 newest kept per user in the registry under
// Software\Brantis Data\<application>\<history name>\History.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "platform/collections.h"

class CFindHistory
{
public:
    static constexpr int kStoredEntries = 20;

    CFindHistory() = default;
    virtual ~CFindHistory();

    BOOL LoadHistory(const CString& name);
    BOOL SaveHistory(const CString& name);
    // Moves the text to the front (adding it when new). Blank texts are
    // not recorded: they would end the stored list when it is read back.
    void RefreshHistory(const CString& text);
    CStringArray* GetHistory() { return &m_history; }

protected:
    BOOL InitPropContainer(const CString& name);
    static CString KeyPath(const CString& name);

    CStringArray m_history;
    boost::intrusive_ptr<CQorPropertyBag> m_bag;
};
