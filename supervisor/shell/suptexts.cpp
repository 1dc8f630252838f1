#include "supervisor/shell/suptexts.h"

#include <mutex>

#include "platform/resourceregistry.h"

#include "baselib/sysinfo/utils.h"

namespace suptext {

namespace {

struct Entry {
    Id id;
    UINT stringId;  // 0: stays English
    const wchar_t* english;
};

// In the order of Id.
constexpr Entry kEntries[] = {
    {NAV_STATUS, 5874, L"Status"},
    {NAV_MONITORING, 5207, L"Monitoring"},
    {NAV_WORKFORCE, 0, L"Workforce"},
    {NAV_ADMINISTRATIVE, 7107, L"Administrative"},
    {ITEM_QUEUING, 5292, L"Queuing"},
    {ITEM_AGENTS, 6007, L"Agents"},
    {ITEM_QUEUES, 6009, L"Queues"},
    {ITEM_GROUPS, 5290, L"Groups"},
    {ITEM_PROJECTS, 7092, L"Projects"},
    {ITEM_MONITOR_FOLDER, 5211, L"Monitor Folder"},
    {ITEM_CHART_OF_CALL_CODES, 6654, L"Chart of Call Codes"},
    {ITEM_SCHEDULER_TOOLS, 0, L"Scheduler Tools"},
    {ITEM_TIME_OFF_MANAGER, 0, L"Time-off Manager"},
    {ITEM_SHIFT_TRADE_MANAGER, 0, L"Shift Trade Manager"},
    {ITEM_INCOMING_CALLS_ANALYZER, 0, L"Incoming Calls Analyzer"},
    {ITEM_OUTGOING_CALLS_ANALYZER, 0, L"Outgoing Calls Analyzer"},
    {ITEM_STAFF_REQUIREMENTS_ANALYZER, 0, L"Staff Requirements Analyzer"},
    {ITEM_SHIFT_DESIGNER, 0, L"Shift Designer"},
    {ITEM_DAYTIME_ACTIVITIES, 0, L"Daytime Activities"},
    {ADMIN_AGENTS, 0, L"Agents"},
    {ADMIN_GROUPS, 0, L"Groups"},
    {ADMIN_PROJECTS, 0, L"Projects"},
    {MARK_NONE, 0, L"(none)"},
    {MARK_ON, 0, L"ON"},
    {MARK_PLACEHOLDER, 0, L"<X>"},
    {MARK_CLIENT_TO_CLIENT, 0, L"ClientToClient"},
    {MARK_AM_RECORD, 0, L"AMRecord"},
    {MARK_CUSTOM_COLUMN, 0, L"custom_"},
    {LOG_DATABASE_BROKEN, 5227, L"Application database is broken! Application aborted."},
    {LOG_APP_STOPPED, 5234, L"<<<<<< SuperVisor app v.%s stopped >>>>>>"},
};
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == TEXT_COUNT, "one entry per text");

struct Texts {
    std::mutex lock;
    CString text[TEXT_COUNT];
    Texts()
    {
        for (const Entry& e : kEntries)
            text[e.id] = e.english;
    }
};

Texts& State()
{
    static Texts texts;
    return texts;
}

struct CrmEntry {
    UINT id;
    const wchar_t* english;
};

constexpr CrmEntry kCrm[] = {
    {5535, L"CRM Configuration"},
    {5536, L"Edit the configuration for all CRMs in system\r\nRight click on tree items for more options"},
    {5537, L"New CRM"},
    {5538, L"Edit options for this particular CRM\r\nRight click on tree items for more options"},
    {5539, L"Exe: Edit options for this particular CRM\r\nRight click on tree items for more options"},
    {5540, L"Socket: Edit options for this particular CRM\r\nZUN_SERVER_IP will be replaced by actual server IP "
           L"address at runtime\r\nRight click on tree items for more options"},
    {5541, L"WebServer: Edit options for this particular CRM\r\nZUN_SERVER_IP will be replaced by actual server IP "
           L"address at runtime\r\nRight click on tree items for more options"},
    {5542, L"WebClient: Edit options for this particular CRM\r\nZUN_SERVER_IP will be replaced by actual server IP "
           L"address at runtime\r\nRight click on tree items for more options"},
    {5543, L"All Agents"},
    {5544, L"Exe: Edit specific parameters for the CRM with executable file\r\nRight click on tree items for more "
           L"options"},
    {5545, L"Socket: Edit specific parameters for the CRM based on socket communication\r\nZUN_SERVER_IP will be "
           L"replaced by actual server IP address at runtime\r\nRight click on tree items for more options"},
    {5546, L"WebServer: Edit specific parameters for the Web server based CRM\r\nZUN_SERVER_IP will be replaced by "
           L"actual server IP address at runtime\r\nRight click on tree items for more options"},
    {5547, L"WebClient: Edit specific parameters for the Web client based CRM\r\nZUN_SERVER_IP will be replaced by "
           L"actual server IP address at runtime\r\nRight click on tree items for more options"},
    {5548, L"IP Address"},
    {5549, L"Port Number"},
    {5550, L"Command"},
    {5551, L"Parameters"},
    {5552, L"Enter the IP address to be used for this CRM configuration\r\nZUN_SERVER_IP will be replaced by actual "
           L"server IP address at runtime\r\nRight click on tree items for more options"},
    {5553, L"Enter the port number to be used for this CRM configuration\r\nRight click on tree items for more options"},
    {5554, L"Enter the command to be executed on this CRM configuration\r\nRight click on tree items for more options"},
    {5555, L"Enter the parameters to be sent on this CRM configuration\r\nRight click on tree items for more options"},
    {5497, L"Add a new CRM Entry"},
    {5498, L"Insert a new CRM Entry"},
    {5499, L"Use Executable File to Access CRM"},
    {5500, L"Use Socket Commands to Access CRM"},
    {5501, L"Use Web Server to Access CRM"},
    {5502, L"Use Web Client to Access CRM"},
    {5503, L"Toggle Agent-Specific CRM"},
};

}  // namespace

