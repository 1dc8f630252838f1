#include "uilists/reportlist/alarms.h"

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/smartbuffervalue.h"
#include "corevalues/values/qorvalueoperators.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "uilists/reportlist/baghelpers.h"
#include "uilists/reportlist/reportdefs.h"
#include "uilists/reportlist/rtparamdesc.h"
#include "uilists/uilistsres.h"

namespace {

constexpr DWORD kSectionFlags = 0x3006;
const wchar_t* const kWaveFilter = L"Wave files (*.wav)|*.wav||";

void AddUnique(CArray<CQorFileLocation>& out, const CQorFileLocation& location)
{
    if (!location.IsEmpty() && !QorFindFileLocation(out, location))
        out.Add(location);
}

}  // namespace

CRTParameterAlarmSection::CRTParameterAlarmSection(const CQorValueType& type, int id)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_ALARM_RULES, id, L"Alarm Rules",
                      QorListString(QOR_IDS_ALARM_RULES_DESC), kSectionFlags)
{
    SetPropValue(new CQorValueSimple(static_cast<unsigned int>(type.GetId())));
}

CRTParameterAlarmSection::CRTParameterAlarmSection(const CRTParameterAlarmSection& other)
    : CReferenceCount(),
      CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_ALARM_RULES, other.GetPropertyID(), L"Alarm Rules",
                      nullptr, other.GetFlags())
{
    SetPropValue(other.GetPropValueCopy());
    CopyPropAndSectionsFrom(&other);
}

CRTParameterAlarmSection::~CRTParameterAlarmSection() = default;

boost::intrusive_ptr<CQorProperty> CRTParameterAlarmSection::ConstructRTParameterAlarmSection()
{
    return new CRTParameterAlarmSection(CQorValueType(), -1);
}

boost::intrusive_ptr<CQorProperty> CRTParameterAlarmSection::CloneProperty(CQorPropertyBag* parent) const
{
    auto* copy = new CRTParameterAlarmSection(*this);
    copy->SetParentSection(parent);
    return copy;
}

CRTParameterAlarmSectionPtr CRTParameterAlarmSection::CloneCRTParameterAlarmSection(CQorPropertyBag* parent) const
{
    const boost::intrusive_ptr<CQorProperty> clone = CloneProperty(parent);
    return dynamic_cast<CRTParameterAlarmSection*>(clone.get());
}

CQorValueType CRTParameterAlarmSection::GetValueType() const
{
    DWORD id = 0;
    if (GetPropValue() == nullptr || !GetDWORDValue(id))
        return CQorValueType();
    return CQorValueType(static_cast<unsigned int>(id));
}

int CRTParameterAlarmSection::SetAlarmType(const CQorValueType& newType, const CQorValueType& oldType)
{
    const CQorValueType target = newType != CQorValueType() ? newType : oldType;
    const CQorValueType current = GetValueType();
    if (current != CQorValueType()) {
        boost::intrusive_ptr<CQorValue> probe = CQorValueConstructor::GetInstance().ConstructValue(current);
        if (!probe || !probe->SupportCastOperator(target))
            return 0;
    }
    SetPropValue(new CQorValueSimple(static_cast<unsigned int>(target.GetId())));
    boost::intrusive_ptr<CQorValue> scratch = CQorValueConstructor::GetInstance().ConstructValue(target);
    boost::intrusive_ptr<CQorValue> between;
    if (oldType != CQorValueType() && oldType != target && oldType != current)
        between = CQorValueConstructor::GetInstance().ConstructValue(oldType);
    for (int i = 0; i < GetNrProperties() && scratch; ++i) {
        int op = 0;
        CQorValue* value = nullptr;
        CQorValueTextDispProp* display = nullptr;
        if (!GetAlarmByIndex(i, op, value, display))
            continue;
        const CQorValue* source = value;
        if (between) {
            between->SetValue(*value);
            source = between.get();
        }
        scratch->SetValue(*source);
        value->SetValueConvert(*scratch);
    }
    return 1;
}

