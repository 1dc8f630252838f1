#include "sharedcore/entities/agentsettings.h"

#include <cwchar>

#include "baselib/buffers/hextext.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/sysinfo/appversion.h"
#include "corevalues/services/zunlogger.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/business/supervisoractions.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/framework/zunconstants.h"

namespace {

// Leading digits as the C run time reads them; 0 when there are none.
int Lenient(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

CString Dec(int value)
{
    CString s;
    s.Format(L"%d", value);
    return s;
}

// Takes from's value unless it is the field's marker.
template <class V>
void TakeUnless(V& to, const V& from, const V& marker)
{
    if (!(from == marker))
        to = from;
}

bool SameNumbers(const std::vector<CString>& a, const std::vector<CString>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Compare(b[i].GetString()) != 0)
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- common part

int AGENT_COMMON_APP_SETTINGS::ShouldAutoAnswer(CALL_CATEGORY_FOR_SOFTPHONE category) const
{
    switch (category) {
    case CALL_CATEGORY_INBOUND: return AAInbound;
    case CALL_CATEGORY_PREDICTIVE: return AAPredictive;
    case CALL_CATEGORY_MANUAL: return AAManual;
    case CALL_CATEGORY_INTERFACE: return AAInterface;
    default: return 0;
    }
}

bool AGENT_COMMON_APP_SETTINGS::operator==(const AGENT_COMMON_APP_SETTINGS& o) const
{
    return this == &o ||
           (AutoCloseVoiceChannel == o.AutoCloseVoiceChannel && WebServerURL.CompareNoCase(o.WebServerURL) == 0 &&
            RingTimeBeforeAutoAnswer == o.RingTimeBeforeAutoAnswer && AAInbound == o.AAInbound &&
            AAPredictive == o.AAPredictive && AAManual == o.AAManual && AAInterface == o.AAInterface);
}

AGENT_COMMON_APP_SETTINGS& AGENT_COMMON_APP_SETTINGS::CopyFrom(const AGENT_COMMON_APP_SETTINGS& changed,
                                                               const AGENT_COMMON_APP_SETTINGS& base)
{
    if (&changed == this)
        return *this;
    auto take = [](auto& to, const auto& c, const auto& b) {
        if (!(c == b))
            to = c;
    };
    take(AutoCloseVoiceChannel, changed.AutoCloseVoiceChannel, base.AutoCloseVoiceChannel);
    if (changed.WebServerURL.Compare(base.WebServerURL.GetString()) != 0)
        WebServerURL = changed.WebServerURL;
    take(RingTimeBeforeAutoAnswer, changed.RingTimeBeforeAutoAnswer, base.RingTimeBeforeAutoAnswer);
    take(AAInbound, changed.AAInbound, base.AAInbound);
    take(AAPredictive, changed.AAPredictive, base.AAPredictive);
    take(AAManual, changed.AAManual, base.AAManual);
    take(AAInterface, changed.AAInterface, base.AAInterface);
    return *this;
}

AGENT_COMMON_APP_SETTINGS& AGENT_COMMON_APP_SETTINGS::CopyFrom(const AGENT_COMMON_APP_SETTINGS& from, int merge)
{
    if (&from == this)
        return *this;
    if (merge == 0) {
        *this = from;
        return *this;
    }
    TakeUnless(AutoCloseVoiceChannel, from.AutoCloseVoiceChannel, 2);
    TakeUnless(WebServerURL, from.WebServerURL, GROUP_INDETERMINATE_STRING);
    TakeUnless(RingTimeBeforeAutoAnswer, from.RingTimeBeforeAutoAnswer, -1);
    TakeUnless(AAInbound, from.AAInbound, 2);
    TakeUnless(AAPredictive, from.AAPredictive, 2);
    TakeUnless(AAManual, from.AAManual, 2);
    TakeUnless(AAInterface, from.AAInterface, 2);
    return *this;
}

// ---------------------------------------------------------------- application settings

int AGENT_APP_SETTINGS::Compare(const AGENT_APP_SETTINGS& o) const
{
    if (this == &o)
        return AG_SETTINGS_SAME;
    int result = AG_SETTINGS_SAME;
    if (!AGENT_COMMON_APP_SETTINGS::operator==(o) || ShowTreeCC != o.ShowTreeCC || ShowFullTreeCC != o.ShowFullTreeCC ||
        ShowValidCB != o.ShowValidCB || TimeWarning != o.TimeWarning || AddNrToClipboard != o.AddNrToClipboard ||
        ShowPopupPause != o.ShowPopupPause || ClericalReminder != o.ClericalReminder ||
        TimeForDialOut != o.TimeForDialOut)
        result |= AG_SETTINGS_APP;
    if (RingFileID != o.RingFileID)
        result |= AG_SETTINGS_RINGFILE;
    return result;
}

AGENT_APP_SETTINGS& AGENT_APP_SETTINGS::CopyFrom(const AGENT_APP_SETTINGS& changed, const AGENT_APP_SETTINGS& base)
{
    if (&changed == this)
        return *this;
    for (int AGENT_APP_SETTINGS::*f :
         {&AGENT_APP_SETTINGS::ShowTreeCC, &AGENT_APP_SETTINGS::ShowFullTreeCC, &AGENT_APP_SETTINGS::ShowValidCB,
          &AGENT_APP_SETTINGS::TimeWarning, &AGENT_APP_SETTINGS::AddNrToClipboard, &AGENT_APP_SETTINGS::ShowPopupPause,
          &AGENT_APP_SETTINGS::RingFileID, &AGENT_APP_SETTINGS::ClericalReminder, &AGENT_APP_SETTINGS::TimeForDialOut})
        if (changed.*f != base.*f)
            this->*f = changed.*f;
    AGENT_COMMON_APP_SETTINGS::CopyFrom(static_cast<const AGENT_COMMON_APP_SETTINGS&>(changed),
                                        static_cast<const AGENT_COMMON_APP_SETTINGS&>(base));
    return *this;
}

AGENT_APP_SETTINGS& AGENT_APP_SETTINGS::CopyFrom(const AGENT_APP_SETTINGS& from, int merge)
{
    if (&from == this)
        return *this;
    if (merge == 0) {
        *this = from;
        return *this;
    }
    TakeUnless(ShowTreeCC, from.ShowTreeCC, 2);
    TakeUnless(ShowFullTreeCC, from.ShowFullTreeCC, 2);
    TakeUnless(ShowValidCB, from.ShowValidCB, 2);
    TakeUnless(TimeWarning, from.TimeWarning, 2);
    TakeUnless(AddNrToClipboard, from.AddNrToClipboard, 2);
    TakeUnless(ShowPopupPause, from.ShowPopupPause, 2);
    TakeUnless(RingFileID, from.RingFileID, -3);
    TakeUnless(ClericalReminder, from.ClericalReminder, -1);
    TakeUnless(TimeForDialOut, from.TimeForDialOut, -1);
    AGENT_COMMON_APP_SETTINGS::CopyFrom(static_cast<const AGENT_COMMON_APP_SETTINGS&>(from), merge);
    return *this;
}

CString AGENT_APP_SETTINGS::GetDBFields()
{
    return L"ShowTreeCC, ShowFullTreeCC, ShowValidCB, TimeWarning, AddNrToClipboard, ShowPopupPause, "
           L"AgentAppSettings.RingFileID, ClericalReminder, AutoCloseVoiceChannel, TimeForDialOut, WebServerURL, "
           L"RingTimeBeforeAutoAnswer, RingFiles.Type, RingFileDescription, AAInbound, AAPredictive, AAManual, "
           L"AAInterface ";
}

CString AGENT_APP_SETTINGS::GetSQLWrite(const AGENT_APP_SETTINGS* previous, int update, int agentID) const
{
    const CString url = CUtils::encodeForDB_v2(WebServerURL);
    CString sql;
    if (update == 0) {
        sql.Format(L"INSERT INTO AgentAppSettings (AgentID, ShowTreeCC, ShowFullTreeCC, ShowValidCB, TimeWarning, "
                   L"AddNrToClipboard, ShowPopupPause, RingFileID, ClericalReminder, AutoCloseVoiceChannel, "
                   L"TimeForDialOut, WebServerURL, RingTimeBeforeAutoAnswer, AAInbound, AAPredictive, AAManual, "
                   L"AAInterface) VALUES (%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%d,%d,%d,%d,%d)",
                   agentID, ShowTreeCC, ShowFullTreeCC, ShowValidCB, TimeWarning, AddNrToClipboard, ShowPopupPause,
                   RingFileID, ClericalReminder, AutoCloseVoiceChannel, TimeForDialOut, url.GetString(),
                   RingTimeBeforeAutoAnswer, AAInbound, AAPredictive, AAManual, AAInterface);
        return sql;
    }
    if (previous == nullptr) {
        sql.Format(L"UPDATE AgentAppSettings SET ShowTreeCC=%d, ShowFullTreeCC=%d, ShowValidCB=%d, TimeWarning=%d, "
                   L"AddNrToClipboard=%d, ShowPopupPause=%d, RingFileID=%d, ClericalReminder=%d, "
                   L"AutoCloseVoiceChannel=%d, TimeForDialOut=%d, WebServerURL=%s, RingTimeBeforeAutoAnswer=%d, "
                   L"AAInbound=%d, AAPredictive=%d, AAManual=%d, AAInterface=%d WHERE AgentID = %d",
                   ShowTreeCC, ShowFullTreeCC, ShowValidCB, TimeWarning, AddNrToClipboard, ShowPopupPause, RingFileID,
                   ClericalReminder, AutoCloseVoiceChannel, TimeForDialOut, url.GetString(), RingTimeBeforeAutoAnswer,
                   AAInbound, AAPredictive, AAManual, AAInterface, agentID);
        return sql;
    }
    CString list;
    auto add = [&](const wchar_t* column, const CString& value) {
        if (!list.IsEmpty())
            list += L",";
        list += column;
        list += L"=";
        list += value;
    };
    auto addInt = [&](const wchar_t* column, int mine, int theirs) {
        if (mine != theirs)
            add(column, Dec(mine));
    };
    addInt(L"ShowTreeCC", ShowTreeCC, previous->ShowTreeCC);
    addInt(L"ShowFullTreeCC", ShowFullTreeCC, previous->ShowFullTreeCC);
    addInt(L"ShowValidCB", ShowValidCB, previous->ShowValidCB);
    addInt(L"TimeWarning", TimeWarning, previous->TimeWarning);
    addInt(L"AddNrToClipboard", AddNrToClipboard, previous->AddNrToClipboard);
    addInt(L"ShowPopupPause", ShowPopupPause, previous->ShowPopupPause);
    addInt(L"ClericalReminder", ClericalReminder, previous->ClericalReminder);
    addInt(L"TimeForDialOut", TimeForDialOut, previous->TimeForDialOut);
    addInt(L"RingFileID", RingFileID, previous->RingFileID);
    if (WebServerURL.Compare(previous->WebServerURL.GetString()) != 0)
        add(L"WebServerURL", url);
    addInt(L"AutoCloseVoiceChannel", AutoCloseVoiceChannel, previous->AutoCloseVoiceChannel);
    addInt(L"RingTimeBeforeAutoAnswer", RingTimeBeforeAutoAnswer, previous->RingTimeBeforeAutoAnswer);
    addInt(L"AAInbound", AAInbound, previous->AAInbound);
    addInt(L"AAPredictive", AAPredictive, previous->AAPredictive);
    addInt(L"AAManual", AAManual, previous->AAManual);
    addInt(L"AAInterface", AAInterface, previous->AAInterface);
    if (list.IsEmpty())
        return CString();
    sql.Format(L"UPDATE AgentAppSettings SET %s WHERE AgentID = %d", list.GetString(), agentID);
    return sql;
}

CString AGENT_APP_SETTINGS::FormatMessageW(int id) const
{
    const CString s1 = GetSeparator1W();
    CString fields;
    const CString parts[] = {Dec(AddNrToClipboard), Dec(ShowPopupPause), Dec(ShowTreeCC), Dec(ShowValidCB),
                             Dec(TimeWarning), L"0", Dec(ClericalReminder), Dec(RingFileID), L"0", L"",
                             Dec(AutoCloseVoiceChannel), Dec(ShowFullTreeCC), Dec(TimeForDialOut),
                             CUtils::ShellEncodeNETMSG(WebServerURL), Dec(RingTimeBeforeAutoAnswer), Dec(AAInbound),
                             Dec(AAPredictive), Dec(AAManual), Dec(AAInterface)};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (i != 0)
            fields += s1;
        fields += parts[i];
    }
    return Dec(id) + GetSeparator2W() + fields;
}

int AGENT_APP_SETTINGS::ParseMessage(const CString& text, int& id)
{
    id = -1;
    CStringArray halves;
    if (CUtils::SplitString(text, GetSeparator2W(), halves, TRUE) != 2)
        return 0;
    CStringArray p;
    const int n = CUtils::SplitString(halves[1], GetSeparator1W(), p, TRUE);
    if (n < 15)
        return 0;
    id = Lenient(halves[0]);
    AddNrToClipboard = Lenient(p[0]);
    ShowPopupPause = Lenient(p[1]);
    ShowTreeCC = Lenient(p[2]);
    ShowValidCB = Lenient(p[3]);
    TimeWarning = Lenient(p[4]);
    ClericalReminder = Lenient(p[6]);
    RingFileID = Lenient(p[7]);
    AutoCloseVoiceChannel = Lenient(p[10]);
    ShowFullTreeCC = Lenient(p[11]);
    TimeForDialOut = Lenient(p[12]);
    WebServerURL = CUtils::ShellDecodeNETMSG(p[13]);
    RingTimeBeforeAutoAnswer = Lenient(p[14]);
    if (n >= 19) {
        AAInbound = Lenient(p[15]);
        AAPredictive = Lenient(p[16]);
        AAManual = Lenient(p[17]);
        AAInterface = Lenient(p[18]);
    }
    return 1;
}

// ---------------------------------------------------------------- agent definition

int AGENT_SETTINGS::Compare(const AGENT_SETTINGS& o) const
{
    if (this == &o)
        return AG_SETTINGS_SAME;
    int result = AppSettings.Compare(o.AppSettings);
    if (AgentState != o.AgentState || GetPinHash() != o.GetPinHash() || SupervisorID != o.SupervisorID ||
        Skill != o.Skill || AgentRightsID != o.AgentRightsID || SupervisorRightsID != o.SupervisorRightsID ||
        Details.Compare(o.Details.GetString()) != 0 || Domain.Compare(o.Domain.GetString()) != 0 ||
        Name.Compare(o.Name.GetString()) != 0 || !SameNumbers(PersonalNumbers, o.PersonalNumbers) || PBX != o.PBX)
        result |= AG_SETTINGS_AGENT;
    return result;
}

AGENT_SETTINGS& AGENT_SETTINGS::CopyFrom(const AGENT_SETTINGS& from, int merge)
{
    if (&from == this)
        return *this;
    if (merge == 0) {
        *this = from;
        return *this;
    }
    if (from.AgentState != static_cast<State>(-1))
        AgentState = from.AgentState;
    if (from.GetPinHash() != GROUP_INDETERMINATE_STRING_A) {
        PasswordInstance.SetNewHashedPasswordByAdmin(from.GetPinHash());
        if (!from.PasswordInstance.IsDefault())
            PasswordInstance = from.PasswordInstance;
    }
    TakeUnless(SupervisorID, from.SupervisorID, -3);
    TakeUnless(Skill, from.Skill, -1);
    TakeUnless(AgentRightsID, from.AgentRightsID, -3);
    TakeUnless(SupervisorRightsID, from.SupervisorRightsID, -3);
    TakeUnless(Details, from.Details, GROUP_INDETERMINATE_STRING);
    TakeUnless(Domain, from.Domain, GROUP_INDETERMINATE_STRING);
    if (from.Name != GROUP_INDETERMINATE_STRING)
        SetName(from.Name);
    TakeUnless(PBX.SIP_Auth, from.PBX.SIP_Auth, 2);
    TakeUnless(PBX.SIP_HA1, from.PBX.SIP_HA1, GROUP_INDETERMINATE_STRING);
    TakeUnless(PBX.SIP_Realm, from.PBX.SIP_Realm, GROUP_INDETERMINATE_STRING);
    TakeUnless(PBX.PBX_Extension, from.PBX.PBX_Extension, GROUP_INDETERMINATE_STRING);
    AppSettings.CopyFrom(from.AppSettings, merge);
    PersonalNumbers = from.PersonalNumbers;
    return *this;
}

void AGENT_SETTINGS::SetName(const CString& name)
{
    Name = name;
    ADUser.Empty();
    ADDomain.Empty();
    CStringArray parts;
    if (CUtils::SplitString(name, ACTIVE_DIRECTORY_SEPARATOR, parts, FALSE) == 2) {
        ADUser = parts[0];
        ADDomain = parts[1];
    }
}

CString AGENT_SETTINGS::HashPasswordW(const CString& text)
{
    return CUtils::StringA2String(HashPassword(text), 0);
}

void AGENT_SETTINGS::SetPinClearText(const CString& pin, T_PBX_Extension_Data pbx)
{
    const CStringA name = CUtils::String2StringA(Name, 0);
    const CStringA pinA = CUtils::String2StringA(pin, 0);
    const CStringA realm = CUtils::String2StringA(pbx.SIP_Realm, 0);
    pbx.SIP_HA1 = CUtils::StringA2String(CUtils::SipEncodeHA1(name.GetString(), pinA.GetString(), realm.GetString()), 0);
    SetPinHash(HashPassword(pin), pbx);
}

void AGENT_SETTINGS::SetPinHash(const CStringA& hash, const T_PBX_Extension_Data& pbx)
{
    PasswordInstance.SetNewHashedPasswordByAdmin(hash);
    PBX = pbx;
}

int AGENT_SETTINGS::HasNumber(const CString& number) const
{
    if (number.IsEmpty())
        return 0;
    for (const CString& n : PersonalNumbers)
        if (n.CompareNoCase(number.GetString()) == 0)
            return 1;
    return 0;
}

CString AGENT_SETTINGS::GetPersonalNumbers() const
{
    CString text;
    for (const CString& n : PersonalNumbers) {
        text += n;
        text += L";";
    }
    return text;
}

void AGENT_SETTINGS::SetPersonalNumbers(const CString& text)
{
    PersonalNumbers.clear();
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L';', start);
        if (end < 0)
            end = text.GetLength();
        if (end > start)
            AddPersonalNumber(text.Mid(start, end - start));
        start = end + 1;
    }
}

