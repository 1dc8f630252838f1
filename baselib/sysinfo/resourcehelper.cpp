#include "baselib/sysinfo/resourcehelper.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <monetary.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "baselib/sysinfo/utils.h"
#include "platform/lasterror.h"
#include "platform/resourceregistry.h"
#include "platform/textconv.h"

namespace {

namespace res = platform::resources;

WORD PrimaryOf(LANGID language)
{
    return static_cast<WORD>(language & 0x3FF);
}

WORD SubOf(LANGID language)
{
    return static_cast<WORD>(language >> 10);
}

// The language of the module that answers for `language`: itself when the
// module has it, else, for a neutral sub-language, the first of the module's
// languages with the same primary language. 0 when none.
LANGID MatchLanguage(HINSTANCE module, LANGID language)
{
    const std::vector<WORD> languages = res::StringLanguages(module);
    if (std::find(languages.begin(), languages.end(), language) != languages.end())
        return language;
    if (SubOf(language) == 0) {
        for (LANGID l : languages) {
            if (PrimaryOf(l) == PrimaryOf(language))
                return l;
        }
    }
    return 0;
}

// ---- languages and locales --------------------------------------------------

struct LangInfo {
    LANGID id;
    const char* posix;
    const wchar_t* englishName;
    const wchar_t* nativeName;
    const wchar_t* englishCountry;
    const wchar_t* nativeCountry;
    UINT ansiCodePage;
};

constexpr LangInfo kLanguages[] = {
    {1033, "en_US", L"English", L"English", L"United States", L"United States", 1252},
    {2057, "en_GB", L"English", L"English", L"United Kingdom", L"United Kingdom", 1252},
    {1034, "es_ES", L"Spanish", L"espa\u00F1ol", L"Spain", L"Espa\u00F1a", 1252},
    {3082, "es_ES", L"Spanish", L"espa\u00F1ol", L"Spain", L"Espa\u00F1a", 1252},
    {1045, "pl_PL", L"Polish", L"polski", L"Poland", L"Polska", 1250},
    {1048, "ro_RO", L"Romanian", L"rom\u00E2n\u0103", L"Romania", L"Rom\u00E2nia", 1250},
    {1049, "ru_RU", L"Russian", L"\u0440\u0443\u0441\u0441\u043A\u0438\u0439", L"Russia",
     L"\u0420\u043E\u0441\u0441\u0438\u044F", 1251},
    {1051, "sk_SK", L"Slovak", L"sloven\u010Dina", L"Slovakia", L"Slovensko", 1250},
    {1029, "cs_CZ", L"Czech", L"\u010De\u0161tina", L"Czechia", L"\u010Cesko", 1250},
    {1031, "de_DE", L"German", L"Deutsch", L"Germany", L"Deutschland", 1252},
    {1036, "fr_FR", L"French", L"fran\u00E7ais", L"France", L"France", 1252},
    {1040, "it_IT", L"Italian", L"italiano", L"Italy", L"Italia", 1252},
    {1038, "hu_HU", L"Hungarian", L"magyar", L"Hungary", L"Magyarorsz\u00E1g", 1250},
    {1050, "hr_HR", L"Croatian", L"hrvatski", L"Croatia", L"Hrvatska", 1250},
    {1060, "sl_SI", L"Slovenian", L"sloven\u0161\u010Dina", L"Slovenia", L"Slovenija", 1250},
    {1058, "uk_UA", L"Ukrainian", L"\u0443\u043A\u0440\u0430\u0457\u043D\u0441\u044C\u043A\u0430", L"Ukraine",
     L"\u0423\u043A\u0440\u0430\u0457\u043D\u0430", 1251},
    {1026, "bg_BG", L"Bulgarian", L"\u0431\u044A\u043B\u0433\u0430\u0440\u0441\u043A\u0438", L"Bulgaria",
     L"\u0411\u044A\u043B\u0433\u0430\u0440\u0438\u044F", 1251},
    {1032, "el_GR", L"Greek", L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", L"Greece",
     L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1", 1253},
    {1055, "tr_TR", L"Turkish", L"T\u00FCrk\u00E7e", L"Turkey", L"T\u00FCrkiye", 1254},
    {1037, "he_IL", L"Hebrew", L"\u05E2\u05D1\u05E8\u05D9\u05EA", L"Israel", L"\u05D9\u05E9\u05E8\u05D0\u05DC",
     1255},
    {1025, "ar_SA", L"Arabic", L"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", L"Saudi Arabia",
     L"\u0627\u0644\u0633\u0639\u0648\u062F\u064A\u0629", 1256},
    {1043, "nl_NL", L"Dutch", L"Nederlands", L"Netherlands", L"Nederland", 1252},
    {1046, "pt_BR", L"Portuguese", L"portugu\u00EAs", L"Brazil", L"Brasil", 1252},
    {2070, "pt_PT", L"Portuguese", L"portugu\u00EAs", L"Portugal", L"Portugal", 1252},
    {1053, "sv_SE", L"Swedish", L"svenska", L"Sweden", L"Sverige", 1252},
    {1030, "da_DK", L"Danish", L"dansk", L"Denmark", L"Danmark", 1252},
    {1044, "nb_NO", L"Norwegian Bokm\u00E5l", L"norsk bokm\u00E5l", L"Norway", L"Norge", 1252},
    {1035, "fi_FI", L"Finnish", L"suomi", L"Finland", L"Suomi", 1252},
    {1041, "ja_JP", L"Japanese", L"\u65E5\u672C\u8A9E", L"Japan", L"\u65E5\u672C", 932},
    {2052, "zh_CN", L"Chinese", L"\u4E2D\u6587", L"China", L"\u4E2D\u56FD", 936},
    {1042, "ko_KR", L"Korean", L"\uD55C\uAD6D\uC5B4", L"Korea", L"\uB300\uD55C\uBBFC\uAD6D", 949},
};

const LangInfo* FindLang(LANGID language)
{
    for (const LangInfo& l : kLanguages) {
        if (l.id == language)
            return &l;
    }
    if (SubOf(language) <= 1) {
        // Neutral or default sub-language: the first entry of the primary.
        for (const LangInfo& l : kLanguages) {
            if (PrimaryOf(l.id) == PrimaryOf(language))
                return &l;
        }
    }
    return nullptr;
}

// Locale objects are made once per name and kept until the library unloads.
struct LocaleCache {
    std::mutex mutex;
    std::map<std::string, locale_t> locales;
    ~LocaleCache()
    {
        for (auto& entry : locales) {
            if (entry.second)
                ::freelocale(entry.second);
        }
    }
};

locale_t LocaleFor(const std::string& name)
{
    static LocaleCache cache;
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.locales.find(name);
    if (it != cache.locales.end())
        return it->second;
    locale_t loc = ::newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    cache.locales.emplace(name, loc);
    return loc;
}

// What a locale id stands for: the language's table entry and its locale.
// The user default follows the environment, the system default is English,
// and 0 is the "C" locale with English names.
struct Resolved {
    const LangInfo* info = nullptr;
    locale_t loc = nullptr;
};

Resolved Resolve(LCID lcid)
{
    Resolved r;
    if (lcid == 0) {
        r.info = FindLang(QOR_LANG_ENGLISH_US);
        r.loc = LocaleFor("C.UTF-8");
        return r;
    }
    LANGID language = static_cast<LANGID>(lcid & 0xFFFF);
    if (lcid == QOR_LOCALE_USER_DEFAULT)
        language = CQorResourceHelper::UserDefaultLanguage();
    else if (lcid == QOR_LOCALE_SYSTEM_DEFAULT)
        language = QOR_LANG_ENGLISH_US;
    r.info = FindLang(language);
    if (r.info)
        r.loc = LocaleFor(std::string(r.info->posix) + ".UTF-8");
    return r;
}

std::wstring FromUtf8(const char* text)
{
    return text ? platform::Utf8ToWide(text) : std::wstring();
}

int Answer(const std::wstring& text, CString& out)
{
    out = CString(text);
    return static_cast<int>(text.size()) + 1;
}

int LocaleInfoFor(LCID lcid, LCTYPE type, CString& out)
{
    const Resolved r = Resolve(lcid);
    if (!r.info)
        return 0;
    const LangInfo& l = *r.info;
    const std::string posix(l.posix);
    switch (type & ~QOR_LOCALE_RETURN_NUMBER) {
    case QOR_LOCALE_SLANGUAGE:
        return Answer(std::wstring(l.englishName) + L" (" + l.englishCountry + L")", out);
    case QOR_LOCALE_SNATIVELANGNAME:
        return Answer(l.nativeName, out);
    case QOR_LOCALE_SNATIVECTRYNAME:
        return Answer(l.nativeCountry, out);
    case QOR_LOCALE_SENGLANGUAGE:
        return Answer(l.englishName, out);
    case QOR_LOCALE_SENGCOUNTRY:
        return Answer(l.englishCountry, out);
    case QOR_LOCALE_IDEFAULTANSICODEPAGE:
        return Answer(std::to_wstring(l.ansiCodePage), out);
    case QOR_LOCALE_SISO639LANGNAME:
        return Answer(platform::Utf8ToWide(posix.substr(0, posix.find('_'))), out);
    case QOR_LOCALE_SISO3166CTRYNAME:
        return Answer(platform::Utf8ToWide(posix.substr(posix.find('_') + 1)), out);
    case QOR_LOCALE_SNAME: {
        std::string name = posix;
        std::replace(name.begin(), name.end(), '_', '-');
        return Answer(platform::Utf8ToWide(name), out);
    }
    default:
        break;
    }
    if (!r.loc)
        return 0;
    switch (type & ~QOR_LOCALE_RETURN_NUMBER) {
    case QOR_LOCALE_SDECIMAL:
        return Answer(FromUtf8(::nl_langinfo_l(RADIXCHAR, r.loc)), out);
    case QOR_LOCALE_STHOUSAND:
        return Answer(FromUtf8(::nl_langinfo_l(THOUSEP, r.loc)), out);
    case QOR_LOCALE_SCURRENCY: {
        // glibc puts the symbol's position ('-', '+' or '.') in front.
        std::wstring symbol = FromUtf8(::nl_langinfo_l(CRNCYSTR, r.loc));
        if (!symbol.empty())
            symbol.erase(0, 1);
        return Answer(symbol, out);
    }
    default:
        return 0;
    }
}

bool ValidTime(const SYSTEMTIME& t)
{
    return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 && t.wMinute < 60 &&
           t.wSecond < 60 && t.wYear >= 1601 && t.wYear <= 30827;
}

std::tm ToTm(const SYSTEMTIME* time)
{
    std::tm tm{};
    if (time == nullptr) {
        const std::time_t now = std::time(nullptr);
        ::localtime_r(&now, &tm);
        return tm;
    }
    tm.tm_year = time->wYear - 1900;
    tm.tm_mon = time->wMonth - 1;
    tm.tm_mday = time->wDay;
    tm.tm_hour = time->wHour;
    tm.tm_min = time->wMinute;
    tm.tm_sec = time->wSecond;
    // The day of the week from the date itself, as Windows does.
    std::tm copy = tm;
    const std::time_t t = ::timegm(&copy);
    std::tm check{};
    ::gmtime_r(&t, &check);
    tm.tm_wday = check.tm_wday;
    tm.tm_yday = check.tm_yday;
    return tm;
}

std::wstring Strftime(const char* format, const std::tm& tm, locale_t loc)
{
    char buffer[256];
    const std::size_t n = ::strftime_l(buffer, sizeof buffer, format, &tm, loc);
    return platform::Utf8ToWide(std::string_view(buffer, n));
}

std::wstring Padded(int value, int width)
{
    std::wstring s = std::to_wstring(value);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), L'0');
    return s;
}

