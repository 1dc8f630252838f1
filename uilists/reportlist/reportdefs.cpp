#include "uilists/reportlist/reportdefs.h"

#include "corevalues/values/qorpropertybag.h"

int IsReportAutoComputedLine(REPORTLIST_LINE_TYPE type)
{
    return (type >= REPORTLIST_LINE_MINIMUM && type <= REPORTLIST_LINE_AVERAGE) ? TRUE : FALSE;
}

CCustomReportTimelineData::CCustomReportTimelineData()
    : m_startTime(GetINVALID_TIME()), m_endTime(GetINVALID_TIME()), m_interval(1800)
{
}

CCustomReportTimelineData::CCustomReportTimelineData(const CQorTime& start, const CQorTime& end,
                                                     const CTimeSpan& interval)
    : m_startTime(start), m_endTime(end), m_interval(interval)
{
}

double RTMonGetDataSectionNbKey(const CQorProperty* property, REPORTLIST_LINE_TYPE type, CString* description)
{
    if (property == nullptr)
        return 0.0;
    double key = static_cast<double>(type);
    if (description != nullptr)
        description->Empty();
    double factor = 100.07;
    const CQorPropertyBag* section = property->GetParentSection();
    while (section != nullptr) {
        key += static_cast<double>(section->GetPropertyID()) * factor;
        factor += 1.73;
        const CQorPropertyBag* parent = section->GetParentSection();
        if (description != nullptr && parent != nullptr) {
            if (description->IsEmpty())
                *description = section->GetPropName();
            else
                *description = section->GetPropName() + L" - " + *description;
        }
        section = parent;
    }
    return key;
}

CString RTMonGetDataSectionDesc(const CQorProperty* property)
{
    CString text;
    for (const CQorProperty* p = property; p != nullptr && p->GetParentSection() != nullptr;
         p = p->GetParentSection()) {
        if (text.IsEmpty())
            text = p->GetPropName();
        else
            text = p->GetPropName() + L" - " + text;
    }
    return text;
}
