#pragma once
// The staffing project's per-service collections (one record per service
// group id) and how their records travel: a service data stream read into a
// collection, or written from it whole or for the changed records only, and
// the alignment of a collection with the configured services.
#include <map>
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "staffcalc/forecast/forecastfactors.h"
#include "staffcalc/staffing/servicedatastream.h"
#include "staffcalc/staffing/servicestaffreqdata.h"
#include "staffcalc/staffing/serviceworkloaddata.h"
#include "staffcalc/staffing/statisticsoutdata.h"
#include "wfmmodel/core/wfmcollections.h"
#include "wfmmodel/planning/wfmrequests.h"

class CArchive;
class CStaffingRuntimeInfo;
class CWfmCampaignsOutList;

namespace staffcalc {
// Logs a failed stream through the workforce log.
void LogStreamFailure(const wchar_t* function, const wchar_t* format, const CQorError& err);
}  // namespace staffcalc

template <class T, class Self>
class CStaffingDataServiceCollection : public CQorWorkforceDataCollectionBase<T, int, Self>
{
public:
    // Collections travel only through their streams.
    CQorError SerializeQor(CArchive&) override { return CQorErrorOKClass(); }

    // Records of the stream replace the services' records; a notice per
    // service read is appended. A failed stream leaves the collection as
    // it was.
    CQorError LoadData(CArchive& ar, const tag_WfmDataChanged& change, CArray<tag_WfmDataChanged>& changes)
    {
        if (!ar.IsLoading())
            return CQorError(static_cast<LONG>(E_INVALIDARG));
        std::map<int, boost::intrusive_ptr<T>> read;
        CQorError err = staffcalc::SerializeServiceMap(ar, read);
        if (err.IsFailed()) {
            staffcalc::LogStreamFailure(L"CStaffingDataServiceCollection::LoadData",
                                        L"FAILED to serialize service data on loading: %s", err);
            return err;
        }
        for (auto& [service, record] : read) {
            if (!record)
                continue;
            this->AddData(service, record);
            tag_WfmDataChanged notice = change;
            notice.m_params.m_dataID = service;
            changes.Add(notice);
        }
        return CQorErrorOKClass();
    }
    CQorError SaveAllData(CArchive& ar) { return SaveData(ar, FALSE); }
    // Nothing is written when no record changed.
    CQorError SaveChangedData(CArchive& ar) { return SaveData(ar, TRUE); }
    // Exactly one record per id of `services`; TRUE when anything changed.
    BOOL SetServiceIDs(const std::set<int>& services)
    {
        BOOL changed = FALSE;
        for (int i = this->GetItemCount() - 1; i >= 0; --i) {
            int key = 0;
            auto record = this->GetDataByIdx(i, &key);
            if (record && services.count(key))
                continue;
            this->m_entries.RemoveAt(i);
            changed = TRUE;
        }
        for (int id : services) {
            if (!this->GetData(id)) {
                this->AddData(id, this->ConstructNewData());
                changed = TRUE;
            }
        }
        return changed;
    }

protected:
    // Every record, in index order; empty slots are skipped.
    template <class Visit>
    void ForEachRecord(Visit visit)
    {
        for (int i = 0; i < this->GetItemCount(); ++i)
            if (auto record = this->GetDataByIdx(i, nullptr))
                visit(*record);
    }

    CQorError SaveData(CArchive& ar, BOOL changedOnly)
    {
        if (ar.IsLoading())
            return CQorError(static_cast<LONG>(E_INVALIDARG));
        std::map<int, boost::intrusive_ptr<T>> records;
        for (int i = this->GetItemCount() - 1; i >= 0; --i) {
            int key = 0;
            auto record = this->GetDataByIdx(i, &key);
            if (record && (!changedOnly || record->IsModified()))
                records[key] = record;
        }
        if (records.empty() && changedOnly)
            return CQorErrorOKClass();
        CQorError err = staffcalc::SerializeServiceMap(ar, records);
        if (err.IsFailed())
            staffcalc::LogStreamFailure(L"CStaffingDataServiceCollection::SaveData",
                                        L"FAILED to serialize service data on storing: %s", err);
        return err;
    }
};