// A Windows date or time picture with the locale's names.
std::wstring ApplyPicture(const wchar_t* picture, const std::tm& tm, locale_t loc, bool timePicture)
{
    std::wstring out;
    const std::wstring_view p(picture);
    for (std::size_t i = 0; i < p.size();) {
        const wchar_t c = p[i];
        if (c == L'\'') {
            ++i;
            while (i < p.size()) {
                if (p[i] == L'\'') {
                    if (i + 1 < p.size() && p[i + 1] == L'\'') {
                        out += L'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += p[i++];
            }
            continue;
        }
        std::size_t run = 1;
        while (i + run < p.size() && p[i + run] == c)
            ++run;
        const bool special = timePicture ? (c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't')
                                         : (c == L'd' || c == L'M' || c == L'y' || c == L'g');
        if (!special) {
            out.append(run, c);
            i += run;
            continue;
        }
        const int n = static_cast<int>(std::min<std::size_t>(run, 4));
        switch (c) {
        case L'h': {
            int h = tm.tm_hour % 12;
            out += Padded(h == 0 ? 12 : h, n >= 2 ? 2 : 1);
            break;
        }
        case L'H':
            out += Padded(tm.tm_hour, n >= 2 ? 2 : 1);
            break;
        case L'm':
            out += Padded(tm.tm_min, n >= 2 ? 2 : 1);
            break;
        case L's':
            out += Padded(tm.tm_sec, n >= 2 ? 2 : 1);
            break;
        case L't': {
            const std::wstring marker = FromUtf8(::nl_langinfo_l(tm.tm_hour < 12 ? AM_STR : PM_STR, loc));
            out += n >= 2 ? marker : marker.substr(0, 1);
            break;
        }
        case L'd':
            if (n <= 2)
                out += Padded(tm.tm_mday, n);
            else
                out += FromUtf8(::nl_langinfo_l((n == 3 ? ABDAY_1 : DAY_1) + tm.tm_wday, loc));
            break;
        case L'M':
            if (n <= 2)
                out += Padded(tm.tm_mon + 1, n);
            else
                out += FromUtf8(::nl_langinfo_l((n == 3 ? ABMON_1 : MON_1) + tm.tm_mon, loc));
            break;
        case L'y': {
            const int year = tm.tm_year + 1900;
            if (n <= 2)
                out += Padded(year % 100, n);
            else
                out += Padded(year, 4);
            break;
        }
        default:  // 'g': no eras in the supported calendars
            break;
        }
        i += run;
    }
    return out;
}

int TimeFor(LCID lcid, DWORD flags, const SYSTEMTIME* time, const wchar_t* format, CString& out)
{
    const Resolved r = Resolve(lcid);
    if (!r.loc)
        return 0;
    if (time && !ValidTime(*time)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::tm tm = ToTm(time);
    if (format)
        return Answer(ApplyPicture(format, tm, r.loc, true), out);
    const std::string locFormat = ::nl_langinfo_l(T_FMT, r.loc);
    const bool twelveHour = !(flags & QOR_TIME_FORCE24HOURFORMAT) &&
                            (locFormat.find("%r") != std::string::npos || locFormat.find("%I") != std::string::npos ||
                             locFormat.find("%p") != std::string::npos);
    std::wstring picture = twelveHour ? L"h:mm:ss tt" : L"H:mm:ss";
    if (flags & QOR_TIME_NOMINUTESORSECONDS)
        picture = twelveHour ? L"h tt" : L"H";
    else if (flags & QOR_TIME_NOSECONDS)
        picture = twelveHour ? L"h:mm tt" : L"H:mm";
    return Answer(ApplyPicture(picture.c_str(), tm, r.loc, true), out);
}

int DateFor(LCID lcid, DWORD flags, const SYSTEMTIME* date, const wchar_t* format, CString& out)
{
    const Resolved r = Resolve(lcid);
    if (!r.loc)
        return 0;
    if (date && !ValidTime(*date)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::tm tm = ToTm(date);
    if (format)
        return Answer(ApplyPicture(format, tm, r.loc, false), out);
    if (flags & QOR_DATE_LONGDATE)
        return Answer(Strftime("%A %e %B %Y", tm, r.loc), out);
    return Answer(Strftime(::nl_langinfo_l(D_FMT, r.loc), tm, r.loc), out);
}

// "-1234.567" → sign, integer digits and fraction digits; false when the
// text is not a plain decimal number.
bool SplitNumber(const wchar_t* value, bool& negative, std::wstring& whole, std::wstring& fraction)
{
    if (value == nullptr)
        return false;
    std::wstring_view v(value);
    negative = !v.empty() && v.front() == L'-';
    if (negative)
        v.remove_prefix(1);
    const std::size_t dot = v.find(L'.');
    whole = std::wstring(v.substr(0, dot));
    fraction = dot == std::wstring_view::npos ? std::wstring() : std::wstring(v.substr(dot + 1));
    if (whole.empty() && fraction.empty())
        return false;
    auto digits = [](const std::wstring& s) {
        return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    };
    return digits(whole) && digits(fraction);
}

int NumberFor(LCID lcid, DWORD /*flags*/, const wchar_t* value, CString& out)
{
    const Resolved r = Resolve(lcid);
    if (!r.loc)
        return 0;
    bool negative = false;
    std::wstring whole, fraction;
    if (!SplitNumber(value, negative, whole, fraction)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Two decimals, rounded half up on the digits themselves.
    fraction.resize(3, L'0');
    const bool roundUp = fraction[2] >= L'5';
    fraction.resize(2);
    std::wstring digits = (whole.empty() ? L"0" : whole) + fraction;
    if (roundUp) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == L'9') {
                digits[i] = L'0';
                if (i == 0)
                    digits.insert(digits.begin(), L'1');
            } else {
                ++digits[i];
                break;
            }
        }
    }
    std::wstring integer = digits.substr(0, digits.size() - 2);
    const std::wstring decimals = digits.substr(digits.size() - 2);
    integer.erase(0, std::min(integer.find_first_not_of(L'0'), integer.size() - 1));

    const std::wstring separator = FromUtf8(::nl_langinfo_l(THOUSEP, r.loc));
    std::wstring grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += separator;
        grouped += integer[i];
    }
    std::wstring radix = FromUtf8(::nl_langinfo_l(RADIXCHAR, r.loc));
    if (radix.empty())
        radix = L".";
    const bool zero = std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c == L'0'; });
    return Answer((negative && !zero ? L"-" : L"") + grouped + radix + decimals, out);
}

