#pragma once
// Resources as data, and the user-interface language.
//
// Each deliverable keeps its string tables (and any raw resources such as
// accelerator tables) in C++ tables and registers them from its library's
// static registrar, under a module name (CQorResourceModules). Look-ups go
// through CQorResourceHelper: the helper's own extra modules, then the
// program's own module, then every other module in registration order, first
// in the wanted language and then in US English (1033). A string missing in
// a language, or empty there, is looked up in English rather than shown
// empty.
//
// Languages are Windows LANGIDs; each known one maps to a locale (1033
// en_US, 1034 es_ES, 1045 pl_PL, 1048 ro_RO, 1049 ru_RU, 1051 sk_SK, ...),
// and times, dates, numbers and amounts are formatted through that locale
// (newlocale), falling back to English, the user's locale (LANG), and "C".
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/resourceregistry.h"
#include "platform/wintypes.h"

using LANGID = WORD;
using LCID = DWORD;
using LCTYPE = DWORD;

// The locale ids the fall-backs use besides real languages.
inline constexpr LCID QOR_LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID QOR_LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LANGID QOR_LANG_ENGLISH_US = 1033;

// The locale information QueryLocaleInfo answers (Windows LCTYPE values).
inline constexpr LCTYPE QOR_LOCALE_SLANGUAGE = 0x00000002;          // "Slovak (Slovakia)"
inline constexpr LCTYPE QOR_LOCALE_SNATIVELANGNAME = 0x00000004;    // "slovenčina"
inline constexpr LCTYPE QOR_LOCALE_SNATIVECTRYNAME = 0x00000008;    // "Slovensko"
inline constexpr LCTYPE QOR_LOCALE_SDECIMAL = 0x0000000E;
inline constexpr LCTYPE QOR_LOCALE_STHOUSAND = 0x0000000F;
inline constexpr LCTYPE QOR_LOCALE_SCURRENCY = 0x00000014;
inline constexpr LCTYPE QOR_LOCALE_SENGLANGUAGE = 0x00001001;       // "Slovak"
inline constexpr LCTYPE QOR_LOCALE_SENGCOUNTRY = 0x00001002;        // "Slovakia"
inline constexpr LCTYPE QOR_LOCALE_IDEFAULTANSICODEPAGE = 0x00001004;
inline constexpr LCTYPE QOR_LOCALE_SISO639LANGNAME = 0x00000059;    // "sk"
inline constexpr LCTYPE QOR_LOCALE_SISO3166CTRYNAME = 0x0000005A;   // "SK"
inline constexpr LCTYPE QOR_LOCALE_SNAME = 0x0000005C;              // "sk-SK"
inline constexpr LCTYPE QOR_LOCALE_RETURN_NUMBER = 0x20000000;      // the number as decimal text

// FormatTime / FormatDate flags (Windows values).
inline constexpr DWORD QOR_TIME_NOMINUTESORSECONDS = 0x1;
inline constexpr DWORD QOR_TIME_NOSECONDS = 0x2;
inline constexpr DWORD QOR_TIME_FORCE24HOURFORMAT = 0x8;
inline constexpr DWORD QOR_DATE_SHORTDATE = 0x1;
inline constexpr DWORD QOR_DATE_LONGDATE = 0x2;

// Resource types of raw resources (Windows numbers).
inline constexpr UINT QOR_RT_MENU = 4;
inline constexpr UINT QOR_RT_STRING = 6;
inline constexpr UINT QOR_RT_ACCELERATOR = 9;

using QorStringEntry = platform::resources::StringEntry;

// One entry of an accelerator table as Windows builds it from the resource.
struct QorAccel {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// The process-wide registry of resource modules (platform/resourceregistry.h,
// shared with the window layer's dialog, menu and string loaders). A module
// is a deliverable's set of resources, named like its library ("baselib",
// "Supervisor"); its handle is an opaque id, stable for the process.
class CQorResourceModules
{
public:
    CQorResourceModules() = delete;

