#pragma once
// Ring files: a wave file played from memory in a loop, or a beeper melody
// (UTF-16 text, one note per line: frequency Hz, duration ms, pause ms)
// played note by note on a thread of its own until stopped.
//  - LoadRingFile reads a ring file for storing, with its checksum;
//  - LoadBeeperMelody parses a melody text;
//  - CRingFileBuffer is a playable ring filled from the hex text of a file.
// There is no PC speaker here: a note goes to the beeper hook, which by
// default only keeps the note's time.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"

enum RING_FILE_TYPE : int {
    RING_FILE_WAVE = 0,
    RING_FILE_MELODY = 1,
};

struct CMelodySound {
    int m_nFrequency = 0;
    int m_nDuration = 0;
    int m_nPause = 0;
};
using CMelody = CArray<CMelodySound, const CMelodySound&>;

CQorError LoadRingFile(RING_FILE_TYPE type, const CString& path, boost::intrusive_ptr<CSmartBuffer>& buffer,
                       DWORD& checksum);
void LoadBeeperMelody(const wchar_t* text, CMelody& melody);

class CRingFileBuffer : public CSmartBuffer
{
public:
    // Sounds one note for its duration (frequency Hz, duration ms).
    using BeepFn = std::function<void(int frequency, int duration)>;
    static void SetBeeper(BeepFn beeper);

    CRingFileBuffer();
    ~CRingFileBuffer() override;

    void UpdateContents(const CString& hex);
    void SetAsMelody();
    void PlayRing();
    void StopPlayRing();
    BOOL IsPlaying() const { return m_playing; }
    BOOL IsMelody() const { return m_melodyMode; }
    const CMelody& GetMelody() const { return m_melody; }

private:
    struct StopSignal {
        std::mutex lock;
        std::condition_variable changed;
        bool stop = false;
    };
    // Returns when the signal is set or `ms` passed; true when set.
    static bool WaitStop(StopSignal& signal, int ms);
    static void RingProc(std::vector<CMelodySound> melody, std::shared_ptr<StopSignal> signal);

    BOOL m_playing = FALSE;
    CMelody m_melody;
    BOOL m_melodyMode = FALSE;
    std::thread m_thread;
    std::shared_ptr<StopSignal> m_stop;
};
