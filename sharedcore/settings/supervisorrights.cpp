#include "sharedcore/settings/supervisorrights.h"

#include <cwchar>
#include <iterator>

#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

enum : UINT {
    GROUP_GENERAL = 18281,
    GROUP_PROJECTS = 18460,
    GROUP_USERS = 18282,
    GROUP_QUEUES = 18283,
    GROUP_OTHER = 18284,
    GROUP_REPORTS = 18285,
    GROUP_SERVER = 18286,
    GROUP_WORKFORCE = 18287,
};

struct TGroupName {
    UINT id;
    const wchar_t* text;
};
// Display order.
constexpr TGroupName kGroups[] = {
    {GROUP_GENERAL, L"General"},         {GROUP_PROJECTS, L"Manage Projects"},
    {GROUP_USERS, L"Manage Users and Rights"}, {GROUP_QUEUES, L"Manage Queues"},
    {GROUP_OTHER, L"Manage Other Resources"},  {GROUP_REPORTS, L"Manage Reports"},
    {GROUP_SERVER, L"Server Management"},      {GROUP_WORKFORCE, L"Workforce"},
};

const TRightDefinition kSupervisorDefs[] = {
    {1, L"Is Supervisor", GROUP_GENERAL, true, 18199, L""},
    {54, L"Manage Projects", GROUP_PROJECTS, true, 18459, L""},
    {2, L"Edit Routes", GROUP_SERVER, true, 18200, L""},
    {3, L"Edit Scripts", GROUP_SERVER, true, 18201, L""},
    {4, L"Edit Virtual Lines", GROUP_SERVER, true, 18202, L""},
    {5, L"Edit Extensions", GROUP_SERVER, true, 18203, L""},
    {6, L"Clear Server Cache", GROUP_SERVER, true, 18204, L""},
    {7, L"Edit LCR Rules", GROUP_SERVER, true, 18205, L""},
    {8, L"Add|Remove|Edit Users", GROUP_USERS, true, 18206, L""},
    {9, L"Manage Agent Groups", GROUP_USERS, true, 18207, L""},
    {10, L"Manage Agent Rights", GROUP_USERS, true, 18208, L""},
    {11, L"Manage Supervisor Rights", GROUP_USERS, true, 18209, L""},
    {12, L"Supervise Own Agents", GROUP_USERS, true, 18210, L""},
    {13, L"Supervise All Agents", GROUP_USERS, true, 18211, L""},
    {14, L"Add Queues", GROUP_QUEUES, true, 18212, L""},
    {15, L"Remove Queues", GROUP_QUEUES, true, 18213, L""},
    {16, L"Edit Overflow Properties", GROUP_QUEUES, true, 18214, L""},
    {17, L"Edit General Properties", GROUP_QUEUES, true, 18215, L""},
    {18, L"Edit Distribution Properties", GROUP_QUEUES, true, 18216, L""},
    {19, L"Edit Predictive Properties", GROUP_QUEUES, true, 18217, L""},
    {20, L"Edit Advanced Predictive Properties", GROUP_QUEUES, true, 18218, L""},
    {21, L"Manage Agent Bindings", GROUP_QUEUES, true, 18219, L""},
    {22, L"Manage Queue Identities", GROUP_QUEUES, true, 18220, L""},
    {23, L"Manage Night Messages", GROUP_QUEUES, true, 18221, L""},
    {24, L"Permanent Delete Night Messages", GROUP_QUEUES, true, 18222, L""},
    {25, L"Manage Dial Rules and Programs", GROUP_OTHER, true, 18223, L""},
    {26, L"Manage Call Codes", GROUP_QUEUES, true, 18224, L""},
    {27, L"Manage Call Code Bindings", GROUP_QUEUES, true, 18225, L""},
    {28, L"Edit Auto-Record Rules", GROUP_QUEUES, true, 18226, L""},
    {29, L"Edit Auto-Record Rule Bindings", GROUP_QUEUES, true, 18227, L""},
    {30, L"Manage Auto Recordings", GROUP_QUEUES, true, 18228, L""},
    {31, L"Manage Leads", GROUP_OTHER, true, 18229, L""},
    {32, L"Manage CRM", GROUP_OTHER, true, 18230, L""},
    {33, L"Manage Pauses", GROUP_OTHER, true, 18231, L""},
    {34, L"Manage E-Mail Settings", GROUP_OTHER, true, 18232, L""},
    {35, L"Manage Special Clients", GROUP_OTHER, true, 18233, L""},
    {36, L"Edit Global Phone Book", GROUP_OTHER, true, 18234, L""},
    {37, L"Use Permanent Delete", GROUP_OTHER, true, 18235, L""},
    {38, L"Use Custom Reports", GROUP_REPORTS, true, 18236, L""},
    {39, L"Use Report Generator", GROUP_REPORTS, true, 18237, L""},
    {40, L"Use Tree Call Code Reports", GROUP_REPORTS, true, 18238, L""},
    {41, L"Edit Custom Tree Reports", GROUP_REPORTS, true, 18239, L""},
    {42, L"Edit Custom Reports", GROUP_REPORTS, true, 18240, L""},
    {43, L"Use Monitoring Tool", GROUP_REPORTS, true, 18241, L""},
    {44, L"Edit Custom Monitors", GROUP_REPORTS, true, 18242, L""},
    {45, L"Edit System Settings", GROUP_OTHER, true, 18243, L""},
    {46, L"Manage Resources", GROUP_SERVER, true, 18244, L""},
    {47, L"View Resources", GROUP_SERVER, true, 18245, L""},
    {48, L"Save Auto Recordings", GROUP_QUEUES, true, 18246, L""},
    {49, L"Live Listen", GROUP_USERS, true, 18247, L""},
    {50, L"View Screen", GROUP_USERS, true, 18248, L"No;Yes;Calls Only"},
    {51, L"Enable AD AutoLogin", GROUP_GENERAL, true, 18292, L""},
    {52, L"Edit Password Policies", GROUP_OTHER, true, 18437, L""},
    {53, L"Require password on saving Recorded Conversations", GROUP_QUEUES, true, 18445, L""},
    {55, L"Use Task Scheduler", GROUP_OTHER, true, 18290, L""},
};
static_assert(std::size(kSupervisorDefs) == 55);

