#pragma once
// The definition of one agent as the centre database and the server know
// it (AGENT_SETTINGS), with its desktop-application settings
// (AGENT_APP_SETTINGS), the PBX/SIP data of its extension and its PIN.
// Plain values: copied, compared, merged from a multi-agent edit (fields
// holding the "undecided" marker are skipped) and sent to the server as one
// separator-joined text.
#include <vector>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/entities/passwordinstance.h"

class CQorDBConnection;

// Bits of a comparison: 1 the agent's own fields, 2 the application
// settings other than the ring file, 4 the ring file.
enum AG_SETTINGS_CHANGED : int {
    AG_SETTINGS_SAME = 0,
    AG_SETTINGS_AGENT = 1,
    AG_SETTINGS_APP = 2,
    AG_SETTINGS_RINGFILE = 4,
};

enum CALL_CATEGORY_FOR_SOFTPHONE : int {
    CALL_CATEGORY_NONE = 0,
    CALL_CATEGORY_INBOUND = 1,
    CALL_CATEGORY_PREDICTIVE = 2,
    CALL_CATEGORY_MANUAL = 3,
    CALL_CATEGORY_INTERFACE = 4,
};

enum RING_FILE_TYPE : int { RING_FILE_TYPE_NONE = -1 };

// Ring files larger than this are refused rather than sent in a message.
inline constexpr int QOR_MAX_RING_FILE_BYTES = 16 * 1024 * 1024;

// A ring file from the database as hexadecimal text with its type and
// description; 1 when read. A file above the bound is refused (0), the
// text output untouched.
int GetRingFileBuffer(const CString& connection, int ringFileID, CString& hex, RING_FILE_TYPE& type,
                      CString& description, int maxBytes = QOR_MAX_RING_FILE_BYTES);

struct T_PBX_Extension_Data
{
    CString PBX_Extension;
    CString SIP_Realm;
    CString SIP_HA1;
    int SIP_Auth = 0;

    bool operator==(const T_PBX_Extension_Data& o) const
    {
        return PBX_Extension == o.PBX_Extension && SIP_Realm == o.SIP_Realm && SIP_HA1 == o.SIP_HA1 &&
               SIP_Auth == o.SIP_Auth;
    }
    bool operator!=(const T_PBX_Extension_Data& o) const { return !(*this == o); }
};

// What the soft phone needs on its own.
struct AGENT_COMMON_APP_SETTINGS
{
    AGENT_COMMON_APP_SETTINGS() = default;
    AGENT_COMMON_APP_SETTINGS(const AGENT_COMMON_APP_SETTINGS&) = default;
    AGENT_COMMON_APP_SETTINGS& operator=(const AGENT_COMMON_APP_SETTINGS&) = default;
    virtual ~AGENT_COMMON_APP_SETTINGS() = default;

    int ShouldAutoAnswer(CALL_CATEGORY_FOR_SOFTPHONE category) const;
    // The start page compares ignoring case.
    bool operator==(const AGENT_COMMON_APP_SETTINGS& o) const;
    bool operator!=(const AGENT_COMMON_APP_SETTINGS& o) const { return !(*this == o); }
    // Takes each field where changed differs from base.
    AGENT_COMMON_APP_SETTINGS& CopyFrom(const AGENT_COMMON_APP_SETTINGS& changed, const AGENT_COMMON_APP_SETTINGS& base);
    AGENT_COMMON_APP_SETTINGS& CopyFrom(const AGENT_COMMON_APP_SETTINGS& from, int merge);

    // The seven fields of one agent (a missing row changes nothing and is
    // no failure); 0 without a connection or when the query fails.
    virtual int LoadFromDB(CQorDBConnection* db, int agentID, CString* error);

    int AutoCloseVoiceChannel = 1;
    CString WebServerURL;
    int RingTimeBeforeAutoAnswer = 0;
    int AAInbound = 0;
    int AAPredictive = 0;
    int AAManual = 0;
    int AAInterface = 0;
};

struct AGENT_APP_SETTINGS : AGENT_COMMON_APP_SETTINGS
{
    AGENT_APP_SETTINGS() = default;
    AGENT_APP_SETTINGS(const AGENT_APP_SETTINGS&) = default;
    AGENT_APP_SETTINGS& operator=(const AGENT_APP_SETTINGS&) = default;
    ~AGENT_APP_SETTINGS() override = default;

    bool operator==(const AGENT_APP_SETTINGS& o) const { return Compare(o) == 0; }
    bool operator!=(const AGENT_APP_SETTINGS& o) const { return Compare(o) != 0; }
    int Compare(const AGENT_APP_SETTINGS& o) const;
    AGENT_APP_SETTINGS& CopyFrom(const AGENT_APP_SETTINGS& changed, const AGENT_APP_SETTINGS& base);
    // merge non-zero: fields holding their marker (2, -3 for the ring file,
    // -1 for the reminder and dial-out times) keep this record's value.
    AGENT_APP_SETTINGS& CopyFrom(const AGENT_APP_SETTINGS& from, int merge);

