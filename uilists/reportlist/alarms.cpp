#include "uilists/reportlist/alarms.h"

#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvalueoperators.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "uilists/uilistsres.h"

namespace {

constexpr DWORD kSectionFlags = 0x3006;

}  // namespace

CRTParameterAlarmSection::CRTParameterAlarmSection(const CQorValueType& type, int id)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_ALARM_RULES, id, L"Alarm Rules", nullptr,
                      kSectionFlags)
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

CQorValueType CRTParameterAlarmSection::GetValueType() const
{
    DWORD id = 0;
    if (GetPropValue() == nullptr || !GetDWORDValue(id))
        return CQorValueType();
    return CQorValueType(static_cast<unsigned int>(id));
}

void CRTParameterAlarmSection::AppendAlarm(CQorValue* alarmValue, CQorValueTextDispProp* display, int op,
                                           const CString& caption, int locked)
{
    static const wchar_t* const kOperators[] = {L"Equal", L"Not Equal", L"Less", L"Less or Equal", L"Greater",
                                                L"Greater or Equal"};
    CArray<COptionPair> options;
    for (int i = 0; i < 6; ++i)
        options.Add(COptionPair(kOperators[i], i));
    auto* opList = new CQorValueOptionArray(options);
    opList->GetSelectedOption() = op;
    auto* rule = new CQorValueComposite();
    rule->AddValue(opList, L"Operator", nullptr);
    rule->AddValue(alarmValue, L"Alarm Value", nullptr);
    rule->AddValue(display ? display : new CQorValueTextDispProp(), L"Display", nullptr);
    auto* property = new CQorProperty(0, rule, caption.IsEmpty() ? L"Alarm Rule" : caption.GetString());
    if (locked)
        property->SetFlags(0x1);
    AddProperty(property, GetNrProperties());
}

BOOL CRTParameterAlarmSection::GetAlarmByIndex(int index, int& op, CQorValue*& alarmValue,
                                               CQorValueTextDispProp*& display) const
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
    return TRUE;
}

boost::intrusive_ptr<CQorValueTextDispProp> CRTParameterAlarmSection::GetDispProp(const CQorValue* current) const
{
    if (current == nullptr)
        return nullptr;
    for (int i = 0; i < GetNrProperties(); ++i) {
        int op = -1;
        CQorValue* alarm = nullptr;
        CQorValueTextDispProp* display = nullptr;
        if (!GetAlarmByIndex(i, op, alarm, display))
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
        if (match)
            return display;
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

boost::intrusive_ptr<CQorValueTextDispProp> CRTParameterAlarm::GetDispProp(const CQorValue* current,
                                                                          double key) const
{
    // A key's own list hides the default list completely.
    auto it = m_sections.find(key);
    if (it == m_sections.end())
        it = m_sections.find(RTMON_DEFAULT_ALARM_KEY);
    return (it != m_sections.end() && it->second) ? it->second->GetDispProp(current) : nullptr;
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
    alarm->SetAlarmAt(key, section);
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
