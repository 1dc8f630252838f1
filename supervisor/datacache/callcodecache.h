#pragma once
// The supervisor's call-code caches: the call codes, the call-code trees and
// the bindings of codes and trees to queues, which the data manager holds.
#include "sharedcore/entities/callcodearrays.h"

// The trees; a replaced tree is stored under the array's lock. With the
// flag set, a call code taken out of the trees also leaves the database's
// trees, and a copy that cannot be stored is removed again.
class CTreeCallCodesArray : public CQorSharedTreeCallCodesArray
{
public:
    int DeleteCallCode(int code, int toDatabase) override;
    CQorSharedTreeCallCodesNodePtr CopyTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree, int toDatabase) override;
    int SaveTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree, int toDatabase) override
    {
        LockTreeCallCodes();
        const int saved = CQorSharedTreeCallCodesArray::SaveTreeCallCodes(tree, toDatabase);
        UnlockTreeCallCodes();
        return saved;
    }
};

// The bindings, over the data manager's trees and call codes. With the
// flag set, the bulk removals also delete the rows of CallCodesBindings (and
// leave a row in the audit trail); the bindings leave memory either way.
class CCallCodeBindingsArray : public CQorSharedCallCodeBindingsArray
{
public:
    using CQorSharedCallCodeBindingsArray::CQorSharedCallCodeBindingsArray;
    int DeleteQueue(int queue, int toDatabase) override;
    int DeleteCallCode(int code, int toDatabase) override;
    int DeleteTreeCallCodes(int tree, int toDatabase) override;
};
