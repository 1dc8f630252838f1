// The storage path manager on its own processor (passes, notifications only
// on change, the writable and readable lists, the list generation, stop) and
// the multi-path over it (open on the first fit path, delete everywhere,
// equality, persisted form).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include "baselib/buffers/qorfile.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/commandprocessor.h"
#include "testsupport/files.h"
#include "platform/file.h"
#include "platform/textconv.h"
#include "sharedcore/recording/storagepathmng.h"
#include "sharedcore/tests/recordingtest.h"

namespace fs = std::filesystem;
using qortest::GatedPath;
using qortest::WaitFor;

namespace {

class Recorder : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        auto* data = dynamic_cast<CStoragePathMng::CNotifyData*>(command->GetCommandData());
        std::lock_guard guard(m_lock);
        m_names.push_back(data ? data->m_record.GetDisplay() : CString(L"?"));
        return TRUE;
    }
    using CObserver::ProcessNotification;
    std::vector<CString> Names()
    {
        std::lock_guard guard(m_lock);
        return m_names;
    }

private:
    std::mutex m_lock;
    std::vector<CString> m_names;
};

CRecPathData Record(std::shared_ptr<CQorPath> path, int readable, int writable, DWORD freeMB)
{
    CRecPathData record(std::move(path));
    CPathInfo info;
    info.m_readable = readable;
    info.m_writable = writable;
    info.m_availableMB = freeMB;
    record.SetPathInfo(info);
    return record;
}

std::vector<CString> Displays(const CQorPathList& paths)
{
    std::vector<CString> names;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        names.push_back(paths[i]->Display());
    return names;
}

boost::intrusive_ptr<CCommandProcessor> StartedProcessor()
{
    boost::intrusive_ptr<CCommandProcessor> processor(new CCommandProcessor(0, L"PathMngTest", 0xFFFFFFFF, 0));
    EXPECT_TRUE(processor->StartProcessor(2000).IsSuccess());
    return processor;
}

}  // namespace

TEST(StoragePathMng, PassesCheckEveryPathAndNotifyOnlyChanges)
{
    auto a = std::make_shared<GatedPath>(L"a");
    auto b = std::make_shared<GatedPath>(L"b");
    auto c = std::make_shared<GatedPath>(L"c");
    a->SetState(1, 1, 600);
    b->SetState(1, 0, 0);
    c->SetState(1, 1, 600);
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(20));
    boost::intrusive_ptr<Recorder> observer(new Recorder);
    manager->AddObserver(observer.get());
    CRecPathDataArray list;
    for (const auto& path : {a, b, c})
        list.Add(path);
    manager->SetNewPaths(list);  // no processor yet: only the list changes
    EXPECT_FALSE(manager->IsAtLeastOneCheckDone());

    boost::intrusive_ptr<CCommandProcessor> processor = StartedProcessor();
    manager->SetCommandProcessor(processor);
    ASSERT_TRUE(WaitFor([&] { return manager->IsAtLeastOneCheckDone(); }));
    ASSERT_TRUE(WaitFor([&] { return observer->Names().size() == 3; }));

    CQorPathList writable;
    manager->GetWritablePaths(writable);
    EXPECT_EQ((std::vector<CString>{L"a", L"c"}), Displays(writable));
    CQorPathList readable;
    manager->GetAccesiblePaths(readable, 0);
    EXPECT_EQ(3, readable.GetSize());
    EXPECT_EQ(1200u, manager->GetDiskFreeSpaceMB());

    // One megabyte less on one path: one notification, for that path.
    c->SetState(1, 1, 599);
    ASSERT_TRUE(WaitFor([&] { return observer->Names().size() == 4; }));
    EXPECT_EQ(CString(L"c"), observer->Names()[3]);
    const int started = a->Started();
    ASSERT_TRUE(WaitFor([&] { return a->Started() >= started + 2; }));  // two more quiet passes
    EXPECT_EQ(4u, observer->Names().size());

    EXPECT_TRUE(WaitFor([&] { return manager->Stop() != 0; }));
    EXPECT_TRUE(WaitFor([&] { return manager->GetObserverCount() == 0; }));
    processor->StopProcessor(2000);
}

