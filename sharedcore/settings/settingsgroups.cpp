#include "sharedcore/settings/settingsgroups.h"

#include <cstdlib>
#include <cwchar>

#include "baselib/buffers/hextext.h"
#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/settings/settingsarchive.h"

CQorError QorUnknownSerializeVersion(int version)
{
    CString text;
    text.Format(L"Unknown serialize version %d", version);
    return CQorError(text);
}

CQorError QorErrorFromException(CException* e)
{
    CExceptionDeleter deleter(e);
    return CQorError(GetExceptionErrorString(*e));
}

namespace {

// Same count and, position by position, texts equal with case.
bool SameTexts(const CStringArray& a, const CStringArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a[i].Compare(b[i].GetString()) != 0)
            return false;
    return true;
}

// Every element of a has an equal element in b (order ignored).
template <class Array, class Eq>
bool SameSet(const Array& a, const Array& b, Eq eq)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < b.GetSize() && !found; ++j)
            found = eq(a[i], b[j]);
        if (!found)
            return false;
    }
    return true;
}

template <class T>
T Clamp(T value, T low, T high)
{
    return value < low ? low : (value > high ? high : value);
}

void SerializeStrings(CArchive& ar, CStringArray& texts)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(texts.GetSize());
        for (INT_PTR i = 0; i < texts.GetSize(); ++i)
            ar << texts[i];
        return;
    }
    DWORD count = 0;
    ar >> count;
    texts.RemoveAll();
    for (DWORD i = 0; i < count; ++i) {
        CString text;
        ar >> text;  // a short archive throws before anything large is made
        texts.Add(text);
    }
}

// The form of the groups stored whole with a version word: version 1 only.
template <class R>
BOOL SerializeVersionWord1(R& record, CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << static_cast<WORD>(1);
            return record.Serialize_v1(ar);
        }
        WORD version = 0;
        ar >> version;
        return version == 1 ? record.Serialize_v1(ar) : FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// No buffer resets the group to its defaults.
template <class R>
BOOL LoadWholeGroup(R& record, CSmartBuffer* buffer)
{
    if (buffer == nullptr) {
        record = R();
        return TRUE;
    }
    return QorReadFromBuffer(*buffer, [&record](CArchive& ar) { return record.Serialize(ar) != FALSE; }) ? TRUE : FALSE;
}

template <class R>
boost::intrusive_ptr<CSmartBuffer> SaveWholeGroup(const R& record)
{
    R copy(record);
    return QorWriteToBuffer([&copy](CArchive& ar) { return copy.Serialize(ar) != FALSE; });
}

}  // namespace

// ---- CSystemSettingsAD --------------------------------------------------------

bool CSystemSettingsAD::operator==(const CSystemSettingsAD& o) const
{
    if (bUseDirectoryDomain != o.bUseDirectoryDomain || m_nPeriodSeconds != o.m_nPeriodSeconds ||
        m_arrUserAccounts.GetSize() != o.m_arrUserAccounts.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_arrUserAccounts.GetSize(); ++i)
        if (m_arrUserAccounts[i] != o.m_arrUserAccounts[i])
            return false;
    return SameTexts(m_arrStrings, o.m_arrStrings) && !(m_arrLDAPProfiles != o.m_arrLDAPProfiles);
}

CQorError CSystemSettingsAD::SerializeQor(CArchive& ar)
{
    return QorGuardedSerialize([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(1);
            return Serialize1(ar);
        }
        BYTE version = 0;
        ar >> version;
        switch (version) {
        case 0:
            return Serialize0(ar);
        case 1:
            return Serialize1(ar);
        default:
            return QorUnknownSerializeVersion(version);
        }
    });
}

CQorError CSystemSettingsAD::Serialize0(CArchive& ar)
{
    return QorGuardedSerialize([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<DWORD>(bUseDirectoryDomain) << m_nPeriodSeconds
               << static_cast<DWORD>(m_arrUserAccounts.GetSize());
            for (INT_PTR i = 0; i < m_arrUserAccounts.GetSize(); ++i)
                m_arrUserAccounts[i].SerializeQor(ar);
            SerializeStrings(ar, m_arrStrings);
            return CQorError();
        }
        DWORD flag = 0, period = 0, count = 0;
        ar >> flag >> period;
        bUseDirectoryDomain = static_cast<int>(flag);
        m_nPeriodSeconds = Clamp<DWORD>(period, 60, 28800);
        m_arrUserAccounts.RemoveAll();
        ar >> count;
        if (count > 1000)
            return CQorError(static_cast<DWORD>(0xA0C80204));
        for (DWORD i = 0; i < count; ++i) {
            CUserAccount account;
            const CQorError error = account.SerializeQor(ar);
            if (error.IsFailed()) {
                m_arrUserAccounts.RemoveAll();
                return error;
            }
            m_arrUserAccounts.Add(account);
        }
        SerializeStrings(ar, m_arrStrings);
        return CQorError();
    });
}