void AGENT_SETTINGS::GetPersonalNumbers(CStringArray& out) const
{
    out.RemoveAll();
    for (const CString& n : PersonalNumbers)
        out.Add(n);
}

void AGENT_SETTINGS::SetPersonalNumbers(const CStringArray& numbers)
{
    PersonalNumbers.clear();
    for (INT_PTR i = 0; i < numbers.GetSize(); ++i)
        PersonalNumbers.push_back(numbers[i]);
}

int AGENT_SETTINGS::AddPersonalNumber(const CString& number)
{
    if (number.IsEmpty())
        return static_cast<int>(PersonalNumbers.size()) - 1;
    if (HasNumber(number))
        return -1;
    PersonalNumbers.push_back(number);
    return static_cast<int>(PersonalNumbers.size()) - 1;
}

int AGENT_SETTINGS::RemovePersonalNumber(const CString& number)
{
    if (number.IsEmpty())
        return 0;
    std::erase_if(PersonalNumbers, [&](const CString& n) { return n.CompareNoCase(number.GetString()) == 0; });
    return 0;
}

CString AGENT_SETTINGS::FormatMessageW(int id) const
{
    return Dec(id) + GetSeparator2W() + FormatMessageW();
}

CString AGENT_SETTINGS::FormatMessageW() const
{
    const AGENT_APP_SETTINGS& a = AppSettings;
    const CString parts[] = {Name, CUtils::StringA2String(GetPinHash(), 0), Domain, Dec(SupervisorID), Dec(Skill),
                             Dec(AgentRightsID), Dec(SupervisorRightsID), Dec(a.ShowTreeCC), Dec(a.ShowFullTreeCC),
                             Dec(a.ShowValidCB), Dec(a.TimeWarning), Dec(a.AddNrToClipboard), Dec(a.ShowPopupPause),
                             Dec(a.ClericalReminder), Dec(a.TimeForDialOut), Dec(a.RingTimeBeforeAutoAnswer),
                             Dec(a.AutoCloseVoiceChannel), Dec(a.AAInbound), Dec(a.AAPredictive), Dec(a.AAManual),
                             Dec(a.AAInterface), PBX.SIP_Realm, PBX.SIP_HA1, CUtils::ShellEncodeNETMSG(a.WebServerURL),
                             L"", Dec(a.RingFileID), L"-1", Details, AgentState == STATE_DELETED ? L"1" : L"0",
                             CUtils::ShellEncodeNETMSG(GetPINJSONString())};
    const CString s1 = GetSeparator1W();
    CString text;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (i != 0)
            text += s1;
        text += parts[i];
    }
    return text;
}