    // The module of that name, registered on first call. The program's own
    // module (application = true) is searched before the libraries', as the
    // executable's resources are on Windows.
    static HINSTANCE Register(const char* moduleName, bool application = false);
    // Null when no module of that name is registered.
    static HINSTANCE Find(const char* moduleName);
    // The program's own module, or null.
    static HINSTANCE GetApplicationModule();
    // Adds (or replaces) strings of one language; a null text is skipped.
    static void RegisterStrings(HINSTANCE module, LANGID language, std::initializer_list<QorStringEntry> strings);
    static void RegisterStrings(HINSTANCE module, LANGID language, const QorStringEntry* strings, std::size_t count);
    // A raw resource (type and numeric id) in one language.
    static void RegisterRaw(HINSTANCE module, UINT type, UINT id, LANGID language, std::vector<BYTE> bytes);

    // Look-ups in one module and one exact language. An empty string counts
    // as missing.
    static bool FindString(HINSTANCE module, LANGID language, UINT id, CString& out);
    static bool FindRaw(HINSTANCE module, UINT type, UINT id, LANGID language, std::vector<BYTE>& out);
    // The languages of the module's string tables in the order first met.
    static std::vector<LANGID> StringLanguages(HINSTANCE module);
    // Every module in search order: the program's, then the others in
    // registration order.
    static std::vector<HINSTANCE> SearchOrder();

    // Removes a module's resources (tests, and a library's unload).
    static void Unregister(HINSTANCE module);
};

// Registers string tables when a library loads:
//   static const CQorStringTableRegistrar s_strings("baselib", 1033, {{101, L"Text"}, ...});
class CQorStringTableRegistrar
{
public:
    CQorStringTableRegistrar(const char* moduleName, LANGID language, std::initializer_list<QorStringEntry> strings,
                             bool application = false);
};

class CResourceLangUtils
{
public:
    struct LangUI {
        LANGID m_langID = 0;
        // 1 when the language's default ANSI code page can be converted here.
        DWORD m_bCodePageAvailable = 0;
    };
    using LangUIArray = CArray<LangUI, const LangUI&>;

    CResourceLangUtils() = delete;

    // Appends the languages of the module's string tables (null: the
    // program's module; the result for it is kept after the first call).
    static BOOL EnumLanguages(HINSTANCE module, LangUIArray& out);
    // One entry per primary language, the first met of each.
    static BOOL EnumPrimaryLanguages(HINSTANCE module, LangUIArray& out);
    // Locale information of the language (for example its native name).
    static BOOL GetLangStringFromLangId(LANGID language, CString& out, LCTYPE type);
    // The code pages this system converts (filled once).
    static void InitCallPages();

    static LangUIArray m_aLangIDs;
    static BOOL m_bInit;
    static CArray<UINT, UINT> m_aAvailableCodePages;
};

class CQorResourceHelper
{
public:
    // An extra module searched before the registered ones.
    class RscInstEntry
    {
    public:
        explicit RscInstEntry(HINSTANCE module) : m_hInstance(module) {}
        virtual ~RscInstEntry() = default;
        HINSTANCE m_hInstance;
    };

    // A resource's bytes.
    class CQorResourceHelperMemoryBuffer
    {
    public:
        virtual ~CQorResourceHelperMemoryBuffer() = default;
        const BYTE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
        std::size_t GetSize() const { return m_data.size(); }
        std::vector<BYTE> m_data;
    };

    CQorResourceHelper();
    virtual ~CQorResourceHelper();
    CQorResourceHelper(const CQorResourceHelper&) = delete;
    CQorResourceHelper& operator=(const CQorResourceHelper&) = delete;

    virtual bool IsLanguageSelectable() const { return true; }
    virtual void SetLanguageSelectable(bool selectable);
    // The setting when it is 0 or 1; with -1, 1 for the right-to-left
    // languages (Arabic, Hebrew, Persian, Urdu, ...).
    virtual int IsRightToLeft() const;
    virtual int GetRightToLeftSetting() const { return m_rightToLeft; }
    // Returns the previous setting.
    virtual int SetRightToLeftSetting(int setting);
    virtual LANGID GetUILanguage() const { return m_language; }
    virtual void SetUILanguage(LANGID language) { m_language = language; }
    virtual LANGID GetFallbackLanguage() const { return QOR_LANG_ENGLISH_US; }