CQorError CSystemSettingsAD::Serialize1(CArchive& ar)
{
    const CQorError error = Serialize0(ar);
    if (error.IsFailed())
        return error;
    return QorGuardedSerialize([&]() { return m_arrLDAPProfiles.SerializeQor(ar); });
}

BOOL CSystemSettingsAD::Load(CSmartBuffer* buffer)
{
    if (buffer == nullptr)
        return TRUE;
    return QorReadFromBuffer(*buffer, [this](CArchive& ar) { return SerializeQor(ar).IsSuccess(); }) ? TRUE : FALSE;
}

boost::intrusive_ptr<CSmartBuffer> CSystemSettingsAD::Save() const
{
    CSystemSettingsAD copy(*this);
    return QorWriteToBuffer([&copy](CArchive& ar) { return copy.SerializeQor(ar).IsSuccess(); });
}

// ---- CSystemSettingsFailover --------------------------------------------------

int CSystemSettingsFailover::m_nExtraIPsVersion = 1;

CSystemSettingsFailover::CSystemSettingsFailover(const CSystemSettingsFailover& other)
{
    *this = other;
}

CSystemSettingsFailover& CSystemSettingsFailover::operator=(const CSystemSettingsFailover& o)
{
    if (this == &o)
        return *this;
    m_bFailoverEnabled = o.m_bFailoverEnabled;
    m_strFailoverCluster = o.m_strFailoverCluster;
    m_nFailoverTimer = o.m_nFailoverTimer;
    m_nFailoverTolerance = o.m_nFailoverTolerance;
    m_nHeartBeatsBeforeSwitch = o.m_nHeartBeatsBeforeSwitch;
    m_wMainServerID = o.m_wMainServerID;
    m_arrServers.Copy(o.m_arrServers);
    m_arrExtraIPs.Copy(o.m_arrExtraIPs);
    return *this;
}

bool CSystemSettingsFailover::operator==(const CSystemSettingsFailover& o) const
{
    if (m_bFailoverEnabled != o.m_bFailoverEnabled ||
        m_strFailoverCluster.Compare(o.m_strFailoverCluster.GetString()) != 0 ||
        m_nFailoverTimer != o.m_nFailoverTimer || m_nFailoverTolerance != o.m_nFailoverTolerance ||
        m_nHeartBeatsBeforeSwitch != o.m_nHeartBeatsBeforeSwitch || m_wMainServerID != o.m_wMainServerID)
        return false;
    const bool sameIPs = SameSet(m_arrExtraIPs, o.m_arrExtraIPs, [](const CFailoverExtraIP& a, const CFailoverExtraIP& b) {
        return a.m_strDescription.Compare(b.m_strDescription.GetString()) == 0 &&
               a.m_strIP.Compare(b.m_strIP.GetString()) == 0 && a.m_wPort == b.m_wPort;
    });
    return sameIPs && SameSet(m_arrServers, o.m_arrServers,
                              [](const CFailOverServerDesc& a, const CFailOverServerDesc& b) { return a == b; });
}

CString CSystemSettingsFailover::SaveExtraIP() const
{
    CString text;
    text.Format(L"%d", m_nExtraIPsVersion);
    text += GetSeparator3W();
    for (INT_PTR i = 0; i < m_arrExtraIPs.GetSize(); ++i) {
        const CFailoverExtraIP& ip = m_arrExtraIPs[i];
        if (i > 0)
            text += GetSeparator1W();
        CString port;
        port.Format(L"%d", static_cast<int>(ip.m_wPort));
        text += CUtils::ShellEncodeNETMSG(ip.m_strDescription) + GetSeparator2W() +
                CUtils::ShellEncodeNETMSG(ip.m_strIP) + GetSeparator2W() + port;
    }
    return text;
}

BOOL CSystemSettingsFailover::LoadExtraIP(const CString& text)
{
    m_arrExtraIPs.RemoveAll();
    if (text.IsEmpty())
        return TRUE;
    CStringArray parts;
    CUtils::SplitString(text, GetSeparator3W(), parts, FALSE);
    if (parts.GetSize() == 0 || std::wcstol(parts[0].GetString(), nullptr, 10) != 1)
        return FALSE;
    if (parts.GetSize() == 1)
        return TRUE;
    CStringArray entries;
    CUtils::SplitString(parts[1], GetSeparator1W(), entries, FALSE);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        CStringArray fields;
        CUtils::SplitString(entries[i], GetSeparator2W(), fields, FALSE);
        if (fields.GetSize() < 3)
            continue;
        CFailoverExtraIP ip;
        ip.m_strDescription = CUtils::ShellDecodeNETMSG(fields[0]);
        ip.m_strIP = CUtils::ShellDecodeNETMSG(fields[1]);
        ip.m_wPort = static_cast<WORD>(std::wcstol(fields[2].GetString(), nullptr, 10));
        m_arrExtraIPs.Add(ip);
    }
    return TRUE;
}

