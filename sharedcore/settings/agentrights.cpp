#include "sharedcore/settings/agentrights.h"

#include <cstdlib>
#include <iterator>

#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunenums.h"

namespace {

enum : UINT {
    AGROUP_GENERAL = 18277,
    AGROUP_VIEW = 18278,
    AGROUP_INDIVIDUAL = 18279,
    AGROUP_BROADCAST = 18280,
};

const TAgentRightDefinition kAgentDefs[] = {
    {1, L"Agents Status", AGROUP_VIEW, true, 18169, L"", 0},
    {2, L"Phone Book", AGROUP_VIEW, true, 18170, L"", 0},
    {3, L"Chat", AGROUP_VIEW, true, 18171, L"", 0},
    {4, L"Add Callbacks", AGROUP_VIEW, true, 18172, L"", 0},
    {5, L"Auto Calls", AGROUP_VIEW, true, 18173, L"", 0},
    {6, L"Panic", AGROUP_VIEW, true, 18174, L"", 0},
    {7, L"Send Email", AGROUP_VIEW, true, 18175, L"", 0},
    {8, L"Night Messages", AGROUP_VIEW, true, 18176, L"", 0},
    {9, L"Other Queues", AGROUP_VIEW, true, 18177, L"", 0},
    {10, L"Do not call again", AGROUP_VIEW, true, 18178, L"", 0},
    {11, L"Reports", AGROUP_VIEW, true, 18179, L"", 0},
    {12, L"Record Conversation", AGROUP_GENERAL, true, 18180, L"", 0},
    {13, L"Everybody", AGROUP_INDIVIDUAL, true, 18181, L"", 0},
    {14, L"Own Supervisor", AGROUP_INDIVIDUAL, true, 18182, L"", 0},
    {15, L"All Supervisors", AGROUP_INDIVIDUAL, true, 18183, L"", 0},
    {16, L"Agents from Bound Queues", AGROUP_INDIVIDUAL, true, 18184, L"", 0},
    {17, L"Agents from Own Domain", AGROUP_INDIVIDUAL, true, 18185, L"", 0},
    {18, L"All Users", AGROUP_BROADCAST, true, 18186, L"", 0},
    {19, L"All Users from Bound Queues", AGROUP_BROADCAST, true, 18187, L"", 0},
    {20, L"All Users from Any Queue", AGROUP_BROADCAST, true, 18188, L"", 0},
    {21, L"All Users from Own Domain", AGROUP_BROADCAST, true, 18189, L"", 0},
    {22, L"All Users from Any Domain", AGROUP_BROADCAST, true, 18190, L"", 0},
    {23, L"Fax Messages", AGROUP_VIEW, true, 18191, L"", 0},
    {24, L"Manage Automatic Answer", AGROUP_GENERAL, true, 18192, L"", 0},
    {25, L"Delete Night Messages", AGROUP_GENERAL, true, 18193, L"", 0},
    {26, L"Edit Application Settings", AGROUP_GENERAL, true, 18194, L"", 0},
    {27, L"Hide Dial Number", AGROUP_GENERAL, true, 18195, L"", 0},
    {28, L"Edit Phonebook", AGROUP_GENERAL, true, 18196, L"", 0},
    {29, L"Callbacks", AGROUP_VIEW, true, 18197, L"", 0},
    {30, L"Manage Auto Calls", AGROUP_GENERAL, true, 18198, L"", 0},
    {31, L"Recording Notifications", AGROUP_VIEW, true, 18289, L"", 0},
    {32, L"Queues", AGROUP_VIEW, true, 18381, L"", 1},
    {33, L"PasswordPolicy Class", AGROUP_GENERAL, true, 18438, L"", 0},
};
static_assert(std::size(kAgentDefs) == 33);

const CQorStringTableRegistrar s_agentRightStrings(SHAREDCORE_MODULE_NAME, 1033,
                                                   {
                                                       {18186, L"Everybody"},
                                                       {18438, L"Password Policy"},
                                                       {AGROUP_GENERAL, L"General"},
                                                       {AGROUP_VIEW, L"View"},
                                                       {AGROUP_INDIVIDUAL, L"Allow Individual Chat with"},
                                                       {AGROUP_BROADCAST, L"Allow Broadcast Chat with"},
                                                   });

CString AgentGroupName(UINT id)
{
    switch (id) {
    case AGROUP_VIEW:
        return LoadSharedCoreString(id, CString(L"View"));
    case AGROUP_INDIVIDUAL:
        return LoadSharedCoreString(id, CString(L"Allow Individual Chat with"));
    case AGROUP_BROADCAST:
        return LoadSharedCoreString(id, CString(L"Allow Broadcast Chat with"));
    default:
        return LoadSharedCoreString(AGROUP_GENERAL, CString(L"General"));
    }
}

// The rights word: bit -> right, and whether a set bit means "denied".
struct TWordBit {
    DWORD mask;
    int right;
    bool denied;
};
constexpr TWordBit kRightsWord[] = {
    {0x2, 12, false},        {0x4, 25, false},        {0x8, 24, false},       {0x100, 14, true},
    {0x200, 15, true},       {0x400, 16, true},       {0x800, 17, true},      {0x1000, 13, true},
    {0x10000, 19, true},     {0x20000, 20, true},     {0x40000, 21, true},    {0x80000, 22, true},
    {0x100000, 18, true},    {0x200000, 26, false},   {0x400000, 27, false},  {0x800000, 28, false},
    {0x1000000, 30, false},
};
// A set bit denies the view.
constexpr TWordBit kViewWord[] = {
    {0x1, 1, true},    {0x2, 2, true},    {0x4, 3, true},     {0x8, 4, true},     {0x10, 5, true},
    {0x20, 6, true},   {0x40, 7, true},   {0x80, 8, true},    {0x100, 9, true},   {0x200, 10, true},
    {0x400, 11, true}, {0x800, 23, true}, {0x1000, 29, true}, {0x4000, 31, true}, {0x8000, 32, true},
};

template <std::size_t N>
DWORD PackWord(const CZunRights& rights, const TWordBit (&bits)[N])
{
    DWORD word = 0;
    for (const TWordBit& b : bits)
        if ((rights.GetValue(b.right) != 0) != b.denied)
            word |= b.mask;
    return word;
}

template <std::size_t N>
void UnpackWord(CZunRights& rights, DWORD word, const TWordBit (&bits)[N])
{
    for (const TWordBit& b : bits)
        rights.SetValue(b.right, ((word & b.mask) != 0) != b.denied ? 1 : 0);
}

}  // namespace

