// Writes the workforce fixture: every member of the data container in its
// archive form, one file each (<Name>.qwf), and the workload of the inbound
// queues as a service data stream (Workload.qwf), into the folder given.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"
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

template <class Write>
bool WriteFile(const std::string& path, Write write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        if (write(ar).IsFailed())
            return false;
        ar.Close();
    }
    std::vector<char> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wfmfixture-write <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    Container data;
    wfmfixture::FillContainer(data);
    bool ok = true;
#define WFM_WRITE_MEMBER(Class, Name)                                                                  \
    if (auto member = data.Get##Name())                                                               \
        ok = WriteFile(folder + "/" #Name ".qwf", [&](CArchive& ar) { return member->SerializeQor(ar); }) && ok;
    WFM_CONTAINER_MEMBERS(WFM_WRITE_MEMBER)
#undef WFM_WRITE_MEMBER
    auto workload = wfmfixture::BuildWorkload();
    ok = WriteFile(folder + "/Workload.qwf", [&](CArchive& ar) { return workload->SaveAllData(ar); }) && ok;
    if (!ok)
        std::fprintf(stderr, "wfmfixture-write: a member could not be written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