const TRightDefinition kWorkforceDefs[] = {
    {1001, L"Manage General Settings", GROUP_WORKFORCE, true, 18249, L""},
    {1031, L"Manage Worktime Resources", GROUP_WORKFORCE, true, 18251, L""},
    {1002, L"Manage Administrative Settings", GROUP_WORKFORCE, true, 18250, L""},
    {1003, L"Edit Basic Shifts Configuration", GROUP_WORKFORCE, false, 18166, L""},
    {1004, L"Display Project Manager", GROUP_WORKFORCE, false, 18252, L""},
    {1005, L"Manage Queues Parameters", GROUP_WORKFORCE, true, 18253, L""},
    {1006, L"Manage Workforce Groups", GROUP_WORKFORCE, true, 18254, L""},
    {1007, L"Manage Human Resource Settings", GROUP_WORKFORCE, true, 18255, L""},
    {1008, L"Use Incoming Calls Analyzer", GROUP_WORKFORCE, true, 18256, L""},
    {1009, L"Use Outgoing Calls Analyzer", GROUP_WORKFORCE, true, 18257, L""},
    {1010, L"Use Staff Requirements Analyzer", GROUP_WORKFORCE, true, 18258, L""},
    {1011, L"Use Shifts Designer Tool", GROUP_WORKFORCE, true, 18259, L""},
    {1012, L"Use Agents Rostering Tool", GROUP_WORKFORCE, false, 18260, L""},
    {1013, L"Use Daytime Planning Tool", GROUP_WORKFORCE, true, 18261, L""},
    {1014, L"Display Agent Self Service Manager", GROUP_WORKFORCE, false, 18262, L""},
    {1015, L"Manage Time-offs", GROUP_WORKFORCE, true, 18263, L""},
    {1016, L"Manage Workforce Alarms", GROUP_WORKFORCE, true, 18264, L""},
    {1017, L"Use Shift Planning View", GROUP_WORKFORCE, true, 18265, L""},
    {1018, L"Use Daytime Planning View", GROUP_WORKFORCE, true, 18266, L""},
    {1019, L"Use Time-off Tools", GROUP_WORKFORCE, true, 18267, L""},
    {1020, L"Use Schedule Preferences", GROUP_WORKFORCE, true, 18268, L""},
    {1021, L"Use Calendar View", GROUP_WORKFORCE, true, 18269, L""},
    {1022, L"Manage Shift Trades", GROUP_WORKFORCE, true, 18270, L""},
    {1023, L"Use Shift Trade Tools", GROUP_WORKFORCE, true, 18271, L""},
    {1024, L"Manage Team Meetings", GROUP_WORKFORCE, true, 18272, L""},
    {1025, L"Use Agenda View", GROUP_WORKFORCE, true, 18380, L""},
    {1026, L"Use Agent Runtime View", GROUP_WORKFORCE, true, 18436, L""},
    {1027, L"Edit Benefit Rules Settings", GROUP_WORKFORCE, true, 18456, L""},
    {1028, L"Display Agent Rankings", GROUP_WORKFORCE, true, 18457, L""},
    {1029, L"View Agent Benefits Settings", GROUP_WORKFORCE, true, 18458, L""},
    {1030, L"View Select Agent Benefits", GROUP_WORKFORCE, true, 18461, L""},
    {1032, L"Use Workforce Monitoring", GROUP_WORKFORCE, true, 18462, L""},
    {1033, L"Use Self Schedule", GROUP_WORKFORCE, true, 18463, L""},
};
static_assert(std::size(kWorkforceDefs) == 33);

