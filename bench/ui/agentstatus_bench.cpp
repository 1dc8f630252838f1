// The agents status list with 5,000 agents, refreshed once a second while
// 10,000 agent-state broadcasts a second arrive, against a plain QTableView
// over a QAbstractTableModel holding the same rows (each change announced
// with dataChanged for its row). One iteration is one second of traffic: the
// changes applied, then one refresh and the visible page painted offscreen.
// Prints "ratio agentstatus_refresh <anchor/ours>" (above 1: ours is
// faster) and the cost of one refresh with its paint.
#include <QAbstractTableModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/timeutil.h"
#include "platform/ui/testing.h"
#include "sharedcore/dialogs/agentstatus.h"

namespace {

constexpr int kAgents = 5000;
constexpr int kBroadcastsPerSecond = 10000;

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

zun::CAgentArray MakeAgents()
{
    zun::CAgentArray agents;
    for (int i = 0; i < kAgents; ++i) {
        CString name, details, extension;
        name.Format(L"agent%04d", i);
        details.Format(L"Agent Number %d", i);
        extension.Format(L"%d", 2000 + i);
        zun::CAgentPtr a(new zun::CAgent(i + 1, name));
        a->SetDetails(details);
        a->SetDomain(i % 2 ? L"Sales" : L"Support");
        a->SetLoginExtension(extension);
        a->SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(3 + i % 5));
        agents.Add(a);
    }
    return agents;
}

// One broadcast: the agent moves on to its next logged-in state.
void NextState(zun::CAgent& a)
{
    a.SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(3 + (static_cast<int>(a.GetAgentStatus()) - 2) % 5));
    a.SetTimeEntered(::GetTickCount());
}

// The anchor's model: the same agents, six columns of text.
class AgentModel : public QAbstractTableModel
{
public:
    explicit AgentModel(zun::CAgentArray& agents) : m_agents(agents) {}
    int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(m_agents.GetSize()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        const zun::CAgent& a = *m_agents[index.row()];
        switch (index.column()) {
        case 0: return QString::fromWCharArray(a.GetName().GetString());
        case 1: return QString::fromWCharArray(a.GetLoginExtension().GetString());
        case 2: return QStringLiteral("state %1").arg(static_cast<int>(a.GetAgentStatus()));
        case 3: return QString::fromWCharArray(CAgentListCtrl::TimeInState(a).GetString());
        case 4: return QString::fromWCharArray(a.GetDomain().GetString());
        default: return QString::fromWCharArray(a.GetPersonalNumbers().GetString());
        }
    }
    void Changed(int row) { emit dataChanged(index(row, 0), index(row, 5)); }

private:
    zun::CAgentArray& m_agents;
};

void BM_AgentStatusRefreshVsTableView(benchmark::State& state)
{
    zun::CAgentArray agents = MakeAgents();
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600), nullptr, 0);
    CAgentListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED, CRect(0, 0, 900, 600), &host, 1);
    list.Initialize();
    list.SetFilterText(L"");
    list.UpdateAgentsArray(agents);

    zun::CAgentArray theirAgents = MakeAgents();
    AgentModel model(theirAgents);
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();

    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kAgents - 1);
    double ours = 0, theirs = 0, oursUpdates = 0;
    int runs = 0;
    for (auto _ : state) {
        std::vector<int> changes(kBroadcastsPerSecond);
        for (int& c : changes)
            c = pick(random);
        oursUpdates += Seconds([&] {
            for (int c : changes) {
                zun::CAgentPtr a = agents[c];
                NextState(*a);
                list.UpdateAgent(a);
            }
        });
        const double oursRefresh = Seconds([&] {
            list.SendRefresh(0);
            platform::ui::testing::Grab(list.GetSafeHwnd());
        });
        const double theirsTotal = Seconds([&] {
            for (int c : changes) {
                NextState(*theirAgents[c]);
                model.Changed(c);
            }
            view.viewport()->grab();
        });
        ours += oursRefresh;
        theirs += theirsTotal;
        ++runs;
        state.SetIterationTime(oursRefresh);
    }
    if (runs > 0 && ours > 0) {
        std::printf("ratio agentstatus_refresh %.3f\n", theirs / ours);
        std::printf("cost agentstatus_refresh_ms %.3f ms\n", 1000.0 * ours / runs);
        std::printf("cost agentstatus_10k_updates_ms %.3f ms\n", 1000.0 * oursUpdates / runs);
    }
    list.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_AgentStatusRefreshVsTableView)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
