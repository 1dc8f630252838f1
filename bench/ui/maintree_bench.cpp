// The supervisor's main tree at 5,000 agents, 2,000 queues and 100,000 queue
// bindings (each agent serves 20 queues), against QTreeView over
// QStandardItemModel holding the same rows sorted the same way: filling
// the queuing layout, expanding every queue, and the refill after 1,000
// binding changes (the anchor rebuilds its model). Each pair prints its
// ratio (above 1: ours is faster) and ours in ms as a cost line.
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/ui/mfc.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/maintree/mtreectrl.h"

namespace {

constexpr int kAgents = 5000;
constexpr int kQueues = 2000;
constexpr int kQueuesPerAgent = 20;
constexpr int kChanges = 1000;

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CString AgentName(int i)
{
    CString name;
    name.Format(L"Agent %05d", (i * 7919) % kAgents);  // not in id order
    return name;
}

CString QueueName(int i)
{
    CString name;
    name.Format(L"Queue %04d", (i * 104729) % kQueues);
    return name;
}

int QueueOf(int agent, int k) { return (agent * 31 + k * 97) % kQueues + 1; }

// The data cache and the bindings as a centre of that size would fill them.
void FillCentre()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    CDataManager& cache = CDataManager::GetInstance();
    for (int a = 1; a <= kAgents; ++a)
        cache.GetAgents().AddItem(CAgentPtr(new CAgent(a, AgentName(a))));
    for (int q = 1; q <= kQueues; ++q) {
        CQueuePtr queue(new CQueue(q));
        queue->SetName(QueueName(q));
        cache.m_arrQueues.AddQueue(queue);
    }
    CBindingsManager& manager = CBindingsManager::GetInstance();
    for (int a = 1; a <= kAgents; ++a)
        for (int k = 0; k < kQueuesPerAgent; ++k)
            manager.ApplyBindingOperation(CQueueBindingOperation(
                CQueueBinding(T_BindingEntity(QueueOf(a, k), BIND_ENTITY_QUEUE), T_BindingEntity(a, BIND_ENTITY_AGENT),
                              CQueueBindingsProps(5, 0)),
                BIND_OPCODE_ADD));
}

// The anchor: the same layout in a standard model, children sorted.
void FillAnchor(QStandardItemModel& model, bool withAgents)
{
    model.clear();
    auto* root = new QStandardItem(QStringLiteral("Queuing"));
    auto* agents = new QStandardItem(QStringLiteral("Agents"));
    auto* queues = new QStandardItem(QStringLiteral("Queues"));
    for (int a = 1; a <= kAgents; ++a)
        agents->appendRow(new QStandardItem(QString::fromWCharArray(AgentName(a).GetString())));
    std::vector<QStandardItem*> queueItems(kQueues + 1);
    for (int q = 1; q <= kQueues; ++q) {
        queueItems[q] = new QStandardItem(QString::fromWCharArray(QueueName(q).GetString()));
        queues->appendRow(queueItems[q]);
    }
    if (withAgents)
        for (int a = 1; a <= kAgents; ++a)
            for (int k = 0; k < kQueuesPerAgent; ++k)
                queueItems[QueueOf(a, k)]->appendRow(new QStandardItem(QString::fromWCharArray(AgentName(a).GetString())));
    root->appendRow(agents);
    root->appendRow(queues);
    model.appendRow(root);
    model.sort(0);
}

class Pair
{
public:
    explicit Pair(const char* name) : m_name(name) {}
    ~Pair()
    {
        if (m_ours <= 0)
            return;
        std::printf("ratio %s %.3f\n", m_name, m_theirs / m_ours);
        std::printf("cost %s_ms %.3f ms\n", m_name, 1000.0 * m_ours / m_runs);
    }
    void Add(double ours, double theirs)
    {
        m_ours += ours;
        m_theirs += theirs;
        ++m_runs;
    }

private:
    const char* m_name;
    double m_ours = 0;
    double m_theirs = 0;
    int m_runs = 0;
};

struct Trees {
    Trees()
    {
        FillCentre();
        host.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 800), nullptr, 0);
        tree.CreateTree(&host, CRect(0, 0, 300, 800));
        view.setModel(&model);
        view.resize(300, 800);
        view.show();
    }
    ~Trees()
    {
        tree.DestroyWindow();
        host.DestroyWindow();
    }
    void ExpandAllQueues()
    {
        for (HTREEITEM q = tree.GetChildItem(tree.FindNode(MTREE_QUEUES_FOLDER, -1)); q; q = tree.GetNextSiblingItem(q))
            tree.Expand(q, TVE_EXPAND);
    }
    CWnd host;
    CMTreeCtrl tree;
    QStandardItemModel model;
    QTreeView view;
};

void BM_MainTree_FillQueuing(benchmark::State& state)
{
    Trees t;
    static Pair pair("maintree_fill");
    for (auto _ : state) {
        const double ours = Seconds([&] { t.tree.SetLayout(MTREE_LAYOUT_EMPTY); t.tree.SetLayout(MTREE_LAYOUT_QUEUING); });
        const double theirs = Seconds([&] { FillAnchor(t.model, false); });
        pair.Add(ours, theirs);
    }
}
BENCHMARK(BM_MainTree_FillQueuing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MainTree_ExpandAll(benchmark::State& state)
{
    Trees t;
    static Pair pair("maintree_expand_all");
    for (auto _ : state) {
        t.tree.SetLayout(MTREE_LAYOUT_EMPTY);
        t.tree.SetLayout(MTREE_LAYOUT_QUEUING);
        FillAnchor(t.model, false);
        const double ours = Seconds([&] { t.ExpandAllQueues(); });
        const double theirs = Seconds([&] {
            FillAnchor(t.model, true);
            t.view.expandAll();
        });
        pair.Add(ours, theirs);
    }
}
BENCHMARK(BM_MainTree_ExpandAll)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MainTree_RefillAfterChanges(benchmark::State& state)
{
    Trees t;
    static Pair pair("maintree_refill_1000_changes");
    t.tree.SetLayout(MTREE_LAYOUT_QUEUING);
    CBindingsManager& manager = CBindingsManager::GetInstance();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kChanges; ++i) {
            const int agent = (i * 13 + round) % kAgents + 1;
            manager.ApplyBindingOperation(CQueueBindingOperation(
                CQueueBinding(T_BindingEntity(QueueOf(agent, 0), BIND_ENTITY_QUEUE), T_BindingEntity(agent, BIND_ENTITY_AGENT),
                              CQueueBindingsProps(1 + (i + round) % 10, 0)),
                BIND_OPCODE_UPDATE));
        }
        const double ours = Seconds([&] { t.tree.RefillTree(); });
        const double theirs = Seconds([&] { FillAnchor(t.model, false); });
        pair.Add(ours, theirs);
    }
}
BENCHMARK(BM_MainTree_RefillAfterChanges)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