void CRTParameterAlarmSection::AppendAlarm(CQorValue* alarmValue, CQorValueTextDispProp* display, int op,
                                           const CString& caption, int locked)
{
    AppendAlarm(alarmValue, display, op, CQorFileLocation(), caption, locked);
}

void CRTParameterAlarmSection::AppendAlarm(CQorValue* alarmValue, CQorValueTextDispProp* display, int op,
                                           const CQorFileLocation& sound, const CString& caption, int locked)
{
    // Both may be fresh objects of the caller's: held here so that one not
    // kept is released.
    boost::intrusive_ptr<CQorValue> value(alarmValue);
    boost::intrusive_ptr<CQorValueTextDispProp> shown(display);
    static const wchar_t* const kOperators[] = {L"Equal", L"Not Equal", L"Less", L"Less or Equal", L"Greater",
                                                L"Greater or Equal"};
    CArray<COptionPair> options;
    for (int i = 0; i < 6; ++i)
        options.Add(COptionPair(kOperators[i], i));
    auto* opList = new CQorValueOptionArray(options);
    opList->GetSelectedOption() = op;
    const CQorValueType type = GetValueType();
    if (!value || (type != CQorValueType() && value->GetFullType() != type))
        value = CQorValueConstructor::GetInstance().ConstructValue(type);
    auto* rule = new CQorValueComposite();
    rule->AddValue(opList, L"Operator", nullptr);
    rule->AddValue(value.get(), L"Alarm Value", nullptr);
    rule->AddValue(shown ? static_cast<CQorValue*>(shown->Clone()) : new CQorValueTextDispProp(RGB(255, 255, 255), 0),
                   L"Display", nullptr);
    rule->AddValue(new CQorValueFileLocation(sound, kWaveFilter, 1), L"Sound File", nullptr);
    const CString name = caption.IsEmpty() ? QorListString(QOR_IDS_ALARM_RULE) : caption;
    auto* property = new CQorProperty(0, rule, name, QorListString(QOR_IDS_ALARM_RULE_DESC));
    if (locked)
        property->SetFlags(0x1);
    AddProperty(property, GetNrProperties());
}

int CRTParameterAlarmSection::GetInterfaceCommands(CArray<COptionPair>& commands)
{
    if (GetFlags() & 0x1)
        return 0;
    commands.Add(COptionPair(QorListString(QOR_IDS_APPEND_ALARM_RULE), 1));
    return 1;
}

int CRTParameterAlarmSection::ExecuteInterfaceCommand(DWORD command)
{
    if (command != 1)
        return 0;
    AppendAlarm(nullptr, nullptr, ALARM_OP_EQUAL, CString(), 0);
    // The bag editor shows the section open after its refresh.
    SetFlags(REPORTLIST_FLAG_EXPANDED);
    return 1;
}

BOOL CRTParameterAlarmSection::GetAlarmByIndex(int index, int& op, CQorValue*& alarmValue,
                                               CQorValueTextDispProp*& display, CQorFileLocation* sound) const
{
    const CQorProperty* p = GetPropertyByIdx(index);
    const auto* rule = p ? dynamic_cast<const CQorValueComposite*>(p->GetPropValue()) : nullptr;
    if (rule == nullptr)
        return FALSE;
    auto* ops = dynamic_cast<CQorValueOptionArray*>(rule->GetValue(0).get());
    alarmValue = rule->GetValue(1).get();
    display = dynamic_cast<CQorValueTextDispProp*>(rule->GetValue(2).get());
    if (ops == nullptr || alarmValue == nullptr || display == nullptr)
        return FALSE;
    op = ops->GetSelectOptionValue();
    if (sound != nullptr && rule->GetNrValues() >= 4) {
        if (CQorValue* v = rule->GetValue(3).get()) {
            if (const auto* file = dynamic_cast<const CQorValueFileLocation*>(v))
                *sound = file->GetLocation();
            else
                sound->SetLocation(v->GetStringValue());
        }
    }
    return TRUE;
}