class CStaffingDataForecastFactors : public CStaffingDataServiceCollection<CKwfmForecastFactors, CStaffingDataForecastFactors>
{
public:
    void RemoveUserMonthlyFactors()
    {
        ForEachRecord([](CKwfmForecastFactors& f) {
            if (auto monthly = f.GetMonthlyFactors())
                monthly->RemoveUserFactors();
        });
    }
};

// The bulk removals of the two requirement collections, from a point
// (year, month from 0, day from 0, interval) on, over every service.
template <class Record, class Self>
class CStaffingDataRequirementsBase : public CStaffingDataServiceCollection<Record, Self>
{
public:
    void RemoveUserStaffRequirements(int year, int month, int day, int interval)
    {
        this->ForEachRecord([&](Record& r) { r.RemoveUserStaffRequirements(year, month, day, interval); });
    }
    void RemovePredictions(int year, int month, int day, int interval)
    {
        this->ForEachRecord([&](Record& r) { r.RemovePredictions(year, month, day, interval); });
    }
};

class CStaffingDataRequirementsIn
    : public CStaffingDataRequirementsBase<CServiceStaffRequirementsInData, CStaffingDataRequirementsIn>
{
public:
    // Agents the inbound services require at the time: per service the
    // user's requirement, or the predicted one where the user set none;
    // only positive requirements add up.
    double GetReqStaffing(const CQorTime& t, const CStaffingRuntimeInfo& info) const;
};
class CStaffingDataRequirementsOut
    : public CStaffingDataRequirementsBase<CServiceStaffRequirementsOutData, CStaffingDataRequirementsOut>
{
};

// The workload of every service, with removals over all of them.
class CStaffingDataWorkload : public CStaffingDataServiceCollection<CServiceStaffWorkloadData, CStaffingDataWorkload>
{
public:
    void RemoveUserMonthlyWorkload(int year, int month, int actual)
    {
        ForEachRecord([&](CServiceStaffWorkloadData& r) { r.RemoveUserMonthlyWorkload(year, month, actual); });
    }
    void RemoveUserDailyWorkload(int year, int month, int day, int actual)
    {
        ForEachRecord([&](CServiceStaffWorkloadData& r) { r.RemoveUserDailyWorkload(year, month, day, actual); });
    }
    void RemoveUserDaytimeWorkload(int year, int month, int day, int interval, int actual)
    {
        ForEachRecord(
            [&](CServiceStaffWorkloadData& r) { r.RemoveUserDaytimeWorkload(year, month, day, interval, actual); });
    }
    void RemoveWorkloadMonthly(int year, int month)
    {
        ForEachRecord([&](CServiceStaffWorkloadData& r) { r.RemoveWorkloadMonthly(year, month); });
    }
    void RemoveWorkloadDaily(int year, int month, int day)
    {
        ForEachRecord([&](CServiceStaffWorkloadData& r) { r.RemoveWorkloadDaily(year, month, day); });
    }
    void RemoveWorkloadDaytime(int year, int month, int day, int interval)
    {
        ForEachRecord([&](CServiceStaffWorkloadData& r) { r.RemoveWorkloadDaytime(year, month, day, interval); });
    }
};

// The outbound campaign statistics of every service.
class CStaffingDataStatisticsOut
    : public CStaffingDataServiceCollection<CServiceStaffStatisticsOutData, CStaffingDataStatisticsOut>
{
public:
    // Every campaign's user ratios, over every service.
    void RemoveUserStatistics()
    {
        ForEachRecord([](CServiceStaffStatisticsOutData& r) { r.RemoveUserStatistics(); });
    }
    // Each service's statistics against its outbound campaigns; TRUE when
    // any changed. No list changes nothing.
    BOOL ValidateCampaigns(const boost::intrusive_ptr<CWfmCampaignsOutList>& campaigns);
};