int CurrencyFor(LCID lcid, DWORD /*flags*/, const wchar_t* value, CString& out)
{
    const Resolved r = Resolve(lcid);
    if (!r.loc)
        return 0;
    bool negative = false;
    std::wstring whole, fraction;
    if (!SplitNumber(value, negative, whole, fraction)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const double amount = std::wcstod(value, nullptr);
    char buffer[256];
    const ssize_t n = ::strfmon_l(buffer, sizeof buffer, r.loc, "%n", amount);
    if (n < 0)
        return 0;
    return Answer(platform::Utf8ToWide(std::string_view(buffer, static_cast<std::size_t>(n))), out);
}

// The fall-back chain of the helper's locale operations.
template <class F>
int WithFallbacks(LANGID wanted, F&& call)
{
    const LCID chain[] = {wanted, QOR_LANG_ENGLISH_US, QOR_LOCALE_USER_DEFAULT, QOR_LOCALE_SYSTEM_DEFAULT, 0};
    for (LCID lcid : chain) {
        const int result = call(lcid);
        if (result != 0)
            return result;
    }
    return 0;
}

constexpr LANGID kRightToLeft[] = {1025, 1037, 1056, 1065, 1094, 1113, 1120, 2049, 2080, 2144, 3073, 4097,
                                   5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385};

bool StringLoader(UINT id, std::wstring& out)
{
    CQorResourceHelper helper;
    CString text;
    if (!helper.LoadStringForLanguages(id, text, CUtils::g_DefaultUILangID, QOR_LANG_ENGLISH_US))
        return false;
    out = text.GetStdString();
    return true;
}

bool CodePageConvertible(UINT codePage)
{
    if (codePage == CP_UTF8)
        return true;
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = ::iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv_close(cd);
    return true;
}

}  // namespace

