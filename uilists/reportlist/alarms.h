#pragma once
// Alarm rules that recolour the cells of a report list when a parameter's
// value satisfies a condition: a rule list per parameter and data section,
// with a default list for sections that have none of their own.
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluefile.h"
#include "uilists/reportlist/keyedcontainers.h"
#include "uiparts/propedit/uivaluetypes.h"

inline constexpr int QOR_PROPERTY_TYPE_ALARM_RULES = 1001;
inline constexpr double RTMON_DEFAULT_ALARM_KEY = 0.71513;
// A sound kept inside the saved settings (by file name and checksum).
inline constexpr QOR_FILE_LOCATION QOR_FILE_LOCATION_EMBEDDED = static_cast<QOR_FILE_LOCATION>(1);

enum ID_ALARM_OPERATION_TYPE : int {
    ALARM_OP_EQUAL = 0,
    ALARM_OP_NOT_EQUAL = 1,
    ALARM_OP_LESS = 2,
    ALARM_OP_LESS_OR_EQUAL = 3,
    ALARM_OP_GREATER = 4,
    ALARM_OP_GREATER_OR_EQUAL = 5,
};

class CRTParameterAlarmSection : public CQorPropertyBag
{
public:
    CRTParameterAlarmSection(const CQorValueType& type, int id);
    CRTParameterAlarmSection(const CRTParameterAlarmSection& other);
    ~CRTParameterAlarmSection() override;

    static boost::intrusive_ptr<CQorProperty> ConstructRTParameterAlarmSection();
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;
    // A copy under `parent`; null when the copy is not an alarm section.
    boost::intrusive_ptr<CRTParameterAlarmSection> CloneCRTParameterAlarmSection(CQorPropertyBag* parent) const;
    // The bag editor's commands: "Append New Alarm Rule" (1), unless the
    // section is locked (flag 0x1).
    int GetInterfaceCommands(CArray<COptionPair>& commands) override;
    int ExecuteInterfaceCommand(DWORD command) override;

    CQorValueType GetValueType() const;
    // Converts every rule's alarm value to the new type (the old one when
    // the new is null); 0 and nothing changed when the values cannot be cast.
    int SetAlarmType(const CQorValueType& newType, const CQorValueType& oldType);
    void AppendAlarm(CQorValue* alarmValue, CQorValueTextDispProp* display, int op, const CString& caption,
                     int locked);
    void AppendAlarm(CQorValue* alarmValue, CQorValueTextDispProp* display, int op, const CQorFileLocation& sound,
                     const CString& caption, int locked);
    // The display value of the first rule that matches, or null; with
    // `sound`, that rule's sound too.
    boost::intrusive_ptr<CQorValueTextDispProp> GetDispProp(const CQorValue* current,
                                                           CQorFileLocation* sound = nullptr) const;
    // The rule's sound value (owned by the rule); a sound kept as text is
    // turned into a location value first.
    CQorValueFileLocation* GetSoundValue(int index);
    void GetAlarmFilesUnique(CArray<CQorFileLocation>& out) const;

protected:
    BOOL GetAlarmByIndex(int index, int& op, CQorValue*& alarmValue, CQorValueTextDispProp*& display,
                         CQorFileLocation* sound = nullptr) const;
};

using CRTParameterAlarmSectionPtr = boost::intrusive_ptr<CRTParameterAlarmSection>;

class CRTParameterAlarm : public virtual CReferenceCount
{
public:
    CRTParameterAlarm() = default;
    CRTParameterAlarm(const CRTParameterAlarm& other);
    CRTParameterAlarm& operator=(const CRTParameterAlarm& other);
    ~CRTParameterAlarm() override;

    CRTParameterAlarmSectionPtr GetAlarmAt(double key) const;
    void SetAlarmAt(double key, const CRTParameterAlarmSectionPtr& section);
    // The rules for every section that has none of its own.
    CRTParameterAlarmSectionPtr GetDefaultAlarmInfo() const;
    void SetDefaultAlarm(const CRTParameterAlarmSectionPtr& section);
    boost::intrusive_ptr<CQorValueTextDispProp> GetDispProp(const CQorValue* current, double key,
                                                           CQorFileLocation* sound = nullptr) const;
    int IsEmpty() const;
    void SetAlarmType(const CQorValueType& newType, const CQorValueType& oldType);
    void GetAlarmFilesUnique(CArray<CQorFileLocation>& out) const;
    void SaveAlarmInfo(CQorPropertyBag* bag, std::vector<CQorValueFileLocation*>& sounds) const;
    void LoadAlarmInfo(const CQorPropertyBag* bag);

private:
    std::map<double, CRTParameterAlarmSectionPtr> m_sections;
};

// Every sound file its rules use is registered once with the process-wide
// sound store while the container holds the rules; copies register their own.
class CRTParameterAlarmsContainer : public CStringKeyContainer<CRTParameterAlarm>
{
public:
    CRTParameterAlarmsContainer() = default;
    CRTParameterAlarmsContainer(const CRTParameterAlarmsContainer& other);
    ~CRTParameterAlarmsContainer() override;

    void GetAlarmFilesUnique(CArray<CQorFileLocation>& out) const;
    void SetAlarmType(const CQorValueType& newType, const CQorValueType& oldType);
    void SetParamAlarmType(const CString& name, const CQorValueType& newType, const CQorValueType& oldType);
    // Rules into `rules` (a bag per parameter) and, when given, each sound
    // file's bytes once into `soundFiles`.
    void SaveAlarmsInfo(CQorPropertyBag* rules, CQorPropertyBag* soundFiles) const;
    void LoadAlarmsInfo(const CQorPropertyBag* rules);
    // After LoadAlarmsInfo: registers the loaded rules' sounds, gives them the
    // stored bytes, then lets go of the sounds of the rules it replaced.
    void LoadAlarmFiles(const CQorPropertyBag* soundFiles);
    int GetRegistrationCount() const { return static_cast<int>(m_registered.size()); }

    boost::intrusive_ptr<CQorValueTextDispProp> GetDispProp(const CQorValue* current, const CString& name,
                                                           double key) const;
    void SetParameterAlarm(const CString& name, double key, const CRTParameterAlarmSectionPtr& section);
    void SetDefaultParameterAlarm(const CString& name, const CRTParameterAlarmSectionPtr& section);
    // The parameter's rules for one section key, or its default rules; null
    // when it has none.
    CRTParameterAlarmSectionPtr GetParameterAlarm(const CString& name, double key) const;
    CRTParameterAlarmSectionPtr GetDefaultParameterAlarm(const CString& name) const;
    // Drops the alarms without rules and those of parameters `valid` does
    // not name (the keys of the map).
    void ValidateAlarms(const CMapStringToString& valid) { ValidateContainer(valid); }
    int IsDataEmpty(boost::intrusive_ptr<CRTParameterAlarm> alarm) const override;

private:
    void Register(const CQorFileLocation& location);
    void Release(const CQorFileLocation& location);
    void ReleaseAll(std::vector<CQorFileLocation>& list);

    // One entry per registration this container holds.
    std::vector<CQorFileLocation> m_registered;
    // Registrations of rules replaced by a load, released once the loaded
    // rules' own are taken (so a file both use keeps its bytes).
    std::vector<CQorFileLocation> m_pendingRelease;
};

using CRTParameterAlarmsContainerPtr = boost::intrusive_ptr<CRTParameterAlarmsContainer>;