int AGENT_SETTINGS::ParseMessage(const CString& text, int& id)
{
    id = -1;
    CStringArray halves;
    if (CUtils::SplitString(text, GetSeparator2W(), halves, TRUE) != 2)
        return 0;
    id = Lenient(halves[0]);
    return ParseMessage(halves[1]);
}

int AGENT_SETTINGS::ParseMessage(const CString& text)
{
    CStringArray p;
    const int n = CUtils::SplitString(text, GetSeparator1W(), p, TRUE);
    // Fields up to 23 fill the record; a shorter text is refused whole.
    if (n < 24)
        return 0;
    AGENT_APP_SETTINGS& a = AppSettings;
    Name = p[0];
    const CStringA hash = CUtils::String2StringA(p[1], 0);
    Domain = p[2];
    SupervisorID = Lenient(p[3]);
    Skill = Lenient(p[4]);
    AgentRightsID = Lenient(p[5]);
    SupervisorRightsID = Lenient(p[6]);
    a.ShowTreeCC = Lenient(p[7]);
    a.ShowFullTreeCC = Lenient(p[8]);
    a.ShowValidCB = Lenient(p[9]);
    a.TimeWarning = Lenient(p[10]);
    a.AddNrToClipboard = Lenient(p[11]);
    a.ShowPopupPause = Lenient(p[12]);
    a.ClericalReminder = Lenient(p[13]);
    a.TimeForDialOut = Lenient(p[14]);
    a.RingTimeBeforeAutoAnswer = Lenient(p[15]);
    a.AutoCloseVoiceChannel = Lenient(p[16]);
    a.AAInbound = Lenient(p[17]);
    a.AAPredictive = Lenient(p[18]);
    a.AAManual = Lenient(p[19]);
    a.AAInterface = Lenient(p[20]);
    PBX.SIP_Realm = p[21];
    PBX.SIP_HA1 = p[22];
    a.WebServerURL = CUtils::ShellDecodeNETMSG(p[23]);
    if (n > 25)
        a.RingFileID = Lenient(p[25]);
    if (n > 27)
        Details = p[27];
    if (n > 28)
        AgentState = Lenient(p[28]) != 0 ? STATE_DELETED : STATE_ACTIVE;
    if (n > 29)
        PasswordInstance.FromJsonString(CUtils::ShellDecodeNETMSG(p[29]));
    else
        SetPinHashOnlyForEditor(hash);
    return 1;
}