// ---- CQorResourceModules ----------------------------------------------------

HINSTANCE CQorResourceModules::Register(const char* moduleName, bool application)
{
    return res::RegisterModule(moduleName, application);
}

HINSTANCE CQorResourceModules::Find(const char* moduleName)
{
    return res::FindModule(moduleName);
}

HINSTANCE CQorResourceModules::GetApplicationModule()
{
    return res::ApplicationModule();
}

void CQorResourceModules::RegisterStrings(HINSTANCE module, LANGID language,
                                          std::initializer_list<QorStringEntry> strings)
{
    RegisterStrings(module, language, strings.begin(), strings.size());
}

void CQorResourceModules::RegisterStrings(HINSTANCE module, LANGID language, const QorStringEntry* strings,
                                          std::size_t count)
{
    res::AddStrings(module, language, strings, count, res::NullText::Skip);
}

void CQorResourceModules::RegisterRaw(HINSTANCE module, UINT type, UINT id, LANGID language, std::vector<BYTE> bytes)
{
    res::SetRaw(module, type, id, language, std::move(bytes));
}

bool CQorResourceModules::FindString(HINSTANCE module, LANGID language, UINT id, CString& out)
{
    const LANGID match = MatchLanguage(module, language);
    std::wstring text;
    if (match == 0 || !res::FindString(module, match, id, text) || text.empty())
        return false;
    out = CString(text);
    return true;
}