CQorValueFileLocation* CRTParameterAlarmSection::GetSoundValue(int index)
{
    CQorProperty* p = GetPropertyByIdx(index);
    auto* rule = p ? dynamic_cast<CQorValueComposite*>(p->GetPropValue()) : nullptr;
    if (rule == nullptr || rule->GetNrValues() <= 3)
        return nullptr;
    CQorValue* v = rule->GetValue(3).get();
    if (v == nullptr)
        return nullptr;
    if (auto* file = dynamic_cast<CQorValueFileLocation*>(v))
        return file;
    // An older rule kept its sound as a path text.
    CQorFileLocation location;
    location.SetLocation(v->GetStringValue());
    auto* file = new CQorValueFileLocation(location, kWaveFilter, 1);
    rule->SetValue(3, file);
    return file;
}

void CRTParameterAlarmSection::GetAlarmFilesUnique(CArray<CQorFileLocation>& out) const
{
    for (int i = 0; i < GetNrProperties(); ++i) {
        int op = 0;
        CQorValue* alarm = nullptr;
        CQorValueTextDispProp* display = nullptr;
        CQorFileLocation sound;
        if (GetAlarmByIndex(i, op, alarm, display, &sound))
            AddUnique(out, sound);
    }
}

boost::intrusive_ptr<CQorValueTextDispProp> CRTParameterAlarmSection::GetDispProp(const CQorValue* current,
                                                                                 CQorFileLocation* sound) const
{
    if (current == nullptr)
        return nullptr;
    for (int i = 0; i < GetNrProperties(); ++i) {
        int op = -1;
        CQorValue* alarm = nullptr;
        CQorValueTextDispProp* display = nullptr;
        CQorFileLocation location;
        if (!GetAlarmByIndex(i, op, alarm, display, &location))
            continue;
        // The alarm value is the left operand, with the mirrored operator.
        int match = 0;
        switch (op) {
        case ALARM_OP_EQUAL: match = *alarm == *current; break;
        case ALARM_OP_NOT_EQUAL: match = *alarm != *current; break;
        case ALARM_OP_LESS: match = *alarm > *current; break;
        case ALARM_OP_LESS_OR_EQUAL: match = *alarm >= *current; break;
        case ALARM_OP_GREATER: match = *alarm < *current; break;
        case ALARM_OP_GREATER_OR_EQUAL: match = *alarm <= *current; break;
        default: break;
        }
        if (match) {
            if (sound != nullptr)
                *sound = location;
            return display;
        }
    }
    return nullptr;
}

CRTParameterAlarm::CRTParameterAlarm(const CRTParameterAlarm& other) : CReferenceCount()
{
    *this = other;
}

CRTParameterAlarm& CRTParameterAlarm::operator=(const CRTParameterAlarm& other)
{
    if (this == &other)
        return *this;
    m_sections.clear();
    for (const auto& [key, section] : other.m_sections)
        if (section)
            m_sections[key] = new CRTParameterAlarmSection(*section);
    return *this;
}

CRTParameterAlarm::~CRTParameterAlarm() = default;

CRTParameterAlarmSectionPtr CRTParameterAlarm::GetAlarmAt(double key) const
{
    auto it = m_sections.find(key);
    return it != m_sections.end() ? it->second : nullptr;
}

void CRTParameterAlarm::SetAlarmAt(double key, const CRTParameterAlarmSectionPtr& section)
{
    if (section)
        m_sections[key] = section;
    else
        m_sections.erase(key);
}

boost::intrusive_ptr<CQorValueTextDispProp> CRTParameterAlarm::GetDispProp(const CQorValue* current, double key,
                                                                          CQorFileLocation* sound) const
{
    // A key's own list hides the default list completely.
    auto it = m_sections.find(key);
    if (it == m_sections.end())
        it = m_sections.find(RTMON_DEFAULT_ALARM_KEY);
    return (it != m_sections.end() && it->second) ? it->second->GetDispProp(current, sound) : nullptr;
}

void CRTParameterAlarm::SetAlarmType(const CQorValueType& newType, const CQorValueType& oldType)
{
    for (auto& entry : m_sections)
        if (entry.second)
            entry.second->SetAlarmType(newType, oldType);
}

