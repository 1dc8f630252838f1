#pragma once
// CFileModuleSender: reads a file module's file on the serving machine in
// chunks for transfer. The file is the module's file under the source
// folder; it is opened on the first chunk and read sequentially.
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/filemodule.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"

class CFile;

class CFileModuleSender : public virtual CReferenceCount, public CLogWriter
{
public:
    CFileModuleSender(CFileModule* module, const CString& folder);
    ~CFileModuleSender() override;
    CFileModuleSender(const CFileModuleSender&) = delete;
    CFileModuleSender& operator=(const CFileModuleSender&) = delete;

    // The next chunk of at most maxBytes bytes, a new buffer with no
    // reference taken (hold it in an intrusive pointer at once): an empty
    // buffer at the end of the file, null without a module or when the
    // file cannot be opened or read (logged; the next call opens it again).
    CSmartBuffer* GetNextBuffer(DWORD maxBytes);
    // True when no file is open or all of it was read.
    bool IsEOF() const;
    // The module's updated flag (0 without a module).
    int IsUpdated() const;
    void SetUpdated(BOOL updated);
    boost::intrusive_ptr<CFileModule> GetFileModulePtr() const { return m_module; }
    // The source path as the sender builds it (empty when the folder is).
    CString GetSourcePath() const;

private:
    void CloseFile();

    CString m_strFolder;
    boost::intrusive_ptr<CFileModule> m_module;
    std::unique_ptr<CFile> m_file;
};

using CFileModuleSenderPtr = boost::intrusive_ptr<CFileModuleSender>;
