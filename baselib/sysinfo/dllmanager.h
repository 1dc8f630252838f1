#pragma once
// Shared libraries loaded on demand. CDllInstance owns one loaded library
// (dlopen) and unloads it with its last reference; CDllManager is the
// process-wide list that loads each library name once.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDllInstance : public CReferenceCount
{
public:
    CDllInstance();
    // Unloads the library when it was loaded.
    ~CDllInstance() override;
    CDllInstance(const CDllInstance&) = delete;
    CDllInstance& operator=(const CDllInstance&) = delete;

    // A bare file name ("libz.so.1") goes through the loader's search; a
    // relative path is taken from the program's folder, "." and ".." parts
    // resolved first; an absolute path is loaded as it is. Windows-form text
    // is accepted. Failure: ERROR_MOD_NOT_FOUND (0x8007007E) carrying the
    // loader's text; the object stays unloaded.
    CQorError Init(const CString& name);

    // The name as given to Init.
    const CString& GetDllName() const { return m_strDllName; }
    operator HINSTANCE() const { return m_hInstance; }
    // The address of an exported symbol, or null.
    void* GetProcAddress(const char* symbol) const;

private:
    CString m_strDllName;
    HINSTANCE m_hInstance = nullptr;
};

class CDllManager : public virtual CReferenceCount
{
public:
    // The process-wide manager, made on first use.
    static CDllManager& GetInstance();

    // The instance already loaded under exactly this name (case-sensitive),
    // else a newly loaded one. On failure `instance` is left as it was.
    // Callers sharing the manager between threads serialise their calls.
    CQorError LoadLibraryW(const CString& name, boost::intrusive_ptr<CDllInstance>& instance);
    // Drops the list's references.
    void Clear();

    ~CDllManager() override;

private:
    CDllManager();
    CArray<boost::intrusive_ptr<CDllInstance>, const boost::intrusive_ptr<CDllInstance>&> m_aInstances;
};
