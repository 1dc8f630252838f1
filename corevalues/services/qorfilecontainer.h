#pragma once
// CQorFileContainer: the contents of a set of small files kept in memory,
// keyed by file location, with a use count per location, so that every user
// of one file (an alarm sound many alarms play, for example) shares one copy
// read from disk once, on first use.
//
// Two locations match when kind and CRC are equal and the paths are equal
// without regard to case. Only locations of kind 0 (a file on disk) are read;
// a failed read leaves no buffer and is tried again on the next request.
// No lock: the container belongs to one thread or its owner guards it.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorvaluefile.h"
#include "platform/collections.h"
#include "platform/wintypes.h"

class CQorFileContainer
{
public:
    class CQorFileContainerData : public CReferenceCount
    {
    public:
        explicit CQorFileContainerData(const CQorFileLocation& location) : location(location) {}
        ~CQorFileContainerData() override;

        CQorFileLocation location;
        boost::intrusive_ptr<CSmartBuffer> buffer;  // null until loaded or set
        int useCount = 1;
    };
    using CQorFileContainerDataPtr = boost::intrusive_ptr<CQorFileContainerData>;

    CQorFileContainer();
    virtual ~CQorFileContainer();
    CQorFileContainer(const CQorFileContainer&) = delete;
    CQorFileContainer& operator=(const CQorFileContainer&) = delete;

    // FALSE for an empty location; otherwise one more user of the location
    // (a new entry without contents for the first). Reads nothing.
    BOOL AddFileLocation(const CQorFileLocation& location);
    // FALSE for an empty or unknown location; otherwise one user fewer, and
    // the entry goes with its last user.
    BOOL RemoveFileLocation(const CQorFileLocation& location);
    // The contents, read on first request; null for an unknown location or
    // while the file cannot be read.
    boost::intrusive_ptr<CSmartBuffer> GetFileBuffer(const CQorFileLocation& location);
    // Replaces the contents (null makes the next request read the file
    // again); FALSE for an unknown location.
    BOOL SetFileBuffer(const CQorFileLocation& location, boost::intrusive_ptr<CSmartBuffer> buffer);
    // Appends every location in the order of first addition.
    void GetAllFileLocations(CArray<CQorFileLocation, const CQorFileLocation&>& out) const;

protected:
    CQorFileContainerDataPtr GetFileData(const CQorFileLocation& location) const;
    // The first matching entry and its index; null and -1 when none.
    CQorFileContainerDataPtr GetFileData(const CQorFileLocation& location, int& index) const;
    void LoadFile(CQorFileContainerDataPtr entry);

    CArray<CQorFileContainerDataPtr, const CQorFileContainerDataPtr&> entries;
};
