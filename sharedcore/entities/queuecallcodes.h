#pragma once
// What one queue offers its agents when they close a call: the call-code
// trees and the single call codes bound to it, sharing the objects of the
// arrays they came from; with its JSON form and its XML export.
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "sharedcore/entities/callcodes.h"

class CQorSharedQueueCallCodes : public CReferenceCount
{
public:
    CQorSharedQueueCallCodes() = default;

    // Both lists by name, without regard to case (not a stable sort).
    void SortCallCodes();
    // The codes the trees' leaves use, then every listed code (deleted
    // ones too).
    void GetUsedCallCodeIDs(std::set<int>& ids) const;
    // An array: the call codes first ({"ID"} or {"ID","Name","ActionFlag"}),
    // then the trees.
    int ToJson(JSONVALUE& out, int withDetails) const;
    // <CallCodes> holding a <CallCode Name ID ActionFlag/> per code, then
    // each tree's folders and leaves; no node ids. Empty on failure.
    CString FormatXML() const;

    CArray<CQorSharedTreeCallCodesNodePtr, const CQorSharedTreeCallCodesNodePtr&> m_arrTreeCallCodes;
    CArray<CQorSharedCallCodePtr, const CQorSharedCallCodePtr&> m_arrCallCodes;
};
using CQorSharedQueueCallCodesPtr = boost::intrusive_ptr<CQorSharedQueueCallCodes>;
