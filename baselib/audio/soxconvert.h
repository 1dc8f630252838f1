#pragma once
// CSOXConvert: conversions of recordings between WAV, VOX, raw samples and
// MP3 through the outside program sox.
//
// sox is started with an argument vector (posix_spawn, never a shell), its
// standard streams on /dev/null. The argument texts of the conversions keep
// their documented form (file names in double quotes) for the error texts;
// what sox receives is the same text split into separate arguments. File
// names that begin with '-' are refused (sox would read them as options or
// standard input); other relative names are handed over as "./name" so sox
// never takes one for a pipe or a URL.
//
// Where sox lives: a folder given to the constructor holds the program
// "sox"; without a folder, "sox/sox" beside the running program, else the
// sox found on the PATH.
//
// Exit codes: 0 success, 1 "CommandLine: %s HAS ERRORS", 2 "AudioProcessing:
// %s HAS ERRORS", anything else "UNKNOWN SOX ERROR".
#include <string>
#include <vector>

#include "baselib/audio/qorwavheader.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CSOXConvert
{
public:
    CSOXConvert();
    explicit CSOXConvert(const CString& soxFolder);
    CSOXConvert(const CSOXConvert&) = default;
    CSOXConvert& operator=(const CSOXConvert&) = default;
    virtual ~CSOXConvert();

    // The sox options of a format ("-e signed-integer -b 16 -r 8000 -c 1");
    // empty when sox cannot be told the format.
    static CString BuildSOXEncodingOption(const PCMWAVEFORMAT& format);

    BOOL WAV2VOX(const CString& src, const CString& dst);
    BOOL WAV2WAV(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut);
    BOOL WAV2RAW(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut);
    BOOL VOX2RAW(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut);
    BOOL VOX2WAV(const CString& src, const CString& dst, const PCMWAVEFORMAT& fmtOut);
    BOOL RAW2RAW(const CString& src, const PCMWAVEFORMAT& fmtIn, const CString& dst, const PCMWAVEFORMAT& fmtOut);
    BOOL RAW2WAV(const CString& src, const PCMWAVEFORMAT& fmtIn, const CString& dst, const PCMWAVEFORMAT& fmtOut);
    // MP3 output; c1.c2 is sox's MP3 compression value (bit rate in kbit/s
    // and quality).
    BOOL WAV2MP3(const CString& src, const CString& dst, DWORD rate, int c1, int c2);
    BOOL VOX2MP3(const CString& src, DWORD srcRate, const CString& dst, DWORD dstRate, int c1, int c2);

    // Runs sox with an argument text: separated by blanks, a part in double
    // quotes is one argument (a file name).
    BOOL RunSOX(const CString& arguments);

    const CString& GetConvertError() const { return m_strError; }
    const CString& GetSOXPath() const { return m_strSoxPath; }
    BOOL IsSOXFound() const { return m_bSoxFound; }

    // Intermediate files of a derived converter (none of the conversions
    // here uses them).
    void SetTempFiles(const CString& input, const CString& output)
    {
        m_strTempInput = input;
        m_strTempOutput = output;
    }

protected:
    BOOL InitConvert(const CString& src, CString& srcOut, const CString& dst, CString& dstOut);
    CString EnsureSourcePath(const CString& path) { return path; }
    CString EnsureDestinationPath(const CString& path) { return path; }
    BOOL InternalRunSOX(const CString& soxPath, const CString& arguments);
    BOOL FinalCleanup(const CString& dst);
    void DeleteTempFiles();

private:
    // One conversion: its argument text (as documented) and its argument
    // vector are built together from the parts; a part marked as a file is
    // quoted in the text and checked for the vector.
    struct Part {
        CString text;
        bool file;
    };
    BOOL Run(const std::vector<Part>& parts);
    BOOL RunArguments(const CString& text, const std::vector<Part>& parts);
    BOOL FormatError(const wchar_t* operation, const wchar_t* direction, const PCMWAVEFORMAT& format);
    BOOL SourceDestinationConversion(const wchar_t* operation, const wchar_t* inType, const CString& src,
                                     const wchar_t* outType, const CString& dst, const PCMWAVEFORMAT& fmtOut);

    CString m_strSoxPath;
    BOOL m_bSoxFound = FALSE;
    CString m_strTempInput;
    CString m_strTempOutput;
    CString m_strError;
};

// Splits an argument text as RunSOX does: blanks separate, double quotes
// group (the quotes themselves are dropped). Exposed for tests.
std::vector<CString> SplitSOXArguments(const CString& arguments);
