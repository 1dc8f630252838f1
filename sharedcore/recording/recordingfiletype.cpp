#include "sharedcore/recording/recordingfiletype.h"

#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/utils.h"

const DX_XPB _VOX_XPB_DEFAULT = {1, 1, 0x40, 4};
const DX_XPB _PCM8_XPB_DEFAULT = {1, 8, 0x40, 8};
const DX_XPB _PCM16_XPB_DEFAULT = {1, 8, 0x40, 16};
const DX_XPB _ALAW_XPB_DEFAULT = {1, 3, 0x40, 8};
const DX_XPB _ULAW_XPB_DEFAULT = {1, 7, 0x40, 8};
const DX_XPB _WAV_XPB_DEFAULT = {2, 8, 0x40, 8};

const CRecordingFileType gRecordingFileTypeVOX(RECORDING_TYPE_SINGLE, RECORDING_FORMAT_VOX);

CRecordingFileType::CRecordingFileType(RECORDING_TYPE type, RECORDING_FORMAT format)
{
    const int t = type < 0 ? 0 : (type > 1 ? 1 : static_cast<int>(type));
    int f = format < 0 ? 0 : (format > 4 ? 4 : static_cast<int>(format));
    if (t == RECORDING_TYPE_DUAL && f == RECORDING_FORMAT_VOX)
        f = RECORDING_FORMAT_PCM8;
    m_type = static_cast<RECORDING_TYPE>(t);
    m_format = static_cast<RECORDING_FORMAT>(f);
}

const CString& CRecordingFileType::GetFileExtension() const
{
    static const CString vox(FILE_EXTENSION_VOX);
    static const CString wav(L".wav");
    static const CString none;
    if (m_format == RECORDING_FORMAT_VOX)
        return vox;
    return m_format >= RECORDING_FORMAT_PCM8 && m_format <= RECORDING_FORMAT_ULAW ? wav : none;
}

const CString& CRecordingFileType::GetSecondaryFileExtension() const
{
    static const CString secondary(L".sec.wav");
    static const CString none;
    return IsDualRecord() ? secondary : none;
}

const DX_XPB& CRecordingFileType::GetDefaultXPB() const
{
    switch (m_format) {
    case RECORDING_FORMAT_PCM8: return _PCM8_XPB_DEFAULT;
    case RECORDING_FORMAT_PCM16: return _PCM16_XPB_DEFAULT;
    case RECORDING_FORMAT_ALAW: return _ALAW_XPB_DEFAULT;
    case RECORDING_FORMAT_ULAW: return _ULAW_XPB_DEFAULT;
    default: return _VOX_XPB_DEFAULT;
    }
}

BOOL CRecordingFileType::NeedsAdjustmentAfterFinish() const
{
    return m_format >= RECORDING_FORMAT_PCM8 && m_format <= RECORDING_FORMAT_ULAW ? TRUE : FALSE;
}

DWORD CRecordingFileType::GetAudioDurationInMilliseconds(const CString& path) const
{
    if (m_format == RECORDING_FORMAT_VOX) {
        const ULONGLONG duration = CUtils::GetVoxDuration(path, 8000);
        return duration == ~0ULL ? 0xFFFFFFFFu : static_cast<DWORD>(duration);
    }
    if (m_format < RECORDING_FORMAT_PCM8 || m_format > RECORDING_FORMAT_ULAW)
        return 0xFFFFFFFFu;
    const ULONGLONG size = CUtils::GetFileSize(path);
    if (size == ~0ULL)
        return 0xFFFFFFFFu;
    return static_cast<DWORD>(size / (m_format == RECORDING_FORMAT_PCM16 ? 16 : 8));
}
