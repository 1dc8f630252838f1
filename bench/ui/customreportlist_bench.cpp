// The real-time report list at 100,000 rows (1,000 sections x 100 rows, 10
// parameters) against QTableView over QSortFilterProxyModel holding the same
// rows: sorting every section, a refresh with 1% of the values changed and
// the page repainted (dataChanged on the changed cells for the anchor),
// painting the visible page (both warm) and expanding all sections (the anchor shows all rows that a filter
// hid). Each pair prints its ratio (above 1: ours is faster) and ours in ms
// as a cost line; targets: sort 150, refresh 100, paint 16, expand 200.
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/testing.h"
#include "uilists/reportlist/reportlistctrl.h"
#include "uilists/tests/reportdatagen.h"

namespace {

constexpr int kSections = 1000;
constexpr int kRowsPerSection = 100;
constexpr int kParams = 10;

CReportDataShape Shape()
{
    CReportDataShape shape;
    shape.m_sections = {kSections};
    shape.m_rows = kRowsPerSection;
    shape.m_params = kParams;
    return shape;
}

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints "ratio <name> <anchor/ours>" and "cost <name>_ms <ours> ms" once.
class Pair {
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
    double m_ours = 0, m_theirs = 0;
    int m_runs = 0;
};

struct Ours {
    CWnd host;
    CCustomReportListCtrl list;
    CReportDataGen gen{Shape()};
    CQorPropertyBagPtr data;
    Ours()
    {
        host.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 600), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED, CRect(0, 0, 1000, 600),
                    &host, 1);
        list.InitializeControl(L"bench", 0);
        data = gen.Make();
        list.CacheData(data);
        list.DisplayCachedData(0, 1);
    }
    ~Ours() { host.DestroyWindow(); }
};

struct Theirs {
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    QTableView view;
    explicit Theirs(const CQorPropertyBag* data)
    {
        model.setRowCount(kSections * kRowsPerSection);
        model.setColumnCount(kParams + 1);
        int r = 0;
        for (int s = 0; s < data->GetNrSubsections(); ++s) {
            const CQorPropertyBag* section = data->GetSubsectionByIdx(s);
            if (section->GetPropertyID() == -200)
                continue;
            for (int i = 0; i < section->GetNrSubsections(); ++i, ++r) {
                const CQorPropertyBag* row = section->GetSubsectionByIdx(i);
                model.setData(model.index(r, 0), QString::fromWCharArray(row->GetPropName().GetString()));
                for (int p = 0; p < kParams; ++p)
                    model.setData(model.index(r, p + 1), row->GetPropertyByIdx(p)->GetIntValueDef(0));
            }
        }
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        view.resize(1000, 600);
        view.show();
    }
};

void BM_CustomReportListVsTableView(benchmark::State& state)
{
    Pair sort("customreportlist_section_sort_100k"), refresh("customreportlist_refresh_1pct_100k"),
        paint("customreportlist_paint_100k"), expand("customreportlist_expand_all_1000x100");
    for (auto _ : state) {
        Ours ours;
        Theirs theirs(ours.data.get());

        // Expand all: ours opens every section; the anchor shows the rows a
        // filter hid.
        theirs.proxy.setFilterKeyColumn(1);
        theirs.proxy.setFilterRegularExpression(QStringLiteral("^$"));
        const double oursExpand = Seconds([&] { ours.list.ExpandAll(); });
        const double theirsExpand = Seconds([&] { theirs.proxy.setFilterRegularExpression(QString()); });
        expand.Add(oursExpand, theirsExpand);

        const double oursSort =
            Seconds([&] { ours.list.SortListData(CCustomReportListSortParams(CReportDataGen::ParamName(3), 1)); });
        const double theirsSort = Seconds([&] { theirs.proxy.sort(4, Qt::AscendingOrder); });
        sort.Add(oursSort, theirsSort);

        // 1% of the values get new value objects; the anchor sets the same
        // number of cells.
        const int changed = ours.gen.Change(ours.data.get(), 0.01);
        const double oursRefresh = Seconds([&] {
            ours.list.DisplayCachedData(0, 0);
            platform::ui::testing::Grab(ours.list.GetSafeHwnd());
        });
        const double theirsRefresh = Seconds([&] {
            for (int i = 0; i < changed; ++i) {
                const int r = (i * 7919) % (kSections * kRowsPerSection);
                theirs.model.setData(theirs.model.index(r, 1 + i % kParams), i);
            }
            theirs.view.grab();
        });
        refresh.Add(oursRefresh, theirsRefresh);

        platform::ui::testing::Grab(ours.list.GetSafeHwnd());
        theirs.view.grab();
        const double oursPaint = Seconds([&] { platform::ui::testing::Grab(ours.list.GetSafeHwnd()); });
        const double theirsPaint = Seconds([&] { theirs.view.grab(); });
        paint.Add(oursPaint, theirsPaint);
        state.SetIterationTime(oursExpand + oursSort + oursRefresh + oursPaint);
    }
}
BENCHMARK(BM_CustomReportListVsTableView)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
