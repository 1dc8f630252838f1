#pragma once
// The supervisor's state of one extension: what the shared view reads of
// every extension, plus what names it (its text, kind, connection and
// identities), all carried by the extension-state broadcast. The commands
// of the extensions window (ring, reset, unregister) name the extension by
// its text.
#include "sharedcore/serverlink/broadcastrecords.h"

class CSockMessage;

class CExtensionState : public CExtensionStateBase
{
public:
    CExtensionState() = default;
    CExtensionState(const CExtensionStateBase& state, const CString& extension, int type, const CString& connect,
                    const CString& identities);

    CString GetExtension() const override { return m_strExtension; }
    int GetType() const override { return m_nType; }
    CString GetConnect() const override { return m_strConnect; }
    CString GetIdentitiesString() const override { return m_strIdentities; }

    // Every value of a 210 or 211 broadcast; false for another message or
    // one that lacks a value.
    bool LoadFromBag(CSockMessage* message);

private:
    CString m_strExtension;
    int m_nType = 1000;
    CString m_strConnect;
    CString m_strIdentities;
};