// English display names where they differ from the stored names (the
// others fall back to the stored name), and the group names.
const CQorStringTableRegistrar s_rightStrings(
    SHAREDCORE_MODULE_NAME, 1033,
    {
        {18206, L"Add/Remove/Edit Users"},
        {18459, L"Add/Edit/Remove Projects"},
        {18458, L"Display Agent Benefits"},
        {18461, L"Select Benefits"},
        {18462, L"Workforce Monitoring"},
        {18463, L"Self Schedule"},
        {GROUP_GENERAL, L"General"},
        {GROUP_PROJECTS, L"Manage Projects"},
        {GROUP_USERS, L"Manage Users and Rights"},
        {GROUP_QUEUES, L"Manage Queues"},
        {GROUP_OTHER, L"Manage Other Resources"},
        {GROUP_REPORTS, L"Manage Reports"},
        {GROUP_SERVER, L"Server Management"},
        {GROUP_WORKFORCE, L"Workforce"},
    });

constexpr int kAgentWorkforceDefaults[] = {1017, 1018, 1019, 1021, 1023, 1025, 1030};
constexpr int kSupervisorWorkforceDefaults[] = {1016, 1017, 1018, 1019, 1020, 1021, 1023, 1024,
                                                1025, 1026, 1027, 1028, 1029, 1032, 1033};

// The dependency rules: what granting a right adds besides right 1, and
// what denying it removes.
struct TDependency {
    int id;
    std::initializer_list<int> grantAdds;
    std::initializer_list<int> denyRemoves;
};
const TDependency kDependencies[] = {
    {9, {13}, {}},       {13, {}, {9, 21, 22, 29, 31, 37}},
    {20, {19}, {}},      {21, {13}, {}},
    {22, {13}, {}},      {23, {}, {24}},
    {24, {23}, {}},      {29, {13}, {}},
    {31, {13}, {}},      {37, {13}, {}},
    {38, {}, {41, 42}},  {41, {38}, {}},
    {42, {38}, {}},      {43, {}, {44}},
    {44, {43}, {}},      {46, {47}, {}},
    {49, {12}, {}},      {50, {12}, {}},
};

const TDependency* FindDependency(int id)
{
    for (const TDependency& d : kDependencies)
        if (d.id == id)
            return &d;
    return nullptr;
}

const TRightDefinition* FindDefinition(int id)
{
    const TRightDefinition* begin = id < 56 ? std::begin(kSupervisorDefs) : std::begin(kWorkforceDefs);
    const TRightDefinition* end = id < 56 ? std::end(kSupervisorDefs) : std::end(kWorkforceDefs);
    for (const TRightDefinition* d = begin; d != end; ++d)
        if (d->m_nID == id)
            return d;
    return nullptr;
}

}  // namespace

const TRightDefinition* GetSupervisorRightDefs(int& count)
{
    count = static_cast<int>(std::size(kSupervisorDefs));
    return kSupervisorDefs;
}

