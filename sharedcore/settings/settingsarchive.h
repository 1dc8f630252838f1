#pragma once
// Archive helpers of the settings records: version errors, exceptions turned
// into results, and a record read from / written into a byte buffer.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

// "Unknown serialize version %d".
CQorError QorUnknownSerializeVersion(int version);
// The text of an MFC exception as an error (the exception is deleted).
CQorError QorErrorFromException(CException* e);

// Runs body (returning CQorError); an MFC exception becomes the error.
template <class F>
CQorError QorGuardedSerialize(F&& body)
{
    try {
        return body();
    } catch (CException* e) {
        return QorErrorFromException(e);
    }
}

// Reads a record from the buffer with read(ar) -> bool (true: success).
template <class F>
bool QorReadFromBuffer(CSmartBuffer& buffer, F&& read)
{
    try {
        CArchiveBuff ar(buffer, CArchive::load);
        const bool ok = read(static_cast<CArchive&>(ar));
        ar.Close();
        return ok;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

// A new buffer (4096 bytes of room) written with write(ar) -> bool; null
// when writing failed.
template <class F>
boost::intrusive_ptr<CSmartBuffer> QorWriteToBuffer(F&& write)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    try {
        CArchiveBuff ar(buffer, CArchive::store);
        if (!write(static_cast<CArchive&>(ar)))
            return {};
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return {};
    }
    return buffer;
}