void CRTParameterAlarm::GetAlarmFilesUnique(CArray<CQorFileLocation>& out) const
{
    for (const auto& entry : m_sections)
        if (entry.second)
            entry.second->GetAlarmFilesUnique(out);
}

void CRTParameterAlarm::SaveAlarmInfo(CQorPropertyBag* bag, std::vector<CQorValueFileLocation*>& sounds) const
{
    for (const auto& [key, section] : m_sections) {
        if (!section)
            continue;
        CQorPropertyBag* keyBag = QorAppendSection(bag, -1, L"Alarm Key", new CQorValueSimple(key));
        CQorPropertyBagPtr clone = section->ClonePropertyBag(nullptr);
        if (auto* rules = dynamic_cast<CRTParameterAlarmSection*>(clone.get()))
            for (int i = 0; i < rules->GetNrProperties(); ++i)
                if (CQorValueFileLocation* sound = rules->GetSoundValue(i); sound && !sound->GetLocation().IsEmpty())
                    sounds.push_back(sound);
        keyBag->AddSubSection(clone.get(), 0);
    }
}

void CRTParameterAlarm::LoadAlarmInfo(const CQorPropertyBag* bag)
{
    m_sections.clear();
    for (int i = 0; bag != nullptr && i < bag->GetNrSubsections(); ++i) {
        const CQorPropertyBag* keyBag = bag->GetSubsectionByIdx(i);
        double key = 0;
        if (!keyBag->GetDoubleValue(key) || keyBag->GetNrSubsections() == 0)
            continue;
        const CQorPropertyBag* rules = keyBag->GetSubsectionByIdx(0);
        if (rules->GetPropType() != QOR_PROPERTY_TYPE_ALARM_RULES)
            continue;
        CQorPropertyBagPtr clone = rules->ClonePropertyBag(nullptr);
        auto* section = dynamic_cast<CRTParameterAlarmSection*>(clone.get());
        if (section == nullptr)
            continue;
        // Section keys are sums over the sections' ids, so two sections can
        // meet on one key; the saved form keeps the formula, the log tells.
        if (m_sections.count(key) != 0) {
            CString text;
            text.Format(L"Alarm rules of section key %.4f of \"%s\" appear twice; the later ones are kept", key,
                        bag->GetPropName().GetString());
            GetUIListsLog().LogDirect(L"Alarms", L"LoadAlarmInfo", LOG_LEVEL_WARNING, text);
        }
        m_sections[key] = section;
    }
}

int CRTParameterAlarm::IsEmpty() const
{
    for (const auto& entry : m_sections)
        if (entry.second && (entry.second->GetNrSubsections() > 0 || entry.second->GetNrProperties() > 0))
            return FALSE;
    return TRUE;
}

boost::intrusive_ptr<CQorValueTextDispProp> CRTParameterAlarmsContainer::GetDispProp(const CQorValue* current,
                                                                                    const CString& name,
                                                                                    double key) const
{
    boost::intrusive_ptr<CRTParameterAlarm> alarm = GetElementAt(name);
    return alarm ? alarm->GetDispProp(current, key) : nullptr;
}

void CRTParameterAlarmsContainer::SetParameterAlarm(const CString& name, double key,
                                                    const CRTParameterAlarmSectionPtr& section)
{
    CSingleLock lock(&m_cs, TRUE);
    boost::intrusive_ptr<CRTParameterAlarm> alarm = GetElementAt(name);
    if (!alarm) {
        alarm = new CRTParameterAlarm();
        SetElementAt(name, alarm);
    }
    const CRTParameterAlarmSectionPtr previous = alarm->GetAlarmAt(key);
    alarm->SetAlarmAt(key, section);
    // The new list's files first, so a file both use stays loaded.
    CArray<CQorFileLocation> added, dropped;
    if (section)
        section->GetAlarmFilesUnique(added);
    if (previous)
        previous->GetAlarmFilesUnique(dropped);
    for (INT_PTR i = 0; i < added.GetSize(); ++i)
        Register(added[i]);
    for (INT_PTR i = 0; i < dropped.GetSize(); ++i)
        Release(dropped[i]);
}