// ---------------------------------------------------------------- ring files

int GetRingFileBuffer(const CString& connection, int ringFileID, CString& hex, RING_FILE_TYPE& type,
                      CString& description, int maxBytes)
{
    if (ringFileID < 0)
        return 0;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (db->Open(0, nullptr, connection, 8).IsFailed()) {
        db->Close();
        return 0;
    }
    CString sql;
    sql.Format(L"SELECT RingFileData,Type,RingFileDescription FROM RingFiles WHERE RingFileID = %d", ringFileID);
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
    int result = 0;
    if (read && read->Execute(nullptr, 0x7FFFFFFF, 0).IsSuccess() && !read->IsEndOfData()) {
        boost::intrusive_ptr<CSmartBuffer> data;
        int null = 0;
        int typeValue = -1;
        int typeNull = 0;
        CString text;
        int textNull = 0;
        if (read->GetFieldValue(0, data, null).IsSuccess() && read->GetFieldValueT(1, typeValue, typeNull, 0).IsSuccess() &&
            read->GetFieldValue(2, text, textNull).IsSuccess()) {
            type = static_cast<RING_FILE_TYPE>(typeNull ? -1 : typeValue);
            description = text;
            const int size = data ? data->GetUsedSize() : 0;
            if (size > maxBytes) {
                CString line;
                line.Format(L"Ring file %d refused: %d bytes, more than %d", ringFileID, size, maxBytes);
                CZunLogger::GetInstance().LogDirect(L"GetRingFileBuffer", 4, line);
            } else {
                CString out;
                if (Bin2String(size > 0 ? data->GetReadBuffer(0) : nullptr, size, out)) {
                    hex = out;
                    result = 1;
                }
            }
        }
    }
    if (read)
        read->Close();
    db->Close();
    return result;
}

