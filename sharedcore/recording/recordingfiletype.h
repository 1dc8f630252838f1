#pragma once
// CRecordingFileType: the channel layout and audio format of a recording
// (a plain value, normalised on construction: layout 0..1, format 0..4,
// never dual-channel VOX), with what follows from them: the file
// extensions, the telephony board's record settings and the duration of a
// finished file.
#include "baselib/audio/qorwavheader.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The telephony board's record settings of one format.
struct DX_XPB {
    WORD wFileFormat;
    WORD wDataFormat;
    DWORD nSamplesPerSec;
    DWORD wBitsPerSample;
};
extern const DX_XPB _VOX_XPB_DEFAULT;
extern const DX_XPB _PCM8_XPB_DEFAULT;
extern const DX_XPB _PCM16_XPB_DEFAULT;
extern const DX_XPB _ALAW_XPB_DEFAULT;
extern const DX_XPB _ULAW_XPB_DEFAULT;
extern const DX_XPB _WAV_XPB_DEFAULT;

class CRecordingFileType
{
public:
    CRecordingFileType(RECORDING_TYPE type, RECORDING_FORMAT format);
    CRecordingFileType(const CRecordingFileType&) = default;
    CRecordingFileType& operator=(const CRecordingFileType&) = default;

    RECORDING_TYPE GetRecType() const { return m_type; }
    RECORDING_FORMAT GetRecFormat() const { return m_format; }
    void SetSingleRecord() { m_type = RECORDING_TYPE_SINGLE; }
    // ".vox" for VOX, ".wav" for the others.
    const CString& GetFileExtension() const;
    // ".sec.wav" (the second party's file) for a dual-channel layout.
    const CString& GetSecondaryFileExtension() const;
    const DX_XPB& GetDefaultXPB() const;
    // The board writes headerless data; WAV formats get their header after.
    BOOL NeedsAdjustmentAfterFinish() const;
    BOOL IsDualRecord() const { return m_type == RECORDING_TYPE_DUAL ? TRUE : FALSE; }
    // 0xFFFFFFFF when the length cannot be known.
    DWORD GetAudioDurationInMilliseconds(const CString& path) const;

    friend bool operator==(const CRecordingFileType& a, const CRecordingFileType& b)
    {
        return a.m_type == b.m_type && a.m_format == b.m_format;
    }

private:
    RECORDING_TYPE m_type;
    RECORDING_FORMAT m_format;
};
extern const CRecordingFileType gRecordingFileTypeVOX;