bool CQorResourceModules::FindRaw(HINSTANCE module, UINT type, UINT id, LANGID language, std::vector<BYTE>& out)
{
    return res::FindRaw(module, type, id, language, out);
}

std::vector<LANGID> CQorResourceModules::StringLanguages(HINSTANCE module)
{
    return res::StringLanguages(module);
}

std::vector<HINSTANCE> CQorResourceModules::SearchOrder()
{
    return res::SearchOrder();
}

void CQorResourceModules::Unregister(HINSTANCE module)
{
    res::ClearTables(module);
}

CQorStringTableRegistrar::CQorStringTableRegistrar(const char* moduleName, LANGID language,
                                                   std::initializer_list<QorStringEntry> strings, bool application)
{
    CQorResourceModules::RegisterStrings(CQorResourceModules::Register(moduleName, application), language, strings);
}

// ---- CResourceLangUtils -----------------------------------------------------

CResourceLangUtils::LangUIArray CResourceLangUtils::m_aLangIDs;
BOOL CResourceLangUtils::m_bInit = FALSE;
CArray<UINT, UINT> CResourceLangUtils::m_aAvailableCodePages;

void CResourceLangUtils::InitCallPages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr UINT candidates[] = {437,  737,  775,  850,  852,  855,  857,  860,  861,   862,   863,  864,
                                       865,  866,  869,  874,  932,  936,  949,  950,  1250,  1251,  1252, 1253,
                                       1254, 1255, 1256, 1257, 1258, 1361, 20866, 21866, 28591, 28592, 28593,
                                       28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605, 54936, 65001};
        for (UINT cp : candidates) {
            // iconv knows the KOI8 and ISO pages by their own names.
            bool ok = CodePageConvertible(cp);
            if (!ok && cp >= 28591 && cp <= 28605) {
                const std::string name = "ISO-8859-" + std::to_string(cp - 28590);
                iconv_t cd = ::iconv_open("UTF-8", name.c_str());
                ok = cd != reinterpret_cast<iconv_t>(-1);
                if (ok)
                    ::iconv_close(cd);
            }
            if (ok)
                m_aAvailableCodePages.Add(cp);
        }
    });
}