CRTParameterAlarmsContainer::CRTParameterAlarmsContainer(const CRTParameterAlarmsContainer& other)
    : CReferenceCount(), CStringKeyContainer()
{
    Copy(other);
    CArray<CQorFileLocation> files;
    GetAlarmFilesUnique(files);
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        Register(files[i]);
}

CRTParameterAlarmsContainer::~CRTParameterAlarmsContainer()
{
    ReleaseAll(m_registered);
    ReleaseAll(m_pendingRelease);
}

void CRTParameterAlarmsContainer::Register(const CQorFileLocation& location)
{
    if (location.IsEmpty())
        return;
    CRTSoundAlarmContainer::GetInstance()->AddFileLocation(location);
    m_registered.push_back(location);
}

void CRTParameterAlarmsContainer::Release(const CQorFileLocation& location)
{
    for (auto it = m_registered.begin(); it != m_registered.end(); ++it) {
        if (*it == location) {
            m_registered.erase(it);
            if (CRTSoundAlarmContainer::IsCreated())
                CRTSoundAlarmContainer::GetInstance()->RemoveFileLocation(location);
            return;
        }
    }
}

void CRTParameterAlarmsContainer::ReleaseAll(std::vector<CQorFileLocation>& list)
{
    if (CRTSoundAlarmContainer::IsCreated())
        for (const CQorFileLocation& location : list)
            CRTSoundAlarmContainer::GetInstance()->RemoveFileLocation(location);
    list.clear();
}

void CRTParameterAlarmsContainer::SetAlarmType(const CQorValueType& newType, const CQorValueType& oldType)
{
    CSingleLock lock(&m_cs, TRUE);
    POSITION pos = m_map.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        boost::intrusive_ptr<CRTParameterAlarm> alarm;
        m_map.GetNextAssoc(pos, name, alarm);
        if (alarm)
            alarm->SetAlarmType(newType, oldType);
    }
}

void CRTParameterAlarmsContainer::SetParamAlarmType(const CString& name, const CQorValueType& newType,
                                                    const CQorValueType& oldType)
{
    if (boost::intrusive_ptr<CRTParameterAlarm> alarm = GetElementAt(name))
        alarm->SetAlarmType(newType, oldType);
}

void CRTParameterAlarmsContainer::GetAlarmFilesUnique(CArray<CQorFileLocation>& out) const
{
    CSingleLock lock(&m_cs, TRUE);
    POSITION pos = m_map.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        boost::intrusive_ptr<CRTParameterAlarm> alarm;
        m_map.GetNextAssoc(pos, name, alarm);
        if (alarm)
            alarm->GetAlarmFilesUnique(out);
    }
}

void CRTParameterAlarmsContainer::SaveAlarmsInfo(CQorPropertyBag* rules, CQorPropertyBag* soundFiles) const
{
    if (rules == nullptr)
        return;
    CSingleLock lock(&m_cs, TRUE);
    std::vector<CQorValueFileLocation*> sounds;
    POSITION pos = m_map.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        boost::intrusive_ptr<CRTParameterAlarm> alarm;
        m_map.GetNextAssoc(pos, name, alarm);
        if (alarm)
            alarm->SaveAlarmInfo(QorAppendSection(rules, -1, name), sounds);
    }
    CArray<CQorFileLocation> handled;
    for (CQorValueFileLocation* sound : sounds) {
        const CQorFileLocation source = sound->GetLocation();
        if (source.IsEmpty())
            continue;
        CQorFileLocation stored = source;
        if (stored.GetKind() != QOR_FILE_LOCATION_EMBEDDED) {
            stored.m_location = QOR_FILE_LOCATION_EMBEDDED;
            stored.m_strPath = CUtils::GetFileName(source.GetPath());
        }
        if (soundFiles != nullptr && !QorFindFileLocation(handled, source)) {
            handled.Add(source);
            // Only a regular WAV file under the size cap is read (see the
            // sound store).
            if (boost::intrusive_ptr<CSmartBuffer> bytes = CRTSoundAlarmContainer::GetInstance()->GetFileBuffer(source)) {
                auto* entry = new CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_SECTION, -1, L"");
                entry->AddProperty(new CQorProperty(0, new CQorValueFileLocation(stored, L"All Files (*.*)|*.*||", 0),
                                                    L""),
                                   0);
                entry->AddProperty(new CQorProperty(0, new CSmartBufferValue(bytes), L""), 1);
                soundFiles->AddSubSection(entry, soundFiles->GetNrSubsections());
            }
        }
        sound->SetLocation(stored);
    }
}