void CSystemSettingsFailover::ValidateTimes()
{
    if (m_nFailoverTimer > 10000)
        m_nFailoverTimer = 10000;
    if (m_nFailoverTolerance > 600000)
        m_nFailoverTolerance = 600000;
    // Without a positive heartbeat count the timing cannot be derived; the
    // values stay as they are.
    if (m_nHeartBeatsBeforeSwitch <= 0)
        return;
    if (GetRealTolerance() < 20000) {
        const int timer = (m_nFailoverTolerance - 20000) / m_nHeartBeatsBeforeSwitch;
        m_nFailoverTimer = timer < 1000 ? 1000 : timer;
    }
    if (GetRealTolerance() < 20000) {
        const int needed = m_nHeartBeatsBeforeSwitch * m_nFailoverTimer + 20000;
        m_nFailoverTolerance = (needed + 4999) / 5000 * 5000;
    }
}

void CSystemSettingsFailover::CopyRealTimeData(const CSystemSettingsFailover& other)
{
    for (INT_PTR i = 0; i < m_arrServers.GetSize(); ++i)
        for (INT_PTR j = 0; j < other.m_arrServers.GetSize(); ++j)
            if (other.m_arrServers[j].GetID() == m_arrServers[i].GetID()) {
                m_arrServers[i].SetLastUpdateTime(other.m_arrServers[j].GetLastUpdateTime());
                break;
            }
}

void CSystemSettingsFailover::UpdateServerDesc(const CFailOverServerDesc& desc)
{
    const CFailOverServerDesc copy(desc);
    for (INT_PTR i = 0; i < m_arrServers.GetSize(); ++i)
        if (m_arrServers[i].GetID() == copy.GetID())
            m_arrServers[i] = copy;
}

T_ZunServer CSystemSettingsFailover::ConstructClusterDescription() const
{
    T_ZunServer server;
    server.m_desc.m_name = m_strFailoverCluster;
    server.m_cluster = m_strFailoverCluster;
    server.m_failoverState = m_bFailoverEnabled ? 1 : 0;
    for (INT_PTR i = 0; i < m_arrServers.GetSize(); ++i) {
        const T_NetInterfArray& interfaces = m_arrServers[i].GetNetInterfaces();
        for (auto it = interfaces.rbegin(); it != interfaces.rend(); ++it)
            if (it->Active)
                server.m_desc.AddConfig(*it);
    }
    for (INT_PTR i = 0; i < m_arrExtraIPs.GetSize(); ++i) {
        T_NetInterf extra;
        extra.Active = 1;
        extra.Data.Type = static_cast<NET_INTERFACE_TYPE>(1);
        extra.Data.IP = m_arrExtraIPs[i].m_strIP;
        extra.Data.Port = m_arrExtraIPs[i].m_wPort;
        extra.Data.BroadcastPort = 0;
        extra.Data.TTL = 5;
        server.m_desc.AddConfig(extra);
    }
    return server;
}

// ---- capture settings -----------------------------------------------------------

void AVICompressOptionsInit(AVICOMPRESSOPTIONS& options)
{
    options = AVICOMPRESSOPTIONS();
}

void CKsvCaptureSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(1) << m_nImageFormat << m_dSizeRatio << m_nCaptureInterval
           << m_compressOptions.fccType << m_compressOptions.fccHandler << m_compressOptions.dwKeyFrameEvery
           << m_compressOptions.dwQuality << m_compressOptions.dwBytesPerSecond << m_compressOptions.dwFlags;
        return;
    }
    WORD version = 0;
    ar >> version;
    if (version != 1)
        AfxThrowArchiveException(CArchiveException::badSchema);
    ar >> m_nImageFormat >> m_dSizeRatio >> m_nCaptureInterval >> m_compressOptions.fccType >>
        m_compressOptions.fccHandler >> m_compressOptions.dwKeyFrameEvery >> m_compressOptions.dwQuality >>
        m_compressOptions.dwBytesPerSecond >> m_compressOptions.dwFlags;
}

