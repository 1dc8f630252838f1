// Writes the workforce fixture: every member of the data container in its
// archive form, one file each (<Name>.qwf), the week of shifts (Shifts.qwf)
// and the workload of the inbound queues as a service data stream
// (Workload.qwf), into the folder given.
#include <cstdio>
#include <string>

#include "platform/textconv.h"
#include "tools/wfmfixture/fixture/wfmfixture.h"

namespace {

class Container : public CWorkforceDataContainer
{
public:
    Container() : CWorkforceDataContainer(m_section) {}
    void GetWfmProjectParams(CWfmProjectParams&) const override {}
    int GetMaxWorkingAgents(const CWfmTimeInterval&, int limit) const override { return limit; }
    BOOL UseShiftWorktimeDaySplit() const override { return FALSE; }
    boost::intrusive_ptr<CWfmScheduleTimeData> ConstructTimeData(const CWfmTimeInterval&, int, BOOL,
                                                                  BOOL) const override
    {
        return {};
    }

private:
    static inline CCriticalSection m_section;
};

bool WriteWorkload(const std::wstring& path)
{
    auto workload = wfmfixture::BuildWorkload();
    return !wfmfixture::WriteArchiveFile(path, [&](CArchive& ar) { return workload->SaveAllData(ar); }).IsFailed();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wfmfixture-write <folder>\n");
        return 2;
    }
    const std::wstring folder = platform::Utf8ToWide(argv[1]);
    Container data;
    wfmfixture::FillContainer(data);
    std::wstring failed;
    if (!wfmfixture::WriteMembers(data, folder, &failed)) {
        std::fprintf(stderr, "wfmfixture-write: %s could not be written to %s\n",
                     platform::WideToUtf8(failed).c_str(), argv[1]);
        return 1;
    }
    auto week = wfmfixture::BuildWeekOfShifts();
    if (wfmfixture::WriteArchiveFile(wfmfixture::MemberFile(folder, L"Shifts"), [&](CArchive& ar) {
            return wfmfixture::SerializeWeekOfShifts(ar, week);
        }).IsFailed()) {
        std::fprintf(stderr, "wfmfixture-write: the week of shifts could not be written to %s\n", argv[1]);
        return 1;
    }
    if (!WriteWorkload(wfmfixture::MemberFile(folder, L"Workload"))) {
        std::fprintf(stderr, "wfmfixture-write: the workload could not be written to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
