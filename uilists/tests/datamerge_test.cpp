// Pieces of report data merged into one bag, plainly or keeping the
// target's structure.
#include <gtest/gtest.h>

#include "corevalues/values/qorvaluesimple.h"
#include "uilists/reportlist/datamerge.h"
#include "uilists/reportlist/reportdefs.h"

namespace {

CQorPropertyBag* Section(CQorPropertyBag* parent, int id)
{
    auto* s = new CQorPropertyBag(id, L"s");
    parent->AddSubSection(s, parent->GetNrSubsections());
    return s;
}

void Value(CQorPropertyBag* bag, int id, int value)
{
    bag->AddProperty(new CQorProperty(id, new CQorValueSimple(value), L"v"), bag->GetNrProperties());
}

TEST(ReportDataMergeTest, PlainMergeAddsMarkedCopiesAndAppendsValues)
{
    CQorPropertyBagPtr target(new CQorPropertyBag(0, L"t")), source(new CQorPropertyBag(0, L"s"));
    Section(target.get(), 3);
    Value(Section(source.get(), 3), 1, 10);
    Value(Section(source.get(), 7), 1, 20);
    CReportListDataMerge merge(target, 0, 0);
    EXPECT_FALSE(merge.MergeData(nullptr, 1));
    ASSERT_TRUE(merge.MergeData(source, 1));
    ASSERT_EQ(target->GetNrSubsections(), 2);
    EXPECT_FALSE(target->FindSubSection(3)->IsFlagSet(REPORTLIST_FLAG_MERGE_ADDED));
    EXPECT_TRUE(target->FindSubSection(7)->IsFlagSet(REPORTLIST_FLAG_MERGE_ADDED));
    EXPECT_EQ(target->FindSubSection(3)->GetNrProperties(), 1);
    merge.MergeData(source, 1);
    EXPECT_EQ(target->FindSubSection(3)->GetNrProperties(), 2) << "values are appended, never matched";
    EXPECT_NE(target->FindSubSection(7)->GetParentSection(), source.get());
}

TEST(ReportDataMergeTest, SmartMergeKeepsTheTargetsSections)
{
    for (const int bottomPlain : {1, 0}) {
        CQorPropertyBagPtr target(new CQorPropertyBag(0, L"t")), source(new CQorPropertyBag(0, L"s"));
        Section(Section(target.get(), 1), 11);
        CQorPropertyBag* s1 = Section(source.get(), 1);
        Section(s1, 11);
        Value(Section(s1, 12), 0, 5);
        Section(source.get(), 2);
        CReportListDataMerge merge(target, 1, bottomPlain);
        ASSERT_TRUE(merge.MergeData(source, 2));
        EXPECT_EQ(target->GetNrSubsections(), 1) << "sections the target lacks are ignored";
        // Below level 1 the plain merge adds missing children only with the
        // bottom-plain flag.
        EXPECT_EQ(target->FindSubSection(1)->GetNrSubsections(), bottomPlain ? 2 : 1);
    }
    // A marked section is always merged plainly.
    CQorPropertyBagPtr target(new CQorPropertyBag(0, L"t")), source(new CQorPropertyBag(0, L"s"));
    CQorPropertyBag* marked = Section(target.get(), 1);
    Section(marked, 11);
    marked->SetFlags(REPORTLIST_FLAG_CHECKED);
    Section(Section(source.get(), 1), 12);
    CReportListDataMerge(target, 1, 0).MergeData(source, 3);
    EXPECT_EQ(marked->GetNrSubsections(), 2);
}

}  // namespace