BOOL CResourceLangUtils::EnumLanguages(HINSTANCE module, LangUIArray& out)
{
    if (&out == &m_aLangIDs)
        return FALSE;
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (module == nullptr && m_bInit) {
        out.Append(m_aLangIDs);
        return TRUE;
    }

    std::vector<LANGID> languages;
    if (module) {
        languages = CQorResourceModules::StringLanguages(module);
    } else if (HINSTANCE app = CQorResourceModules::GetApplicationModule()) {
        languages = CQorResourceModules::StringLanguages(app);
    } else {
        // No program module registered: what all the modules offer.
        for (HINSTANCE m : CQorResourceModules::SearchOrder()) {
            for (LANGID l : CQorResourceModules::StringLanguages(m)) {
                if (std::find(languages.begin(), languages.end(), l) == languages.end())
                    languages.push_back(l);
            }
        }
    }

    InitCallPages();
    LangUIArray work;
    for (LANGID l : languages) {
        LangUI entry;
        entry.m_langID = l;
        const LangInfo* info = FindLang(l);
        if (info && info->ansiCodePage != 0) {
            for (INT_PTR i = 0; i < m_aAvailableCodePages.GetSize(); ++i) {
                if (m_aAvailableCodePages[i] == info->ansiCodePage) {
                    entry.m_bCodePageAvailable = 1;
                    break;
                }
            }
        }
        work.Add(entry);
    }
    if (module == nullptr) {
        m_aLangIDs.RemoveAll();
        m_aLangIDs.Append(work);
        m_bInit = TRUE;
    }
    out.Append(work);
    return TRUE;
}

BOOL CResourceLangUtils::EnumPrimaryLanguages(HINSTANCE module, LangUIArray& out)
{
    LangUIArray work;
    if (!EnumLanguages(module, work))
        return FALSE;
    for (INT_PTR i = 0; i < work.GetSize(); ++i) {
        const LangUI& entry = work[i];
        if (PrimaryOf(entry.m_langID) == 0)
            continue;
        bool seen = false;
        for (INT_PTR k = 0; k < out.GetSize() && !seen; ++k)
            seen = PrimaryOf(out[k].m_langID) == PrimaryOf(entry.m_langID);
        if (!seen)
            out.Add(entry);
    }
    return TRUE;
}

BOOL CResourceLangUtils::GetLangStringFromLangId(LANGID language, CString& out, LCTYPE type)
{
    CString text;
    if (LocaleInfoFor(language, type, text) == 0)
        return FALSE;
    out = text;
    return TRUE;
}

// ---- CQorResourceHelper -----------------------------------------------------

CQorResourceHelper::CQorResourceHelper() = default;

