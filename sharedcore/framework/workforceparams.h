#pragma once
// The workforce connection parameters: the client's named parameters with
// their message text, the workforce server's socket address, and the
// workforce server parameters of the system settings (row 'Workforce
// Settings', archive form).
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "netlink/socket/sockaddr.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/framework/zundbsettings.h"

class CArchive;
class CSmartBuffer;

class CWorkforceClientParams
{
public:
    CWorkforceClientParams() = default;
    CWorkforceClientParams(const CWorkforceClientParams& other) { Copy(other); }
    CWorkforceClientParams& operator=(const CWorkforceClientParams& other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }
    virtual ~CWorkforceClientParams() = default;

    // Version 0: a count, then each key and value. Reading replaces the map
    // and adds the workforce request keys that are missing.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    // "<ip><sep><port><sep><n><sep>" then "<key><sep><value><sep>" per entry.
    CString FormatMessage2(const CString& separator, const CSockAddr& address) const;
    // Non-zero when the text held an address and port and (when it gives a
    // count) every entry it counts.
    int ParseMessage2(const CString& text, const CString& separator, CSockAddr& address);

    bool operator==(const CWorkforceClientParams& other) const;
    bool operator!=(const CWorkforceClientParams& other) const { return !(*this == other); }

    CMapStringToString m_params;

private:
    void Copy(const CWorkforceClientParams& other);
};

class CWorkforceServerSockParams
{
public:
    CWorkforceServerSockParams() : m_address(L"0.0.0.0", 11214) {}

    bool operator==(const CWorkforceServerSockParams& other) const
    {
        return this == &other || (m_address.GetIP() == other.m_address.GetIP() &&
                                  m_address.GetPort() == other.m_address.GetPort() &&
                                  m_useZunServerSocket == other.m_useZunServerSocket);
    }
    bool operator!=(const CWorkforceServerSockParams& other) const { return !(*this == other); }

    CSockAddr m_address;
    BOOL m_useZunServerSocket = TRUE;
};

// One database group of the workforce parameters: set means the
// contact-centre server's own database is used.
struct CZunWorkforceDbGroup
{
    int UseOwnDbSettings = 1;
    CZunDBSettings DbSettings;

    bool operator==(const CZunWorkforceDbGroup& other) const
    {
        return UseOwnDbSettings == other.UseOwnDbSettings && DbSettings == other.DbSettings;
    }
};

class CZunWorkforceServerParams
{
public:
    CZunWorkforceServerParams() = default;

    // Reads the archive held by the buffer; no buffer or an empty one keeps
    // the defaults. FALSE when the bytes do not read.
    BOOL Load(CSmartBuffer* buffer);
    // The archive (version 2), or null when writing failed.
    boost::intrusive_ptr<CSmartBuffer> Save();

    virtual ~CZunWorkforceServerParams() = default;
    virtual CQorError SerializeQor(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 2; }
    // Version 0: client parameters, the workforce database group, the
    // status-check interval, the query time-out. 1 adds the server GMT
    // offset flag and value; 2 adds the external database group.
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);

    bool operator==(const CZunWorkforceServerParams& other) const;
    bool operator!=(const CZunWorkforceServerParams& other) const { return !(*this == other); }

    CZunWorkforceDbGroup WfmDbSettings;
    CZunWorkforceDbGroup ExtDbSettings;
    int ExtStatusCheckInterval = 60;  // seconds
    CWorkforceClientParams QueryParams;
    int QueryTimeout = 30;  // seconds
    int UseServerGMTOffset = 0;
    int ServerGMTOffset = 0;  // seconds
};