TEST(StoragePathMng, AnEmptyListRunsEmptyPassesWithoutACheck)
{
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(0));
    EXPECT_EQ(10000u, manager->GetRefreshPeriod());
    boost::intrusive_ptr<CCommandProcessor> processor = StartedProcessor();
    manager->SetCommandProcessor(processor);
    // A synchronous command on the processor runs after the start's pass.
    std::atomic<bool> ran{false};
    ExecuteOnProcessor(processor.get(), [&] { ran = true; });
    ASSERT_TRUE(WaitFor([&] { return ran.load(); }));
    EXPECT_FALSE(manager->IsAtLeastOneCheckDone());
    EXPECT_TRUE(WaitFor([&] { return manager->Stop() != 0; }));
    processor->StopProcessor(2000);
}

TEST(StoragePathMng, OnlyAForcedOrCurrentGenerationReplacesTheList)
{
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(0));
    CRecPathDataArray one;
    one.Add(std::make_shared<GatedPath>(L"one"));
    CRecPathDataArray two;
    two.Add(std::make_shared<GatedPath>(L"two"));
    manager->InternalSetPaths(one, 0, 1);
    CRecPathDataArray out;
    const int generation = manager->GetAllPaths(out);
    EXPECT_EQ(1, generation);
    manager->InternalSetPaths(two, generation - 1, 0);
    manager->GetAllPaths(out);
    EXPECT_EQ(CString(L"one"), out[0].GetDisplay());
    manager->InternalSetPaths(two, generation, 0);
    EXPECT_EQ(generation, manager->GetAllPaths(out));
    EXPECT_EQ(CString(L"two"), out[0].GetDisplay());
    // A result for a path no longer listed is ignored.
    manager->UpdatePathData(Record(std::make_shared<GatedPath>(L"one"), 1, 1, 1));
    manager->GetAllPaths(out);
    ASSERT_EQ(1, out.GetSize());
    EXPECT_FALSE(out[0].IsWritable());
}

TEST(StoragePathMng, TheSystemDriveNeedsItsReserveToBeFitForRecording)
{
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(0));
    CRecPathDataArray list;
    list.CRecPathDataList::Add(Record(std::make_shared<CLocalPath>(CString(L"C:\\rec600")), 1, 1, 600));
    list.CRecPathDataList::Add(Record(std::make_shared<CLocalPath>(CString(L"C:\\rec500")), 1, 1, 500));
    manager->InternalSetPaths(list, 0, 1);
    CQorPathList writable;
    manager->GetWritablePaths(writable);
    EXPECT_EQ((std::vector<CString>{L"C:\\rec600"}), Displays(writable));
    EXPECT_EQ(600u, manager->GetDiskFreeSpaceMB());
    CPathInfo info;
    EXPECT_TRUE(manager->GetPathInfo(info).IsSuccess());
    EXPECT_TRUE(info.m_writable);
    EXPECT_EQ(600u, info.m_availableMB);
}

