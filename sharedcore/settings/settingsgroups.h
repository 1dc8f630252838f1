#pragma once
// The system-settings groups stored whole or with behaviour of their own:
// directory (AD), fail-over, video and RTC, and the capture settings the
// video group carries.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/security/ldapprofile.h"
#include "baselib/security/useraccount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/framework/zunserverdesc.h"
#include "sharedcore/serverlink/failoverdesc.h"

class CArchive;

// ---- directory ---------------------------------------------------------------

class CSystemSettingsAD
{
public:
    CSystemSettingsAD() = default;
    CSystemSettingsAD(const CSystemSettingsAD& other) = default;
    CSystemSettingsAD& operator=(const CSystemSettingsAD& other) = default;
    virtual ~CSystemSettingsAD() = default;

    bool operator==(const CSystemSettingsAD& other) const;
    bool operator!=(const CSystemSettingsAD& other) const { return !(*this == other); }

    void SetUsesActiveDirectory(bool use) { bUseDirectoryDomain = use ? 1 : 0; }
    int GetUsesActiveDirectory() const { return bUseDirectoryDomain; }
    const CLDAPProfilesArray& GetLDAPProfiles() const { return m_arrLDAPProfiles; }

    // Writes version 1; reads 0 and 1.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    // A null buffer changes nothing (TRUE).
    BOOL Load(CSmartBuffer* buffer);
    boost::intrusive_ptr<CSmartBuffer> Save() const;

    CArray<CUserAccount, const CUserAccount&> m_arrUserAccounts;
    CLDAPProfilesArray m_arrLDAPProfiles;
    int bUseDirectoryDomain = 0;
    DWORD m_nPeriodSeconds = 3600;  // 60..28800 after loading
    CStringArray m_arrStrings;
};

// ---- fail-over -----------------------------------------------------------------

struct CFailoverExtraIP {
    CString m_strDescription;
    CString m_strIP;
    WORD m_wPort = 11211;
};

class CSystemSettingsFailover
{
public:
    CSystemSettingsFailover() = default;
    CSystemSettingsFailover(const CSystemSettingsFailover& other);
    CSystemSettingsFailover& operator=(const CSystemSettingsFailover& other);

    // Order of the two lists does not matter.
    bool operator==(const CSystemSettingsFailover& other) const;
    bool operator!=(const CSystemSettingsFailover& other) const { return !(*this == other); }

    // "1«descºipºport¦desc2º..." (texts escaped).
    CString SaveExtraIP() const;
    // FALSE for another format version (the list is then empty).
    BOOL LoadExtraIP(const CString& text);

    void ValidateTimes();
    int GetRealTolerance() const { return m_nFailoverTolerance - m_nHeartBeatsBeforeSwitch * m_nFailoverTimer; }
    void CopyRealTimeData(const CSystemSettingsFailover& other);
    void UpdateServerDesc(const CFailOverServerDesc& desc);
    T_ZunServer ConstructClusterDescription() const;

    static int m_nExtraIPsVersion;

    int m_bFailoverEnabled = 0;
    CString m_strFailoverCluster;
    int m_nFailoverTimer = 3000;
    int m_nFailoverTolerance = 60000;
    int m_nHeartBeatsBeforeSwitch = 5;
    WORD m_wMainServerID = 0;
    CArray<CFailOverServerDesc, const CFailOverServerDesc&> m_arrServers;
    CArray<CFailoverExtraIP, const CFailoverExtraIP&> m_arrExtraIPs;
};

// ---- capture settings of the video group ------------------------------------------

// The compression options of a capture (the codec, its quality, key frames).
struct AVICOMPRESSOPTIONS {
    DWORD fccType = 0;
    DWORD fccHandler = 0;
    DWORD dwKeyFrameEvery = 0;
    DWORD dwQuality = 0;
    DWORD dwBytesPerSecond = 0;
    DWORD dwFlags = 0;
};
void AVICompressOptionsInit(AVICOMPRESSOPTIONS& options);

enum QOR_CAPTURE_IMAGEFORMAT : int { QOR_CAPTURE_IMAGEFORMAT_NONE = -1 };

class CKsvCaptureSettings
{
public:
    explicit CKsvCaptureSettings(int imageFormat = -1) : m_nImageFormat(imageFormat) {}
    virtual ~CKsvCaptureSettings() = default;
    CKsvCaptureSettings(const CKsvCaptureSettings&) = default;
    CKsvCaptureSettings& operator=(const CKsvCaptureSettings&) = default;

    // Clears the codec choice (compression options back to their defaults).
    virtual void Clear() { AVICompressOptionsInit(m_compressOptions); }
    // WORD version 1, image format, size ratio, capture interval, the six
    // compression values. Throws archive exceptions.
    void Serialize(CArchive& ar);

    bool operator!=(const CKsvCaptureSettings& other) const;
    bool operator==(const CKsvCaptureSettings& other) const { return !(*this != other); }

    int m_nImageFormat;
    double m_dSizeRatio = 1.0;
    DWORD m_nCaptureInterval = 1000;  // ms
    AVICOMPRESSOPTIONS m_compressOptions;
};

// ---- video and RTC -------------------------------------------------------------

class CSystemSettingsVideo
{
public:
    CSystemSettingsVideo();
    CSystemSettingsVideo(const CSystemSettingsVideo& other) = default;
    CSystemSettingsVideo& operator=(const CSystemSettingsVideo& other) = default;
    ~CSystemSettingsVideo() = default;

    bool operator==(const CSystemSettingsVideo& other) const;
    bool operator!=(const CSystemSettingsVideo& other) const { return !(*this == other); }

    void ClearCodecOptions() { m_CaptureSettings.Clear(); }
    // Version word 1; FALSE for another version or an archive error.
    BOOL Serialize(CArchive& ar);
    BOOL Serialize_v1(CArchive& ar);
    // A null buffer resets the record to its defaults (TRUE).
    BOOL Load(CSmartBuffer* buffer);
    boost::intrusive_ptr<CSmartBuffer> Save() const;

    CString m_strStorage;  // places separated by ";"
    unsigned int m_nAgentPort = 31517;
    unsigned int m_nMaxRecordTime = 0;
    int m_bRecordClerical = 1;
    unsigned int m_nMaxRecordClericalTime = 0;
    CKsvCaptureSettings m_CaptureSettings;
};

class CSystemSettingsRTC
{
public:
    CSystemSettingsRTC() = default;
    CSystemSettingsRTC(const CSystemSettingsRTC& other);
    CSystemSettingsRTC& operator=(const CSystemSettingsRTC& other);
    ~CSystemSettingsRTC() = default;

    bool operator==(const CSystemSettingsRTC& other) const;
    bool operator!=(const CSystemSettingsRTC& other) const { return !(*this == other); }

    BOOL Serialize(CArchive& ar);
    BOOL Serialize_v1(CArchive& ar);
    BOOL Load(CSmartBuffer* buffer);
    boost::intrusive_ptr<CSmartBuffer> Save() const;
    // The archive bytes as lower-case hexadecimal.
    CString ToString() const;
    // An empty text empties both lists; FALSE for a text that is not hex.
    BOOL FromString(const CString& text);

    CStringArray m_arrPreferredSpeakers;
    CStringArray m_arrPreferredMicrophones;
};