// ---------------------------------------------------------------- application settings in the database

namespace {

// Runs a query; the read when it ran (closed by the caller), else null with
// the error text given.
boost::intrusive_ptr<CQorDBRead> RunQuery(CQorDBConnection* db, const CString& sql, CString* error)
{
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
    if (!read)
        return nullptr;
    const CQorError e = read->Execute(nullptr, 0x7FFFFFFF, 0);
    if (e.IsFailed()) {
        read->Close();
        if (error != nullptr)
            *error = e.GetDisplayName();
        return nullptr;
    }
    return read;
}

// Integer columns: NULL (or unreadable) leaves the field.
void ReadInts(CQorDBRead* read, std::initializer_list<std::pair<short, int*>> columns)
{
    for (const auto& [index, field] : columns) {
        int value = 0, null = 0;
        if (read->GetFieldValueT(index, value, null, 0).IsSuccess() && !null)
            *field = value;
    }
}

void ReadText(CQorDBRead* read, short index, CString& field)
{
    CString text;
    int null = 0;
    if (read->GetFieldValue(index, text, null).IsSuccess() && !null)
        field = text;
}

}  // namespace

int AGENT_COMMON_APP_SETTINGS::LoadFromDB(CQorDBConnection* db, int agentID, CString* error)
{
    if (db == nullptr)
        return 0;
    CString sql;
    sql.Format(L"SELECT AutoCloseVoiceChannel, WebServerURL, RingTimeBeforeAutoAnswer, AAInbound, AAPredictive, "
               L"AAManual, AAInterface FROM AgentAppSettings WHERE AgentID = %d",
               agentID);
    boost::intrusive_ptr<CQorDBRead> read = RunQuery(db, sql, error);
    if (!read)
        return 0;
    if (!read->IsEndOfData()) {
        ReadInts(read.get(), {{0, &AutoCloseVoiceChannel}});
        ReadText(read.get(), 1, WebServerURL);
        ReadInts(read.get(), {{2, &RingTimeBeforeAutoAnswer}, {3, &AAInbound}, {4, &AAPredictive}, {5, &AAManual},
                              {6, &AAInterface}});
    }
    read->Close();
    return 1;
}