const TRightDefinition* GetWorkforceRightDefs(int& count)
{
    count = static_cast<int>(std::size(kWorkforceDefs));
    return kWorkforceDefs;
}

void GetSRCGroupOrder(CStringArray& groups)
{
    for (const TGroupName& g : kGroups)
        groups.Add(LoadSharedCoreString(g.id, CString(g.text)));
}

CString GetRightGroupName(UINT groupStringId)
{
    for (const TGroupName& g : kGroups)
        if (g.id == groupStringId)
            return LoadSharedCoreString(g.id, CString(g.text));
    return LoadSharedCoreString(GROUP_GENERAL, CString(L"General"));
}

CString GetRightDefaultName(int id)
{
    const TRightDefinition* d = FindDefinition(id);
    return d != nullptr && d->m_bVisible ? CString(d->m_szDefaultName) : CString();
}

// ---- CWorkforceRights -------------------------------------------------------

CWorkforceRights::CWorkforceRights(int id, const CString& name) : CZunRights(id, name)
{
    AddWorkforceRights();
}

CWorkforceRights::CWorkforceRights(NoRights, int id, const CString& name) : CZunRights(id, name) {}

CWorkforceRights::CWorkforceRights(const CWorkforceRights& other)
    : CReferenceCount(), CZunRights(other), CWfmRightsInterface()
{
}

CWorkforceRights::CWorkforceRights(CWorkforceRights&& other) noexcept
    : CReferenceCount(), CZunRights(std::move(other)), CWfmRightsInterface()
{
}

CWorkforceRights::~CWorkforceRights() = default;

void CWorkforceRights::AddWorkforceRights()
{
    for (const TRightDefinition& d : kWorkforceDefs)
        AddRight(d.m_nID, 0, d.m_bVisible);
}

void CWorkforceRights::FillDefAgentRights()
{
    for (const TRightDefinition& d : kWorkforceDefs)
        SetValue(d.m_nID, 0);
    for (int id : kAgentWorkforceDefaults)
        SetValue(id, 1);
}

void CWorkforceRights::FillDefSupervisorRights()
{
    for (const TRightDefinition& d : kWorkforceDefs)
        SetValue(d.m_nID, 0);
    for (int id : kSupervisorWorkforceDefaults)
        SetValue(id, 1);
}

void CWorkforceRights::FillFullRights()
{
    for (const TRightDefinition& d : kWorkforceDefs)
        SetValue(d.m_nID, 1);
}

CString CWorkforceRights::FormatMessageW(const CString& separator) const
{
    CString text;
    for (int id = 1001; id <= 1033; ++id) {
        if (id != 1001)
            text += separator;
        CString value;
        value.Format(L"%d", GetValue(id));
        text += value;
    }
    return text;
}

BOOL CWorkforceRights::ParseMessage(const CString& text, const CString& separator)
{
    CStringArray fields;
    CUtils::SplitString(text, separator, fields, FALSE);
    for (int id = 1001; id <= 1033; ++id) {
        if (!m_rights.GetItemByID(id))
            continue;
        const int index = id - 1001;
        if (index >= fields.GetSize())
            return FALSE;
        SetValue(id, std::wcstol(fields[index].GetString(), nullptr, 10) != 0 ? 1 : 0);
    }
    return TRUE;
}

// ---- CSupervisorRights ------------------------------------------------------

CSupervisorRights::CSupervisorRights(int id, const CString& name) : CWorkforceRights(NoRights{}, id, name)
{
    AddWorkforceRights();
    for (const TRightDefinition& d : kSupervisorDefs)
        AddRight(d.m_nID, 0, d.m_bVisible);
}

CSupervisorRights::CSupervisorRights(const CSupervisorRights& other) : CReferenceCount(), CWorkforceRights(other) {}

CSupervisorRights::CSupervisorRights(CSupervisorRights&& other) noexcept
    : CReferenceCount(), CWorkforceRights(std::move(other))
{
}

CSupervisorRights::~CSupervisorRights() = default;

