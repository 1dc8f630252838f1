#pragma once
// The staffing project: the runtime information of a workforce project
// bound to its five per-service data collections. A copy shares the
// collections with its source; the runtime information is owned elsewhere
// and must outlive the project.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "staffcalc/staffing/staffingcollections.h"

class CServiceWorkforceData;
class CStaffingDataCollection;
class CStaffingProjectDesc;
class CStaffingRuntimeInfo;
class CWfmServiceGroupParamsList;

namespace staffcalc {
// The older per-service data a project file is being read into (one at a
// time per process); null outside a load.
void SetLoadingStaffingData(boost::intrusive_ptr<CStaffingDataCollection> data);
boost::intrusive_ptr<CStaffingDataCollection> GetLoadingStaffingData();
}  // namespace staffcalc

class CStaffingProject : public CReferenceCount, public CLogWriter
{
public:
    explicit CStaffingProject(const CStaffingRuntimeInfo& info);
    CStaffingProject(const CStaffingProject& o);
    CStaffingProject& operator=(const CStaffingProject&) = delete;
    ~CStaffingProject() override;

    static BYTE GetCurrentQorSerializeVersion() { return 2; }
    // The project file's body: the older per-service data, read into or
    // written from the collection being loaded (an error when there is
    // none). Versions 0 and 1 carry project parameters first, which are
    // read and dropped. The five collections are not part of it.
    virtual CQorError SerializeQor(CArchive& ar);

    const CStaffingRuntimeInfo& GetRuntimeInfo() const { return m_info; }

    // Null while the project has no data of that kind.
    boost::intrusive_ptr<CStaffingDataWorkload> GetStaffingDataWorkload() const { return m_workload; }
    boost::intrusive_ptr<CStaffingDataForecastFactors> GetStaffingDataForecastFactors() const { return m_factors; }
    boost::intrusive_ptr<CStaffingDataRequirementsIn> GetStaffingDataRequirementsIn() const { return m_reqIn; }
    boost::intrusive_ptr<CStaffingDataStatisticsOut> GetStaffingDataStatisticsOut() const { return m_statsOut; }
    boost::intrusive_ptr<CStaffingDataRequirementsOut> GetStaffingDataRequirementsOut() const { return m_reqOut; }

    void SetStaffingData(const boost::intrusive_ptr<CStaffingDataWorkload>& data) { m_workload = data; }
    void SetStaffingData(const boost::intrusive_ptr<CStaffingDataForecastFactors>& data) { m_factors = data; }
    void SetStaffingData(const boost::intrusive_ptr<CStaffingDataRequirementsIn>& data) { m_reqIn = data; }
    void SetStaffingData(const boost::intrusive_ptr<CStaffingDataStatisticsOut>& data) { m_statsOut = data; }
    void SetStaffingData(const boost::intrusive_ptr<CStaffingDataRequirementsOut>& data) { m_reqOut = data; }
    // Every collection released.
    void UnloadData();
    // A new empty collection for every kind the project lacks (each logged).
    void EnsureDefaults();
    // Reads the project's file and converts its older per-service data into
    // the five collections (services of the groups' directions, or of the
    // file's own service kinds without groups). A missing file or folder
    // leaves the project as it is and succeeds; a file that does not read
    // leaves the collections as they were.
    CQorError LoadProject(const CStaffingProjectDesc& desc,
                          const boost::intrusive_ptr<CWfmServiceGroupParamsList>& groups);

    // The ids of the workload collection that hold a record, in collection
    // order; empty without a collection.
    void GetWorkloadServiceIDs(CArray<int, int>& ids) const;

    // A service's record, null when the collection or the record is missing.
    boost::intrusive_ptr<CServiceStaffWorkloadData> GetServiceDataWorkload(int service) const;
    boost::intrusive_ptr<CServiceStaffRequirementsInData> GetServiceDataStaffRequirementsIn(int service) const;
    boost::intrusive_ptr<CServiceStaffRequirementsOutData> GetServiceDataStaffRequirementsOut(int service) const;

    // The user value of a day (month and day from 0), or of one daytime
    // interval of it: on the actual side before the reference, else on the
    // forecast side. The service's workload record is made when missing;
    // FALSE without a workload collection or when nothing changed.
    BOOL SetUserWorkloadDay(int service, int year, int month, int day, int value);
    BOOL SetUserWorkloadDaytime(int service, int year, int month, int day, int interval, int value);

protected:
    // Rebuilds the five collections from the older data being loaded.
    void ConvertData(const boost::intrusive_ptr<CWfmServiceGroupParamsList>& groups);

private:
    boost::intrusive_ptr<CServiceStaffWorkloadData> EnsureServiceWorkload(int service);
    void ConvertServiceDataIn(int service, const CServiceWorkforceData* old);
    void ConvertServiceDataOut(int service, const CServiceWorkforceData* old);

    const CStaffingRuntimeInfo& m_info;
    boost::intrusive_ptr<CStaffingDataWorkload> m_workload;
    boost::intrusive_ptr<CStaffingDataForecastFactors> m_factors;
    boost::intrusive_ptr<CStaffingDataRequirementsIn> m_reqIn;
    boost::intrusive_ptr<CStaffingDataStatisticsOut> m_statsOut;
    boost::intrusive_ptr<CStaffingDataRequirementsOut> m_reqOut;
};
