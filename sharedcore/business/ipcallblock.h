#pragma once
// The IP call block of the telephony boards: what the board layer needs to
// place a SIP or H.323 call, and the dial text it is given. Codec and DTMF
// lists travel in their stored text forms.
#include "platform/cstring.h"

class CIPCodecsAndDTMF
{
public:
    void BuildCodecArray(const CString& text) { m_codecs = text; }
    void BuildDTMFSupportArray(const CString& text) { m_dtmf = text; }
    const CString& GetCodecs() const { return m_codecs; }
    const CString& GetDTMFSupport() const { return m_dtmf; }

private:
    CString m_codecs;
    CString m_dtmf;
};

class CIPMakeCallBlk
{
public:
    CIPMakeCallBlk() = default;
    CIPMakeCallBlk(const CIPMakeCallBlk&) = default;
    CIPMakeCallBlk& operator=(const CIPMakeCallBlk&) = default;
    virtual ~CIPMakeCallBlk() = default;

    CString BuildCodecsString() const { return m_codecs.GetCodecs(); }
    CString BuildDTMFSupportString() const { return m_codecs.GetDTMFSupport(); }
    // "SIP:" (or "H323:" for protocol 2), then destination, phone list, IP
    // address and display ("-" when empty) each followed by "~~", then
    // "{codecs}~~setup~~{dtmf}~~payload~~extra", ";transport=tcp" for TCP.
    CString BuildFullDialString() const
    {
        auto field = [](const CString& t) { return t.IsEmpty() ? CString(L"-") : t; };
        CString s = m_nProtocol == 2 ? L"H323:" : L"SIP:";
        s += field(m_strDestination) + L"~~" + field(m_strPhoneList) + L"~~" + field(m_strIPAddress) + L"~~" +
             field(m_strDisplay) + L"~~";
        CString tail;
        tail.Format(L"{%s}~~%d~~{%s}~~%d~~%s", BuildCodecsString().GetString(), m_nCallSetupType,
                    BuildDTMFSupportString().GetString(), m_nPayloadType, field(m_strExtra).GetString());
        s += tail;
        if (m_bTransportTCP)
            s += L";transport=tcp";
        return s;
    }

    CString m_strDestination;
    CString m_strPhoneList;
    CString m_strIPAddress;
    CString m_strDisplay;
    CString m_strExtra;
    int m_bTransportTCP = 0;
    int m_nCallSetupType = 0;
    int m_nProtocol = 1;  // 2 H.323, anything else SIP
    CIPCodecsAndDTMF m_codecs;
    int m_nPayloadType = 101;
};