void CSupervisorRights::SetValue(int id, int value, bool applyDependencies)
{
    if (id == 50)
        SetCanViewScreen(static_cast<canViewScreen>(value), applyDependencies);
    else if (id >= 1 && id <= 55 && id != 51)
        SetSwitch(id, value != 0, applyDependencies);
    else
        CZunRights::SetValue(id, value);
}

void CSupervisorRights::SetCanViewScreen(canViewScreen value, bool applyDependencies)
{
    SetAndApply(50, static_cast<int>(value), applyDependencies);
}

void CSupervisorRights::SetAndApply(int id, int value, bool applyDependencies)
{
    CZunRights::SetValue(id, value);
    if (!applyDependencies)
        return;
    const TDependency* rule = FindDependency(id);
    if (value != 0) {
        if (id == 1)
            return;
        CZunRights::SetValue(1, 1);
        if (rule != nullptr)
            for (int other : rule->grantAdds)
                CZunRights::SetValue(other, 1);
        return;
    }
    if (id == 1) {
        // Denying "Is Supervisor" makes the class an agent-only class, keeping
        // its identity.
        const int classId = m_nID;
        const CString name = m_strName;
        CSupervisorRights agentOnly = ConstructDefAgentRights();
        CZunRights::operator=(std::move(agentOnly));
        m_nID = classId;
        m_strName = name;
        return;
    }
    if (rule != nullptr)
        for (int other : rule->denyRemoves)
            CZunRights::SetValue(other, 0);
}

void CSupervisorRights::GetGroupOrder(CStringArray& groups) const
{
    groups.RemoveAll();
    GetSRCGroupOrder(groups);
}

void CSupervisorRights::FillDefaultWorkforceRights()
{
    if (m_nID == 4)
        FillFullRights();
    else if (IsSupervisor())
        FillDefSupervisorRights();
    else
        FillDefAgentRights();
}

CSupervisorRights CSupervisorRights::ConstructBuiltin(int id, const wchar_t* name, std::initializer_list<int> granted)
{
    CSupervisorRights rights(id, CString(name));
    for (int right : granted)
        rights.CZunRights::SetValue(right, 1);
    rights.FillDefaultWorkforceRights();
    return rights;
}

CSupervisorRights CSupervisorRights::ConstructDefAgentRights()
{
    CSupervisorRights rights(0, CString(L"Agent Only"));
    rights.SetIsSupervisor(false, false);
    rights.FillDefaultWorkforceRights();
    return rights;
}

CSupervisorRights CSupervisorRights::ConstructDefRegularSupervisorRights()
{
    return ConstructBuiltin(2, L"Regular Supervisor",
                            {1, 12, 16, 17, 18, 19, 20, 23, 26, 27, 30, 31, 38, 39, 40, 43, 48, 49, 50});
}

CSupervisorRights CSupervisorRights::ConstructDefReportSupervisorRights()
{
    return ConstructBuiltin(3, L"Report Supervisor", {1, 12, 38, 39, 40, 41, 42, 43, 44});
}

CSupervisorRights CSupervisorRights::ConstructDefPowerSupervisorRights()
{
    CSupervisorRights rights(4, CString(L"Power Supervisor"));
    for (int right = 1; right <= 55; ++right)
        rights.CZunRights::SetValue(right, 1);
    rights.FillDefaultWorkforceRights();
    return rights;
}

// ---- CSupervisorRightsUI ----------------------------------------------------

CSupervisorRightsUI CSupervisorRightsUI::g_instance;
int CSupervisorRightsUI::m_bInit = 0;

const CRightsUI& CSupervisorRightsUI::GetInstance()
{
    if (!m_bInit) {
        g_instance.Init();
        m_bInit = 1;
    }
    return g_instance;
}

void CSupervisorRightsUI::Init()
{
    auto add = [this](const TRightDefinition& d) {
        TRightsDesc desc;
        desc.m_nID = d.m_nID;
        desc.m_strName = LoadSharedCoreString(d.m_nNameStringID, CString(d.m_szDefaultName));
        desc.m_strGroup = GetRightGroupName(d.m_nGroupStringID);
        desc.m_bVisible = d.m_bVisible;
        desc.m_strOptions = d.m_szOptions;
        AddDescriptions(desc);
    };
    for (const TRightDefinition& d : kSupervisorDefs)
        add(d);
    for (const TRightDefinition& d : kWorkforceDefs)
        add(d);
}