TEST(MultiPath, OpensOnTheFirstFitPathAndDeletesEverywhere)
{
    qortest::TempFolder tmp;
    const CString first(platform::Utf8ToWide((tmp.Path() / "first").string()).c_str());
    const CString second(platform::Utf8ToWide((tmp.Path() / "second").string()).c_str());
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(0));
    CRecPathDataArray list;
    list.CRecPathDataList::Add(Record(std::make_shared<CLocalPath>(first), 1, 0, 0));
    list.CRecPathDataList::Add(Record(std::make_shared<CLocalPath>(second), 1, 1, 100000));
    manager->InternalSetPaths(list, 0, 1);
    auto multi = std::make_shared<CMultiPath>(manager);
    EXPECT_EQ(first + L";" + second, multi->Display());

    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(multi->OpenPathFile(file, L"x.wav", CFile::modeCreate | CFile::modeWrite, COpenFileParams())
                    .IsSuccess());
    file->CloseFile(0);
    EXPECT_TRUE(fs::exists(tmp.Path() / "second/x.wav"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "first/x.wav"));

    // Both writable and both holding the file: both copies go.
    qortest::WriteAll(tmp.Path() / "first/x.wav", "old");
    list[0] = Record(std::make_shared<CLocalPath>(first), 1, 1, 100000);
    manager->InternalSetPaths(list, 0, 1);
    EXPECT_TRUE(multi->DeletePathFile(L"x.wav").IsSuccess());
    EXPECT_FALSE(fs::exists(tmp.Path() / "first/x.wav"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "second/x.wav"));
    EXPECT_EQ(CQorError(static_cast<LONG>(0x80070002)), multi->DeletePathFile(L"x.wav"));

    // Nothing fit for writing: the "no path" error and no file.
    list[0] = Record(std::make_shared<CLocalPath>(first), 1, 0, 0);
    list[1] = Record(std::make_shared<CLocalPath>(second), 1, 0, 0);
    manager->InternalSetPaths(list, 0, 1);
    EXPECT_EQ(CQorError(static_cast<LONG>(0x80070094)),
              multi->OpenPathFile(file, L"y.wav", CFile::modeCreate | CFile::modeWrite, COpenFileParams()));
    EXPECT_FALSE(file);
    CQorError error;
    EXPECT_FALSE(multi->IsPathAccesible(1, error));
    EXPECT_TRUE(multi->IsPathAccesible(0, error));
}

TEST(MultiPath, SameWhenTheManagersListTheSamePathsInOrder)
{
    auto manager = [](std::vector<const wchar_t*> folders) {
        boost::intrusive_ptr<CStoragePathMng> m(new CStoragePathMng(0));
        CRecPathDataArray list;
        for (const wchar_t* folder : folders)
            list.Add(std::make_shared<CLocalPath>(CString(folder)));
        m->InternalSetPaths(list, 0, 1);
        return m;
    };
    auto ab = std::make_shared<CMultiPath>(manager({L"/a", L"/b"}));
    auto ab2 = std::make_shared<CMultiPath>(manager({L"/a", L"/b"}));
    auto ba = std::make_shared<CMultiPath>(manager({L"/b", L"/a"}));
    auto none = std::make_shared<CMultiPath>(nullptr);
    EXPECT_TRUE(CQorPathUtil::SamePath(ab, ab2));
    EXPECT_FALSE(CQorPathUtil::SamePath(ab, ba));
    EXPECT_FALSE(CQorPathUtil::SamePath(ab, none));
    EXPECT_TRUE(CQorPathUtil::SamePath(none, std::make_shared<CMultiPath>(nullptr)));
    EXPECT_FALSE(ab->SamePath(std::make_shared<CLocalPath>(CString(L"/a"))));

    // Stored: type 5 and the version byte only; read back without manager.
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    ASSERT_TRUE(CQorPathUtil::Save(buffer.get(), ab).IsSuccess());
    EXPECT_EQ(5, buffer->GetUsedSize());
    std::shared_ptr<CQorPath> back;
    ASSERT_TRUE(CQorPathUtil::Load(buffer.get(), back).IsSuccess());
    ASSERT_TRUE(back);
    EXPECT_EQ(CQorPath::PT_MULTIPLE, back->GetPathType());
    CPathInfo info;
    EXPECT_EQ(CQorError(EC_NotInit), back->GetPathInfo(info));
    DWORD freeMB = 0;
    EXPECT_EQ(CQorError(EC_NotInit), back->GetAvailableSizeMB(freeMB));
    EXPECT_EQ(CString(), back->Display());
}
