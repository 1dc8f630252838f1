#pragma once
// One line of an application log read back for display and search: from a
// record of the binary log or a line of the text log. Every string lives in a
// fixed buffer of the object; outside bytes are bounds-checked and never
// throw: a record that does not hold together gives no line.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CLogLineRead : public virtual CReferenceCount
{
public:
    static constexpr int kNameChars = 256;
    static constexpr int kMessageChars = 5120;
    static constexpr int kFormattedChars = 6144;

    // Search flags of FindTextW.
    static constexpr DWORD kFindForward = 0x1;
    static constexpr DWORD kFindWholeWord = 0x2;
    static constexpr DWORD kFindMatchCase = 0x4;

    CLogLineRead(const CLogLineRead& other);
    CLogLineRead& operator=(const CLogLineRead& other);
    ~CLogLineRead() override;

    // A binary record from its time field on (the record's own length word
    // excluded); version 2 and later carry the writer's thread id. Narrow
    // records hold text in `codePage`. Null when the record is cut short.
    static boost::intrusive_ptr<CLogLineRead> ConstructLineRead(DWORD lineIndex, int wide, const BYTE* record,
                                                               WORD recordLength, WORD version, UINT codePage,
                                                               int timeOffset);
    // A line of a text log; an empty separator is detected ("%" or tab) and
    // handed back.
    static boost::intrusive_ptr<CLogLineRead> ConstructLineReadFromText(DWORD lineIndex, const CString& line,
                                                                       CString& separator, CQorTime day);

    DWORD GetLineIndex() const { return m_nLineIndex; }
    CQorTime GetLineTime() const { return CQorTime(m_time); }
    DWORD GetTick() const { return m_nTick; }
    DWORD GetWriterThreadID() const { return m_nThreadId; }
    DWORD GetLineLogLevel() const { return m_nLevel; }
    const wchar_t* GetLogWriter() const { return m_szWriter; }
    const wchar_t* GetLogSource() const { return m_szSource; }
    const wchar_t* GetFunction() const { return m_szFunction; }
    const wchar_t* GetMessageW() const { return m_szMessage; }
    const wchar_t* GetFormattedLine() const { return m_szFormatted; }
    int GetFormattedLineLen() const { return m_nFormattedLen; }

    BOOL IsLineValid() const;
    int FindTextW(const CString& text, const CString& lowerText, DWORD flags, int start) const;

protected:
    CLogLineRead(DWORD lineIndex, std::int64_t time, DWORD tick, DWORD threadId, const wchar_t* writer,
                 const wchar_t* source, const wchar_t* function, DWORD level, const wchar_t* message);
    int ReverseTextFind(const wchar_t* line, const wchar_t* text, int limit) const;
    void BuildFormattedLine();

    DWORD m_nLineIndex = 0;
    std::int64_t m_time = 0;
    DWORD m_nTick = 0;
    DWORD m_nThreadId = 0;
    DWORD m_nLevel = 0;
    wchar_t m_szWriter[kNameChars] = {};
    wchar_t m_szSource[kNameChars] = {};
    wchar_t m_szFunction[kNameChars] = {};
    wchar_t m_szMessage[kMessageChars] = {};
    wchar_t m_szFormatted[kFormattedChars] = {};
    int m_nFormattedLen = 0;
};

using CLogLineReadPtr = boost::intrusive_ptr<CLogLineRead>;