const CString& Text(Id id)
{
    static const CString empty;
    if (id < 0 || id >= TEXT_COUNT)
        return empty;
    return State().text[id];
}

UINT StringId(Id id)
{
    return id >= 0 && id < TEXT_COUNT ? kEntries[id].stringId : 0;
}

static void RegisterEnglishTexts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The English entries; the stop line's differs from its built-in text.
        static const platform::resources::StringEntry english[] = {
            {5874, L"Status"},           {5207, L"Monitoring"},
            {7107, L"Administrative"},   {5292, L"Queuing"},
            {6007, L"Agents"},           {6009, L"Queues"},
            {5290, L"Groups"},           {7092, L"Projects"},
            {5211, L"Monitor Folder"},   {6654, L"Chart of Call Codes"},
            {5043, L"Hidden"},           {6582, L"Visible"},
            {5227, L"Application database is broken! Application aborted."},
            {5234, L"<<<<<< Supervisor app v.%s stopped >>>>>>"},
        };
        platform::resources::AddStrings(platform::resources::RegisterModule("supervisor"), 1033, english,
                                        sizeof(english) / sizeof(english[0]));
    });
}

void TranslateTexts()
{
    RegisterEnglishTexts();
    Texts& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    for (const Entry& e : kEntries) {
        if (e.stringId != 0)
            state.text[e.id] = CUtils::LoadStringFromResource(e.stringId, CString(e.english));
    }
}

namespace {

struct CallerIdentityWords {
    CString visible;
    CString hidden;
};

const CallerIdentityWords& CallerIdentity()
{
    RegisterEnglishTexts();
    static const CallerIdentityWords words{CUtils::LoadStringFromResource(6582, CString(L"Visible")),
                                           CUtils::LoadStringFromResource(5043, CString(L"Hidden"))};
    return words;
}

std::vector<CrmText>& Crm()
{
    static std::vector<CrmText> texts = [] {
        std::vector<CrmText> empty;
        for (const CrmEntry& t : kCrm)
            empty.push_back({t.id, CString()});
        return empty;
    }();
    return texts;
}

}  // namespace

const CString& CallerIdentityVisible()
{
    return CallerIdentity().visible;
}

const CString& CallerIdentityHidden()
{
    return CallerIdentity().hidden;
}

void LoadCrmTexts()
{
    std::vector<CrmText>& texts = Crm();
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i].text = CUtils::LoadStringFromResource(kCrm[i].id, CString(kCrm[i].english));
}

const CString& CrmCaption(UINT stringId)
{
    static const CString empty;
    for (const CrmText& t : Crm())
        if (t.id == stringId)
            return t.text;
    return empty;
}

const std::vector<CrmText>& CrmTexts()
{
    return Crm();
}

}  // namespace suptext