CQorResourceHelper::~CQorResourceHelper() = default;

void CQorResourceHelper::SetLanguageSelectable(bool selectable)
{
    m_flags = static_cast<BYTE>(selectable ? (m_flags | 1) : (m_flags & ~1));
}

int CQorResourceHelper::IsRightToLeft() const
{
    if (m_rightToLeft != -1)
        return m_rightToLeft;
    return std::find(std::begin(kRightToLeft), std::end(kRightToLeft), m_language) != std::end(kRightToLeft) ? 1 : 0;
}

int CQorResourceHelper::SetRightToLeftSetting(int setting)
{
    const int previous = m_rightToLeft;
    m_rightToLeft = setting;
    return previous;
}

int CQorResourceHelper::QueryLocaleInfo(LCTYPE type, CString& out) const
{
    return WithFallbacks(m_language, [&](LCID lcid) { return LocaleInfoFor(lcid, type, out); });
}

int CQorResourceHelper::FormatTime(DWORD flags, const SYSTEMTIME* time, const wchar_t* format, CString& out) const
{
    return WithFallbacks(m_language, [&](LCID lcid) { return TimeFor(lcid, flags, time, format, out); });
}

int CQorResourceHelper::FormatDate(DWORD flags, const SYSTEMTIME* date, const wchar_t* format, CString& out) const
{
    return WithFallbacks(m_language, [&](LCID lcid) { return DateFor(lcid, flags, date, format, out); });
}

int CQorResourceHelper::FormatNumber(DWORD flags, const wchar_t* value, CString& out) const
{
    return WithFallbacks(m_language, [&](LCID lcid) { return NumberFor(lcid, flags, value, out); });
}

int CQorResourceHelper::FormatCurrency(DWORD flags, const wchar_t* value, CString& out) const
{
    return WithFallbacks(m_language, [&](LCID lcid) { return CurrencyFor(lcid, flags, value, out); });
}

bool CQorResourceHelper::LoadBufferFromList(UINT type, UINT id, LANGID language,
                                            CQorResourceHelperMemoryBuffer& buffer, LANGID* found,
                                            HINSTANCE* module) const
{
    for (const auto& entry : m_entries) {
        std::vector<BYTE> bytes;
        if (CQorResourceModules::FindRaw(entry->m_hInstance, type, id, language, bytes)) {
            buffer.m_data = std::move(bytes);
            if (found)
                *found = language;
            if (module)
                *module = entry->m_hInstance;
            return true;
        }
    }
    return false;
}

HINSTANCE CQorResourceHelper::FindModuleInList(UINT type, UINT id, LANGID language) const
{
    for (const auto& entry : m_entries) {
        std::vector<BYTE> bytes;
        if (CQorResourceModules::FindRaw(entry->m_hInstance, type, id, language, bytes))
            return entry->m_hInstance;
    }
    return nullptr;
}

HINSTANCE CQorResourceHelper::FindModule(UINT type, UINT id, LANGID language) const
{
    if (HINSTANCE m = FindModuleInList(type, id, language))
        return m;
    for (HINSTANCE m : CQorResourceModules::SearchOrder()) {
        std::vector<BYTE> bytes;
        if (CQorResourceModules::FindRaw(m, type, id, language, bytes))
            return m;
    }
    return nullptr;
}

HINSTANCE CQorResourceHelper::FindModuleForLanguages(UINT type, UINT id, LANGID first, LANGID second,
                                                     LANGID* found) const
{
    if (found)
        *found = QOR_LANG_ENGLISH_US;
    if (HINSTANCE m = FindModule(type, id, first)) {
        if (found)
            *found = first;
        return m;
    }
    if (second != first) {
        if (HINSTANCE m = FindModule(type, id, second)) {
            if (found)
                *found = second;
            return m;
        }
    }
    return nullptr;
}

HINSTANCE CQorResourceHelper::FindModuleForWanted(UINT type, UINT id, LANGID* found) const
{
    return FindModuleForLanguages(type, id, m_language, GetFallbackLanguage(), found);
}

bool CQorResourceHelper::LoadBuffer(UINT type, UINT id, LANGID language, CQorResourceHelperMemoryBuffer& buffer,
                                    LANGID* found, HINSTANCE* module) const
{
    buffer.m_data.clear();
    if (LoadBufferFromList(type, id, language, buffer, found, module))
        return true;
    for (HINSTANCE m : CQorResourceModules::SearchOrder()) {
        std::vector<BYTE> bytes;
        if (CQorResourceModules::FindRaw(m, type, id, language, bytes)) {
            buffer.m_data = std::move(bytes);
            if (found)
                *found = language;
            if (module)
                *module = m;
            return true;
        }
    }
    return false;
}