    // Locale information and formatting for the wanted language, then 1033,
    // the user's locale, the system's, and "C"; the first that answers. The
    // result is the length of `out` plus one, 0 when none could.
    virtual int QueryLocaleInfo(LCTYPE type, CString& out) const;
    // A null time is now; a null format is the locale's own. Pictures use
    // the Windows letters (h hh H HH m mm s ss t tt; d dd ddd dddd M MM MMM
    // MMMM y yy yyyy; 'quoted text').
    virtual int FormatTime(DWORD flags, const SYSTEMTIME* time, const wchar_t* format, CString& out) const;
    virtual int FormatDate(DWORD flags, const SYSTEMTIME* date, const wchar_t* format, CString& out) const;
    // `value`: optional '-', digits, optionally '.' and digits. Two decimals,
    // the locale's separators and grouping.
    virtual int FormatNumber(DWORD flags, const wchar_t* value, CString& out) const;
    virtual int FormatCurrency(DWORD flags, const wchar_t* value, CString& out) const;

    // Searches: the helper's list, then the registered modules in order.
    // `found` and `module` (when given) receive the language and the module
    // of the hit; they start as 1033 and null.
    virtual bool LoadBufferFromList(UINT type, UINT id, LANGID language, CQorResourceHelperMemoryBuffer& buffer,
                                    LANGID* found = nullptr, HINSTANCE* module = nullptr) const;
    virtual HINSTANCE FindModuleInList(UINT type, UINT id, LANGID language) const;
    virtual HINSTANCE FindModule(UINT type, UINT id, LANGID language) const;
    virtual HINSTANCE FindModuleForLanguages(UINT type, UINT id, LANGID first, LANGID second,
                                             LANGID* found = nullptr) const;
    virtual HINSTANCE FindModuleForWanted(UINT type, UINT id, LANGID* found = nullptr) const;
    virtual bool LoadBuffer(UINT type, UINT id, LANGID language, CQorResourceHelperMemoryBuffer& buffer,
                            LANGID* found = nullptr, HINSTANCE* module = nullptr) const;
    virtual bool LoadBufferForLanguages(UINT type, UINT id, LANGID first, LANGID second,
                                        CQorResourceHelperMemoryBuffer& buffer, LANGID* found = nullptr,
                                        HINSTANCE* module = nullptr) const;
    virtual bool LoadBufferForWanted(UINT type, UINT id, CQorResourceHelperMemoryBuffer& buffer,
                                     LANGID* found = nullptr, HINSTANCE* module = nullptr) const;
    // The string in the first language, else in the second; false and an
    // empty string when neither has it.
    virtual bool LoadStringForLanguages(UINT id, CString& out, LANGID first, LANGID second, LANGID* found = nullptr,
                                        HINSTANCE* module = nullptr) const;
    virtual bool LoadStringForWanted(UINT id, CString& out, LANGID* found = nullptr,
                                     HINSTANCE* module = nullptr) const;
    // The accelerator table (8-byte entries: flags, key, command, padding).
    virtual bool LoadAcceleratorsForLanguages(UINT id, std::vector<QorAccel>& out, LANGID first,
                                              LANGID second) const;
    virtual bool LoadAcceleratorsForWanted(UINT id, std::vector<QorAccel>& out) const;

    // Takes ownership of an extra module entry, searched first.
    void AddResourceModule(RscInstEntry* entry);

    // Makes CString::LoadString read the registered string tables in
    // CUtils::g_DefaultUILangID, then English. Done at library load.
    static void InstallStringLoader();

    // The locale name of a language ("sk_SK"), empty when unknown. A
    // neutral sub-language (9) gives the language's main locale.
    static std::string LocaleNameOf(LANGID language);
    // The language of the user's locale (LANG / LC_ALL / LC_MESSAGES);
    // 1033 when it is unset, malformed or unknown.
    static LANGID UserDefaultLanguage();

private:
    BYTE m_flags = 0;
    LANGID m_language = QOR_LANG_ENGLISH_US;
    int m_rightToLeft = -1;
    std::vector<std::unique_ptr<RscInstEntry>> m_entries;
};
