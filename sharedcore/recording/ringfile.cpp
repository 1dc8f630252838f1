#include "sharedcore/recording/ringfile.h"

#include <chrono>
#include <cwchar>
#include <vector>

#include "baselib/buffers/fileaccess.h"
#include "baselib/buffers/hextext.h"
#include "baselib/sysinfo/utils.h"
#include "platform/file.h"
#include "platform/ui/winuser.h"

namespace {

std::mutex g_beeperLock;
CRingFileBuffer::BeepFn g_beeper;

void DefaultBeep(int, int duration)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(duration > 0 ? duration : 0));
}

void Beep(int frequency, int duration)
{
    CRingFileBuffer::BeepFn beeper;
    {
        std::lock_guard guard(g_beeperLock);
        beeper = g_beeper;
    }
    if (beeper)
        beeper(frequency, duration);
    else
        DefaultBeep(frequency, duration);
}

}  // namespace

CQorError LoadRingFile(RING_FILE_TYPE type, const CString& path, boost::intrusive_ptr<CSmartBuffer>& buffer,
                       DWORD& checksum)
{
    if (!buffer)
        buffer = new CSmartBuffer(4096);
    LONGLONG start = 0;
    if (type == RING_FILE_MELODY) {
        const CQorError converted = CUtils::EnsureTextFileIsUNICODE(path, CUtils::ETFU_UTF16LE);
        if (converted.IsFailed())
            return converted;
        start = 2;  // after the byte-order mark
    } else if (type != RING_FILE_WAVE) {
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    }
    if (!CUtils::ComputeFileCRC(path, checksum))
        return CQorError(static_cast<DWORD>(2));
    CFileAccess file;
    CQorError result = file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::modeNoTruncate |
                                           CFile::osSequentialScan,
                                 COpenFileParams(nullptr, 10000, 0));
    if (result.IsFailed())
        return result;
    result = file.SetFilePointer(start, CQorFile::FileBegin, nullptr);
    if (result.IsSuccess())
        result = file.ReadSmartBuff(*buffer, 1, 0xFFFFFFFF);
    file.CloseFile(0);
    return result;
}

void LoadBeeperMelody(const wchar_t* text, CMelody& melody)
{
    melody.RemoveAll();
    if (!text)
        return;
    const wchar_t* line = text;
    while (*line) {
        const wchar_t* end = line;
        while (*end && *end != L'\r' && *end != L'\n')
            ++end;
        const std::wstring current(line, end);
        if (!current.empty()) {
            CMelodySound note;
            if (std::swscanf(current.c_str(), L"%d %d %d", &note.m_nFrequency, &note.m_nDuration, &note.m_nPause) !=
                3)
                return;
            melody.Add(note);
        }
        line = end;
        while (*line == L'\r' || *line == L'\n')
            ++line;
    }
}

void CRingFileBuffer::SetBeeper(BeepFn beeper)
{
    std::lock_guard guard(g_beeperLock);
    g_beeper = std::move(beeper);
}

CRingFileBuffer::CRingFileBuffer() : CSmartBuffer(4096) {}

CRingFileBuffer::~CRingFileBuffer() { StopPlayRing(); }

void CRingFileBuffer::UpdateContents(const CString& hex)
{
    StopPlayRing();
    Clear();
    BYTE* bytes = nullptr;
    int count = 0;
    if (String2BinCRT(hex, bytes, count) && bytes && count > 0)
        Write(bytes, count);
    std::free(bytes);
    m_melodyMode = FALSE;
    m_melody.RemoveAll();
}

void CRingFileBuffer::SetAsMelody()
{
    m_melodyMode = TRUE;
    const int size = GetUsedSize();
    std::wstring text;
    const unsigned char* data = GetReadBuffer(0);
    for (int i = 0; i + 1 < size; i += 2) {
        const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (c == L'\0')
            break;
        text += c;
    }
    LoadBeeperMelody(text.c_str(), m_melody);
}

bool CRingFileBuffer::WaitStop(StopSignal& signal, int ms)
{
    std::unique_lock guard(signal.lock);
    return signal.changed.wait_for(guard, std::chrono::milliseconds(ms > 0 ? ms : 0), [&] { return signal.stop; });
}

void CRingFileBuffer::RingProc(std::vector<CMelodySound> melody, std::shared_ptr<StopSignal> signal)
{
    static const CMelodySound builtIn[] = {{700, 300, 100}, {500, 200, 100}, {600, 300, 100}, {200, 200, 100}};
    for (;;) {
        const CMelodySound* notes = melody.empty() ? builtIn : melody.data();
        const std::size_t count = melody.empty() ? std::size(builtIn) : melody.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (WaitStop(*signal, 0))
                return;
            Beep(notes[i].m_nFrequency, notes[i].m_nDuration);
            if (WaitStop(*signal, notes[i].m_nPause))
                return;
        }
        for (int step = 0; step < 10; ++step)
            if (WaitStop(*signal, 100))
                return;
    }
}

void CRingFileBuffer::PlayRing()
{
    StopPlayRing();
    if (m_melodyMode) {
        std::vector<CMelodySound> copy(m_melody.GetData(), m_melody.GetData() + m_melody.GetSize());
        m_stop = std::make_shared<StopSignal>();
        try {
            m_thread = std::thread(&CRingFileBuffer::RingProc, std::move(copy), m_stop);
            m_playing = TRUE;
        } catch (const std::system_error&) {
            m_stop.reset();
        }
        return;
    }
    if (GetUsedSize() > 0)
        m_playing = ::PlaySoundW(reinterpret_cast<LPCWSTR>(GetReadBuffer(0)), nullptr,
                                 SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP);
}

void CRingFileBuffer::StopPlayRing()
{
    if (!m_playing)
        return;
    if (m_melodyMode && m_stop) {
        {
            std::lock_guard guard(m_stop->lock);
            m_stop->stop = true;
        }
        m_stop->changed.notify_all();
        // The thread sees the signal at its next step; it is joined, never
        // left behind with a signal that is gone.
        if (m_thread.joinable())
            m_thread.join();
        m_stop.reset();
    } else if (!m_melodyMode) {
        ::PlaySoundW(nullptr, nullptr, SND_PURGE);
    }
    m_playing = FALSE;
}