bool CQorResourceHelper::LoadBufferForLanguages(UINT type, UINT id, LANGID first, LANGID second,
                                                CQorResourceHelperMemoryBuffer& buffer, LANGID* found,
                                                HINSTANCE* module) const
{
    if (found)
        *found = QOR_LANG_ENGLISH_US;
    if (module)
        *module = nullptr;
    if (LoadBuffer(type, id, first, buffer, found, module))
        return true;
    return second != first && LoadBuffer(type, id, second, buffer, found, module);
}

bool CQorResourceHelper::LoadBufferForWanted(UINT type, UINT id, CQorResourceHelperMemoryBuffer& buffer,
                                             LANGID* found, HINSTANCE* module) const
{
    return LoadBufferForLanguages(type, id, m_language, GetFallbackLanguage(), buffer, found, module);
}

bool CQorResourceHelper::LoadStringForLanguages(UINT id, CString& out, LANGID first, LANGID second, LANGID* found,
                                                HINSTANCE* module) const
{
    out.Empty();
    if (found)
        *found = QOR_LANG_ENGLISH_US;
    if (module)
        *module = nullptr;
    std::vector<HINSTANCE> order;
    for (const auto& entry : m_entries)
        order.push_back(entry->m_hInstance);
    for (HINSTANCE m : CQorResourceModules::SearchOrder())
        order.push_back(m);

    const LANGID languages[2] = {first, second};
    for (int k = 0; k < (first == second ? 1 : 2); ++k) {
        for (HINSTANCE m : order) {
            if (CQorResourceModules::FindString(m, languages[k], id, out)) {
                if (found)
                    *found = languages[k];
                if (module)
                    *module = m;
                return true;
            }
        }
    }
    return false;
}

bool CQorResourceHelper::LoadStringForWanted(UINT id, CString& out, LANGID* found, HINSTANCE* module) const
{
    return LoadStringForLanguages(id, out, m_language, GetFallbackLanguage(), found, module);
}

bool CQorResourceHelper::LoadAcceleratorsForLanguages(UINT id, std::vector<QorAccel>& out, LANGID first,
                                                      LANGID second) const
{
    out.clear();
    CQorResourceHelperMemoryBuffer buffer;
    if (!LoadBufferForLanguages(QOR_RT_ACCELERATOR, id, first, second, buffer))
        return false;
    const BYTE* p = buffer.GetData();
    const std::size_t count = buffer.GetSize() / 8;
    for (std::size_t i = 0; i < count; ++i, p += 8) {
        QorAccel a;
        a.fVirt = p[0];
        a.key = static_cast<WORD>(p[2] | (p[3] << 8));
        a.cmd = static_cast<WORD>(p[4] | (p[5] << 8));
        out.push_back(a);
    }
    return !out.empty();
}

bool CQorResourceHelper::LoadAcceleratorsForWanted(UINT id, std::vector<QorAccel>& out) const
{
    return LoadAcceleratorsForLanguages(id, out, m_language, GetFallbackLanguage());
}

void CQorResourceHelper::AddResourceModule(RscInstEntry* entry)
{
    if (entry)
        m_entries.emplace_back(entry);
}

void CQorResourceHelper::InstallStringLoader()
{
    platform::SetStringResourceLoader(&StringLoader);
}

std::string CQorResourceHelper::LocaleNameOf(LANGID language)
{
    const LangInfo* info = FindLang(language);
    return info ? std::string(info->posix) : std::string();
}

LANGID CQorResourceHelper::UserDefaultLanguage()
{
    std::string value;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            value = v;
            break;
        }
    }
    // "sk_SK.UTF-8@euro" → "sk_SK"; anything unexpected → English.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value.size() > 16)
        return QOR_LANG_ENGLISH_US;
    for (const LangInfo& l : kLanguages) {
        if (value == l.posix)
            return l.id;
    }
    const std::string primary = value.substr(0, value.find('_'));
    for (const LangInfo& l : kLanguages) {
        const std::string posix(l.posix);
        if (primary == posix.substr(0, posix.find('_')))
            return l.id;
    }
    return QOR_LANG_ENGLISH_US;
}