const TAgentRightDefinition* GetAgentRightDefs(int& count)
{
    count = static_cast<int>(std::size(kAgentDefs));
    return kAgentDefs;
}

bool CAgentCustomToolDescArray::operator==(const CAgentCustomToolDescArray& other) const
{
    if (this == &other)
        return true;
    if (GetSize() != other.GetSize())
        return false;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < other.GetSize() && !found; ++j)
            found = GetAt(i) == other.GetAt(j);
        if (!found)
            return false;
    }
    return true;
}

// ---- CZunAgentRights --------------------------------------------------------

CZunAgentRights::CZunAgentRights(int id, const CString& name) : CZunRights(id, name)
{
    for (const TAgentRightDefinition& d : kAgentDefs)
        AddRight(d.m_nID, d.m_nDefault, d.m_bVisible);
}

CZunAgentRights::~CZunAgentRights() = default;

void CZunAgentRights::GetGroupOrder(CStringArray& groups) const
{
    groups.RemoveAll();
    for (UINT id : {AGROUP_GENERAL, AGROUP_INDIVIDUAL, AGROUP_BROADCAST, AGROUP_VIEW})
        groups.Add(AgentGroupName(id));
}

DWORD CZunAgentRights::GetRights() const
{
    return PackWord(*this, kRightsWord);
}

void CZunAgentRights::SetRights(DWORD word)
{
    // Bit 0 marks the older short form, which stands for a fixed set of
    // further bits.
    if ((word & 0x1) != 0)
        word = (word & ~DWORD(0x1)) | DWORD(0xFFEBFF00);
    UnpackWord(*this, word, kRightsWord);
}