    // The column list of every loader (with its trailing blank).
    static CString GetDBFields();
    // Every field with the ring file's join; "No AgentAppSettings data" when
    // the agent has no row.
    int LoadFromDB(CQorDBConnection* db, int agentID, CString* error) override;
    // The full UPDATE when the agent has a row, else the INSERT; the change
    // is recorded as the supervisor's action. 1 when written.
    virtual int SaveToDB(CQorDBConnection* db, int agentID, const CString& supervisor);
    static int IsInDB(CQorDBConnection* db, int agentID);
    // INSERT (update 0), full UPDATE (no previous) or only what differs
    // from previous (empty when nothing does).
    CString GetSQLWrite(const AGENT_APP_SETTINGS* previous, int update, int agentID) const;

    // The text form with the agent's identifier in front, and its reader
    // (0 and id -1 for a text that is not one).
    CString FormatMessageW(int id) const;
    int ParseMessage(const CString& text, int& id);

    int ShowTreeCC = 0;
    int ShowFullTreeCC = 0;
    int ShowValidCB = 0;
    int TimeWarning = 0;
    int AddNrToClipboard = 0;
    int ShowPopupPause = 0;
    int ClericalReminder = 20;
    int TimeForDialOut = 20;
    int RingFileID = -1;
};

struct AGENT_SETTINGS
{
    enum State : int { STATE_DELETED = 0, STATE_ACTIVE = 1 };

    AGENT_SETTINGS() = default;
    AGENT_SETTINGS(const AGENT_SETTINGS&) = default;
    AGENT_SETTINGS& operator=(const AGENT_SETTINGS&) = default;

    bool operator==(const AGENT_SETTINGS& o) const { return Compare(o) == 0; }
    bool operator!=(const AGENT_SETTINGS& o) const { return Compare(o) != 0; }
    // AG_SETTINGS_CHANGED bits; ID, ADUser, ADDomain and the rest of the
    // password state take no part.
    int Compare(const AGENT_SETTINGS& o) const;
    AGENT_SETTINGS& CopyFrom(const AGENT_SETTINGS& from, int merge);

    void SetName(const CString& name);
    bool IsDeleted() const { return AgentState == STATE_DELETED; }

    void SetPinClearText(const CString& pin, T_PBX_Extension_Data pbx);
    static CStringA HashPassword(const CString& text) { return CPasswordInstance::HashPassword(text); }
    static CString HashPasswordW(const CString& text);
    void SetPinHash(const CStringA& hash, const T_PBX_Extension_Data& pbx);
    void SetPinHashOnlyForEditor(const CStringA& hash) { PasswordInstance.SetNewHashedPasswordByAdmin(hash); }
    const CStringA& GetPinHash() const { return PasswordInstance.CurrentPasswordHash; }
    CString GetPinHashW() const { return PasswordInstance.GetCurrentPasswordHashW(); }
    CString GetPINJSONString() const { return PasswordInstance.ToJsonString(); }
    bool SetPINJSONString(const CString& text) { return PasswordInstance.FromJsonString(text); }
    const CPasswordInstance& GetPasswordInstance() const { return PasswordInstance; }
    void SetPasswordInstance(const CPasswordInstance& instance) { PasswordInstance = instance; }
    void ClearPasswordHistory() { PasswordInstance.ClearPasswordHistory(); }

    int HasNumber(const CString& number) const;
    CString GetPersonalNumbers() const;
    void SetPersonalNumbers(const CString& text);
    void GetPersonalNumbers(CStringArray& out) const;
    void SetPersonalNumbers(const CStringArray& numbers);
    int AddPersonalNumber(const CString& number);
    int RemovePersonalNumber(const CString& number);
    void EmptyPersonalNumbers() { PersonalNumbers.clear(); }

    // The 30-field text of message 194, with or without the identifier.
    CString FormatMessageW(int id) const;
    CString FormatMessageW() const;
    int ParseMessage(const CString& text, int& id);
    // 0 for a text of fewer than 24 fields (nothing changed), else 1.
    int ParseMessage(const CString& text);

    int ID = -1;
    CString Domain;
    State AgentState = STATE_ACTIVE;  // the record's State field
    int SupervisorID = -1;
    int Skill = 5;
    int AgentRightsID = 0;
    int SupervisorRightsID = 0;
    CString Details;
    CString Name;
    CString ADUser;
    CString ADDomain;
    std::vector<CString> PersonalNumbers;
    T_PBX_Extension_Data PBX;
    AGENT_APP_SETTINGS AppSettings;
    CPasswordInstance PasswordInstance;
};