bool CKsvCaptureSettings::operator!=(const CKsvCaptureSettings& o) const
{
    const AVICOMPRESSOPTIONS& a = m_compressOptions;
    const AVICOMPRESSOPTIONS& b = o.m_compressOptions;
    return m_nImageFormat != o.m_nImageFormat || m_dSizeRatio != o.m_dSizeRatio ||
           m_nCaptureInterval != o.m_nCaptureInterval || a.fccType != b.fccType || a.fccHandler != b.fccHandler ||
           a.dwKeyFrameEvery != b.dwKeyFrameEvery || a.dwQuality != b.dwQuality ||
           a.dwBytesPerSecond != b.dwBytesPerSecond || a.dwFlags != b.dwFlags;
}

// ---- video ------------------------------------------------------------------------

CSystemSettingsVideo::CSystemSettingsVideo() : m_CaptureSettings(-1)
{
    m_CaptureSettings.m_nImageFormat = 5;
    AVICompressOptionsInit(m_CaptureSettings.m_compressOptions);
}

bool CSystemSettingsVideo::operator==(const CSystemSettingsVideo& o) const
{
    return m_strStorage.Compare(o.m_strStorage.GetString()) == 0 && m_nAgentPort == o.m_nAgentPort &&
           m_nMaxRecordTime == o.m_nMaxRecordTime && m_bRecordClerical == o.m_bRecordClerical &&
           m_nMaxRecordClericalTime == o.m_nMaxRecordClericalTime && !(m_CaptureSettings != o.m_CaptureSettings);
}

BOOL CSystemSettingsVideo::Serialize(CArchive& ar)
{
    return SerializeVersionWord1(*this, ar);
}

BOOL CSystemSettingsVideo::Serialize_v1(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strStorage << static_cast<DWORD>(m_nAgentPort) << static_cast<DWORD>(m_nMaxRecordTime)
           << static_cast<DWORD>(m_bRecordClerical) << static_cast<DWORD>(m_nMaxRecordClericalTime);
    } else {
        DWORD port = 0, maxTime = 0, clerical = 0, clericalTime = 0;
        ar >> m_strStorage >> port >> maxTime >> clerical >> clericalTime;
        m_nAgentPort = port;
        m_nMaxRecordTime = maxTime;
        m_bRecordClerical = static_cast<int>(clerical);
        m_nMaxRecordClericalTime = clericalTime;
    }
    m_CaptureSettings.Serialize(ar);
    return TRUE;
}

BOOL CSystemSettingsVideo::Load(CSmartBuffer* buffer)
{
    return LoadWholeGroup(*this, buffer);
}

boost::intrusive_ptr<CSmartBuffer> CSystemSettingsVideo::Save() const
{
    return SaveWholeGroup(*this);
}

// ---- RTC ----------------------------------------------------------------------------

CSystemSettingsRTC::CSystemSettingsRTC(const CSystemSettingsRTC& other)
{
    *this = other;
}

CSystemSettingsRTC& CSystemSettingsRTC::operator=(const CSystemSettingsRTC& other)
{
    if (this != &other) {
        m_arrPreferredSpeakers.Copy(other.m_arrPreferredSpeakers);
        m_arrPreferredMicrophones.Copy(other.m_arrPreferredMicrophones);
    }
    return *this;
}

bool CSystemSettingsRTC::operator==(const CSystemSettingsRTC& o) const
{
    return SameTexts(m_arrPreferredSpeakers, o.m_arrPreferredSpeakers) &&
           SameTexts(m_arrPreferredMicrophones, o.m_arrPreferredMicrophones);
}

BOOL CSystemSettingsRTC::Serialize(CArchive& ar)
{
    return SerializeVersionWord1(*this, ar);
}

BOOL CSystemSettingsRTC::Serialize_v1(CArchive& ar)
{
    SerializeStrings(ar, m_arrPreferredSpeakers);
    SerializeStrings(ar, m_arrPreferredMicrophones);
    return TRUE;
}

BOOL CSystemSettingsRTC::Load(CSmartBuffer* buffer)
{
    return LoadWholeGroup(*this, buffer);
}

boost::intrusive_ptr<CSmartBuffer> CSystemSettingsRTC::Save() const
{
    return SaveWholeGroup(*this);
}

CString CSystemSettingsRTC::ToString() const
{
    const boost::intrusive_ptr<CSmartBuffer> buffer = Save();
    CString text;
    if (buffer)
        Bin2String(buffer->GetReadBuffer(0), buffer->GetUsedSize(), text);
    return text;
}

BOOL CSystemSettingsRTC::FromString(const CString& text)
{
    if (text.IsEmpty()) {
        m_arrPreferredSpeakers.RemoveAll();
        m_arrPreferredMicrophones.RemoveAll();
        return TRUE;
    }
    BYTE* data = nullptr;
    int size = 0;
    if (!String2BinCRT(text, data, size))
        return FALSE;
    CSmartBuffer buffer(1, data, size);
    std::free(data);
    return Load(&buffer);
}