void CRTParameterAlarmsContainer::LoadAlarmsInfo(const CQorPropertyBag* rules)
{
    if (rules == nullptr)
        return;
    CSingleLock lock(&m_cs, TRUE);
    // The replaced rules' files stay registered until the loaded rules hold
    // theirs (LoadAlarmFiles).
    m_pendingRelease.insert(m_pendingRelease.end(), m_registered.begin(), m_registered.end());
    m_registered.clear();
    m_map.RemoveAll();
    for (int i = 0; i < rules->GetNrSubsections(); ++i) {
        const CQorPropertyBag* section = rules->GetSubsectionByIdx(i);
        boost::intrusive_ptr<CRTParameterAlarm> alarm(new CRTParameterAlarm());
        alarm->LoadAlarmInfo(section);
        SetElementAt(section->GetPropName(), alarm);
    }
}

void CRTParameterAlarmsContainer::LoadAlarmFiles(const CQorPropertyBag* soundFiles)
{
    CSingleLock lock(&m_cs, TRUE);
    CArray<CQorFileLocation> files;
    GetAlarmFilesUnique(files);
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        Register(files[i]);
    for (int i = 0; soundFiles != nullptr && i < soundFiles->GetNrSubsections(); ++i) {
        const CQorPropertyBag* entry = soundFiles->GetSubsectionByIdx(i);
        if (entry->GetNrProperties() < 2)
            continue;
        const auto* location = dynamic_cast<const CQorValueFileLocation*>(entry->GetPropertyByIdx(0)->GetPropValue());
        const auto* bytes = dynamic_cast<const CSmartBufferValue*>(entry->GetPropertyByIdx(1)->GetPropValue());
        if (location == nullptr || bytes == nullptr || !bytes->GetSmartBuffer())
            continue;
        if (QorFindFileLocation(files, location->GetLocation()))
            CRTSoundAlarmContainer::GetInstance()->SetFileBuffer(location->GetLocation(), bytes->GetSmartBuffer());
    }
    ReleaseAll(m_pendingRelease);
}

CRTParameterAlarmSectionPtr CRTParameterAlarm::GetDefaultAlarmInfo() const
{
    return GetAlarmAt(RTMON_DEFAULT_ALARM_KEY);
}

void CRTParameterAlarm::SetDefaultAlarm(const CRTParameterAlarmSectionPtr& section)
{
    SetAlarmAt(RTMON_DEFAULT_ALARM_KEY, section);
}

CRTParameterAlarmSectionPtr CRTParameterAlarmsContainer::GetParameterAlarm(const CString& name, double key) const
{
    const boost::intrusive_ptr<CRTParameterAlarm> alarm = GetElementAt(name);
    return alarm ? alarm->GetAlarmAt(key) : nullptr;
}

CRTParameterAlarmSectionPtr CRTParameterAlarmsContainer::GetDefaultParameterAlarm(const CString& name) const
{
    return GetParameterAlarm(name, RTMON_DEFAULT_ALARM_KEY);
}

void CRTParameterAlarmsContainer::SetDefaultParameterAlarm(const CString& name,
                                                           const CRTParameterAlarmSectionPtr& section)
{
    if (!name.IsEmpty())
        SetParameterAlarm(name, RTMON_DEFAULT_ALARM_KEY, section);
}

int CRTParameterAlarmsContainer::IsDataEmpty(boost::intrusive_ptr<CRTParameterAlarm> alarm) const
{
    return (!alarm || alarm->IsEmpty()) ? TRUE : FALSE;
}