int AGENT_APP_SETTINGS::LoadFromDB(CQorDBConnection* db, int agentID, CString* error)
{
    if (db == nullptr)
        return 0;
    CString sql;
    sql.Format(L"SELECT %s FROM AgentAppSettings LEFT JOIN RingFiles on AgentAppSettings.RingFileID = "
               L"RingFiles.RingFileID WHERE AgentID = %d",
               GetDBFields().GetString(), agentID);
    boost::intrusive_ptr<CQorDBRead> read = RunQuery(db, sql, error);
    if (!read)
        return 0;
    if (read->IsEndOfData()) {
        read->Close();
        if (error != nullptr)
            *error = L"No AgentAppSettings data";
        return 0;
    }
    ReadInts(read.get(), {{0, &ShowTreeCC}, {1, &ShowFullTreeCC}, {2, &ShowValidCB}, {3, &TimeWarning},
                          {4, &AddNrToClipboard}, {5, &ShowPopupPause}, {6, &RingFileID}, {7, &ClericalReminder},
                          {8, &AutoCloseVoiceChannel}, {9, &TimeForDialOut}});
    ReadText(read.get(), 10, WebServerURL);
    ReadInts(read.get(), {{11, &RingTimeBeforeAutoAnswer}, {14, &AAInbound}, {15, &AAPredictive}, {16, &AAManual},
                          {17, &AAInterface}});
    read->Close();
    return 1;
}

