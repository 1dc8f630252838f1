#pragma once
// The supervisor's call-code caches: the call codes, the call-code trees and
// the bindings of codes and trees to queues, which the data manager holds.
#include "sharedcore/entities/callcodearrays.h"

// The trees; a replaced tree is stored under the array's lock.
class CTreeCallCodesArray : public CQorSharedTreeCallCodesArray
{
public:
    int SaveTreeCallCodes(const CQorSharedTreeCallCodesNodePtr& tree, int toDatabase) override
    {
        LockTreeCallCodes();
        const int saved = CQorSharedTreeCallCodesArray::SaveTreeCallCodes(tree, toDatabase);
        UnlockTreeCallCodes();
        return saved;
    }
};

// The bindings, over the data manager's trees and call codes.
class CCallCodeBindingsArray : public CQorSharedCallCodeBindingsArray
{
public:
    using CQorSharedCallCodeBindingsArray::CQorSharedCallCodeBindingsArray;
};