DWORD CZunAgentRights::GetViewRights() const
{
    return PackWord(*this, kViewWord);
}

void CZunAgentRights::SetViewRights(DWORD word)
{
    UnpackWord(*this, word, kViewWord);
}

// ---- CZunAgentRightsEx ------------------------------------------------------

CZunAgentRightsEx* CZunAgentRightsEx::m_pInstance = nullptr;
CCriticalSection CZunAgentRightsEx::m_csInstance;

CZunAgentRightsEx& CZunAgentRightsEx::GetInstance()
{
    CZunAgentRightsEx* instance = m_pInstance;
    if (instance == nullptr) {
        CSingleLock lock(&m_csInstance, TRUE);
        if (m_pInstance == nullptr) {
            auto* created = new CZunAgentRightsEx();
            created->IncRefCount();
            m_pInstance = created;
            std::atexit(&CZunAgentRightsEx::DestroySingleton);
        }
        instance = m_pInstance;
    }
    return *instance;
}

BOOL CZunAgentRightsEx::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? TRUE : FALSE;
}

void CZunAgentRightsEx::DestroySingleton()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance != nullptr) {
        m_pInstance->DecRefCount();
        m_pInstance = nullptr;
    }
}

// ---- CAgentRights -----------------------------------------------------------

CAgentRights::CAgentRights(int id) : CZunAgentRights(id, CString()) {}

CAgentRights::~CAgentRights() = default;

bool CAgentRights::operator==(const CAgentRights& other) const
{
    return this == &other || (m_customTools == other.m_customTools && CZunRights::operator==(other));
}

void CAgentRights::SetCustomTools(const CAgentCustomToolDescArray& tools)
{
    if (&tools != &m_customTools)
        m_customTools = tools;
}

CAgentRights CAgentRights::ConstructDefAgentRights()
{
    CAgentRights rights(0);
    rights.SetName(CString(L"Default"));
    for (int id = 1; id <= 33; ++id)
        rights.SetValue(id, 1);
    for (int id : {12, 25, 27, 28})
        rights.SetValue(id, 0);
    return rights;
}

// ---- CAgentRightsUI ---------------------------------------------------------

CAgentRightsUI CAgentRightsUI::g_instance;
int CAgentRightsUI::m_bInit = 0;

const CRightsUI& CAgentRightsUI::GetInstance()
{
    if (!m_bInit) {
        g_instance.Init();
        m_bInit = 1;
    }
    return g_instance;
}

void CAgentRightsUI::Init()
{
    auto* app = dynamic_cast<CAppDBSettings*>(AfxGetApp());
    for (const TAgentRightDefinition& d : kAgentDefs) {
        TRightsDesc desc;
        desc.m_nID = d.m_nID;
        desc.m_strName = LoadSharedCoreString(d.m_nTextID, CString(d.m_szStoredName));
        desc.m_strGroup = AgentGroupName(d.m_nGroupStringID);
        desc.m_bVisible = d.m_bVisible;
        desc.m_strOptions = d.m_szOptions;
        if (app != nullptr)
            app->GetAgentRightOptions(d.m_nID, desc.m_strOptions);
        AddDescriptions(desc);
    }
}

void CAgentRightsUI::Update()
{
    auto* app = dynamic_cast<CAppDBSettings*>(AfxGetApp());
    if (app == nullptr)
        return;
    for (auto& [id, desc] : g_instance.m_descs)
        app->GetAgentRightOptions(id, desc.m_strOptions);
}

// ---- chat targets -----------------------------------------------------------

int CanChatWithTarget(int target, const boost::intrusive_ptr<CZunRights>& rights)
{
    if (!rights)
        return FALSE;
    int ids[3] = {};
    int count = 0;
    if (!GetChatTargetRights(target, ids, count))
        return FALSE;
    for (int i = 0; i < count; ++i)
        if (rights->GetValue(ids[i]) != 0)
            return TRUE;
    return FALSE;
}