int AGENT_APP_SETTINGS::IsInDB(CQorDBConnection* db, int agentID)
{
    if (db == nullptr)
        return 0;
    CString sql;
    sql.Format(L"SELECT COUNT(*) FROM AgentAppSettings WHERE AgentID = %d", agentID);
    boost::intrusive_ptr<CQorDBRead> read = RunQuery(db, sql, nullptr);
    if (!read)
        return 0;
    int count = 0, null = 0;
    const bool ok = !read->IsEndOfData() && read->GetFieldValueT(0, count, null, 0).IsSuccess() && !null;
    read->Close();
    return ok && count > 0 ? 1 : 0;
}

int AGENT_APP_SETTINGS::SaveToDB(CQorDBConnection* db, int agentID, const CString& supervisor)
{
    if (db == nullptr)
        return 0;
    const int exists = IsInDB(db, agentID);
    const CString sql = GetSQLWrite(nullptr, exists, agentID);
    CQorDBManager::GetInstance().LogDirect(L"Write SQL", L"AGENT_APP_SETTINGS::SaveToDB", 16, sql);
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(sql, CString(), 0);
    if (!write)
        return 0;
    const CQorError e = write->Execute(nullptr, 0x7FFFFFFF, 0);
    write->Close();
    if (e.IsFailed()) {
        CString line;
        line.Format(L"CQorDBConnection::Write FAILED: %s\n", e.GetDisplayName().GetString());
        CZunLogger::GetInstance().LogDirect(L"Write", L"AGENT_APP_SETTINGS::SaveToDB", 4, line);
        return 0;
    }
    CSupervisorActions::GetInstance().AddSupervisorAction(db, supervisor, exists ? 1 : 0, L"AgentAppSettings", sql,
                                                          nullptr);
    return 1;
}
