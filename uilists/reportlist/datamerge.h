#pragma once
// Combines pieces of report data into one bag before it goes to a report
// list: a plain merge unites the two trees; a smart merge only updates the
// sections the target already has, down to a given depth.
#include "corevalues/values/qorpropertybag.h"

class CReportListDataMerge
{
public:
    CReportListDataMerge(const CQorPropertyBagPtr& target, int smart, int bottomPlain)
        : m_target(target), m_nSmart(smart), m_nBottomPlain(bottomPlain)
    {
    }
    CReportListDataMerge(const CReportListDataMerge&) = default;
    CReportListDataMerge& operator=(const CReportListDataMerge&) = default;
    virtual ~CReportListDataMerge() = default;

    BOOL MergeData(const CQorPropertyBagPtr& source, int level);

protected:
    void SmartMergePropertyBags(CQorPropertyBag* target, const CQorPropertyBag* source, int level);
    static void PlainMerge(CQorPropertyBag* target, const CQorPropertyBag* source);
    static void AppendProperties(CQorPropertyBag* target, const CQorPropertyBag* source);

    CQorPropertyBagPtr m_target;
    int m_nSmart;
    int m_nBottomPlain;
};
