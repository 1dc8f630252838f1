#pragma once
// DTMF detection in recordings: a fixed-point Goertzel detector judges every
// block of 102 samples of 16-bit 8 kHz mono audio; C16bit8KhzDTMFDetector
// collects the blocks that hold a keypad digit and merges neighbouring
// blocks into CDTMFPosition ranges (first sample, length, digit). Recordings
// in any other format are brought to 16-bit 8 kHz mono raw samples through
// sox first.
#include <memory>

#include "baselib/audio/qorwavheader.h"
#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDTMFPosition
{
public:
    CDTMFPosition() = default;
    CDTMFPosition(char digit, int start, int size) : m_start(start), m_size(size), m_digit(digit) {}
    CDTMFPosition(const CDTMFPosition&) = default;
    CDTMFPosition& operator=(const CDTMFPosition&) = default;

    char GetDTMF() const { return m_digit; }
    int GetStartPosition() const { return m_start; }
    int GetSizeInSamples() const { return m_size; }
    int GetEndPosition() const { return m_start + m_size - 1; }
    DWORD GetSizeInMs(DWORD samplesPerSec) const
    {
        return samplesPerSec == 0 ? 0 : static_cast<DWORD>(static_cast<DWORD>(m_size) * 1000u / samplesPerSec);
    }

private:
    LONG m_start = 0;
    LONG m_size = 0;
    char m_digit = ' ';
};

using CDTMFPositionArray = CArray<CDTMFPosition, const CDTMFPosition&>;

class CGoertzelFrame
{
public:
    CGoertzelFrame() = default;
    CGoertzelFrame(int block, char digit) : m_block(block), m_digit(digit) {}
    CGoertzelFrame(const CGoertzelFrame&) = default;
    CGoertzelFrame& operator=(const CGoertzelFrame&) = default;

    LONG m_block = 0;
    char m_digit = ' ';
};

// Judges blocks of 102 samples; integer arithmetic only.
class CGoertzelBlockDetector
{
public:
    static constexpr int kFrameSize = 102;

    CGoertzelBlockDetector();
    CGoertzelBlockDetector(const CGoertzelBlockDetector&) = delete;
    CGoertzelBlockDetector& operator=(const CGoertzelBlockDetector&) = delete;

    // Counts the block and returns its keypad character, ' ' for none.
    char JudgeBlock(const SHORT* block);
    LONG GetBlockCounter() const { return m_blockCounter; }
    // The filter energies of the last block judged past the energy gate.
    const LONG* GetEnergies() const { return m_energies; }

private:
    char m_results[65];
    SHORT m_ringIndex = 0;
    LONG m_energies[18] = {};
    SHORT m_normalised[kFrameSize] = {};
    LONG m_blockCounter = -1;
};

class C16bit8KhzDTMFDetector
{
public:
    C16bit8KhzDTMFDetector();
    C16bit8KhzDTMFDetector(const C16bit8KhzDTMFDetector&) = delete;
    C16bit8KhzDTMFDetector& operator=(const C16bit8KhzDTMFDetector&) = delete;
    ~C16bit8KhzDTMFDetector();

    // Starts again: block counter, frames and the current block.
    void Reset();
    // Feeds samples; any number of calls with pieces of one stream. A partial
    // block waits for the next call.
    void KeepDetecting(const short* samples, int count);
    // Replaces `positions` with the merged ranges; the state is not changed.
    void GetDTMFPositionArray(CDTMFPositionArray& positions) const;
    const CArray<CGoertzelFrame, const CGoertzelFrame&>& GetFrames() const { return m_frames; }

private:
    std::unique_ptr<CGoertzelBlockDetector> m_detector;
    CArray<CGoertzelFrame, const CGoertzelFrame&> m_frames;
    SHORT m_block[CGoertzelBlockDetector::kFrameSize];
    int m_blockCount = 0;
};

CQorError GoertzelDetectDTMFIn16bit8KhzBuffer(const short* samples, int count, CDTMFPositionArray& positions);
// A WAV file or a raw file described by `rawFormat`; 16-bit 8 kHz mono PCM is
// read directly, anything else through sox into a private temporary file
// beside it (removed afterwards, also on failure).
CQorError GoertzelDetectDTMFInFile(const CString& path, const PCMWAVEFORMAT& rawFormat, CDTMFPositionArray& positions);
