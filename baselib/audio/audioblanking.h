#pragma once
// Overwrites sample ranges of a recording with silence, in place, in memory
// or in a file: 8-bit and 16-bit PCM, A-law, µ-law and VOX (OKI ADPCM), mono
// or stereo (for stereo in one channel only, the other left intact). Ranges
// are in samples (frames for PCM, A-law and µ-law; 4-bit samples for VOX),
// in increasing order, as the DTMF detector gives them.
#include "baselib/audio/dtmfdetector.h"
#include "baselib/audio/qorwavheader.h"
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

enum RECORDING_CHANNEL : int {
    RECORDING_CHANNEL_FIRST = 0,
    RECORDING_CHANNEL_SECOND = 1,
};

// Blanks `length` bytes of sample data. E_NOTIMPL for an unsupported format
// (nothing changed); E_INVALIDARG for a format without channels.
CQorError ProcessAudioBufferSilenceSampleRanges(BYTE* data, DWORD length, const CDTMFPositionArray& ranges,
                                                const PCMWAVEFORMAT& format, RECORDING_CHANNEL channel);
// Blanks a recording file in place: a WAV file by its header, otherwise a
// raw file described by `rawFormat`. A WAV header with block align 0 or no
// channels is refused with ERROR_INVALID_DATA.
CQorError ProcessAudioFileSilenceSampleRanges(const CString& path, const CDTMFPositionArray& ranges,
                                              const PCMWAVEFORMAT& rawFormat, RECORDING_CHANNEL channel);
