#include "uilists/reportlist/datamerge.h"

#include "uilists/reportlist/reportdefs.h"

BOOL CReportListDataMerge::MergeData(const CQorPropertyBagPtr& source, int level)
{
    if (!m_target || !source)
        return FALSE;
    if (m_nSmart)
        SmartMergePropertyBags(m_target.get(), source.get(), level);
    else
        PlainMerge(m_target.get(), source.get());
    return TRUE;
}

void CReportListDataMerge::AppendProperties(CQorPropertyBag* target, const CQorPropertyBag* source)
{
    for (int i = 0; i < source->GetNrProperties(); ++i) {
        boost::intrusive_ptr<CQorProperty> copy = source->GetPropertyByIdx(i)->CloneProperty(nullptr);
        target->AddProperty(copy.get(), target->GetNrProperties());
    }
}

void CReportListDataMerge::PlainMerge(CQorPropertyBag* target, const CQorPropertyBag* source)
{
    if (target == nullptr || source == nullptr)
        return;
    for (int i = 0; i < source->GetNrSubsections(); ++i) {
        const CQorPropertyBag* s = source->GetSubsectionByIdx(i);
        if (CQorPropertyBag* t = target->FindSubSection(s->GetPropertyID())) {
            PlainMerge(t, s);
            continue;
        }
        CQorPropertyBagPtr copy = s->ClonePropertyBag(nullptr);
        copy->SetFlags(REPORTLIST_FLAG_MERGE_ADDED);
        target->AddSubSection(copy.get(), target->GetNrSubsections());
    }
    AppendProperties(target, source);
}

void CReportListDataMerge::SmartMergePropertyBags(CQorPropertyBag* target, const CQorPropertyBag* source, int level)
{
    if (target == nullptr || source == nullptr)
        return;
    const int n = target->GetNrSubsections();
    if (((n == 0 || level == 1) && m_nBottomPlain) || target->IsFlagSet(REPORTLIST_FLAG_CHECKED)) {
        PlainMerge(target, source);
        return;
    }
    for (int i = 0; i < n; ++i) {
        CQorPropertyBag* t = target->GetSubsectionByIdx(i);
        if (const CQorPropertyBag* s = source->FindSubSection(t->GetPropertyID()))
            SmartMergePropertyBags(t, s, level - 1);
    }
    AppendProperties(target, source);
}
