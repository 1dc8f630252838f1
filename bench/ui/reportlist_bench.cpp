// An owner-data report list of 100,000 rows x 10 columns against QTableView
// over QSortFilterProxyModel holding the same rows: filling, painting the
// visible page, sorting by a numeric column, filtering. Each pair prints its
// ratio (above 1: ours is faster).
#include <QImage>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "baselib/runtime/referencecount.h"
#include "platform/ui/testing.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;

struct Row : CReferenceCount {
    int values[kColumns];
};
using RowPtr = boost::intrusive_ptr<Row>;
using Rows = std::vector<RowPtr>;

Rows MakeRows()
{
    Rows rows;
    rows.reserve(kRows);
    unsigned seed = 12345;
    for (int r = 0; r < kRows; ++r) {
        RowPtr row(new Row);
        for (int c = 0; c < kColumns; ++c) {
            seed = seed * 1103515245u + 12345u;
            row->values[c] = static_cast<int>((seed >> 8) % 100000);
        }
        rows.push_back(row);
    }
    return rows;
}

class NumbersList : public CQorArrayListCtrl<Row, Rows> {
public:
    CString GetCellDataText(UINT column, const RowPtr& row) const override
    {
        CString text;
        text.Format(L"%d", row->values[column]);
        return text;
    }
    int CompareItemsData(UINT column, const RowPtr& a, const RowPtr& b) const override
    {
        return a->values[column] < b->values[column] ? -1 : a->values[column] > b->values[column] ? 1 : 0;
    }
};

struct Ours {
    CWnd host;
    NumbersList list;
    Ours()
    {
        host.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 600), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 1000, 600), &host, 1);
        CQorReportListColumnDescArray columns;
        for (int c = 0; c < kColumns; ++c) {
            CString caption;
            caption.Format(L"Column %d", c);
            columns.Add(CQorReportListColumnDesc(static_cast<UINT>(c), caption));
        }
        list.Initialize(columns, L"", QRLF_SORT);
    }
    ~Ours() { host.DestroyWindow(); }
};

struct Theirs {
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    QTableView view;
    Theirs()
    {
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        view.resize(1000, 600);
        view.show();
    }
};

// Ours against the anchor over the runs: printed once as "ratio <name> <anchor/ours>".
class RatioPair {
public:
    explicit RatioPair(const char* name) : m_name(name) {}
    ~RatioPair()
    {
        if (m_ours > 0)
            std::printf("ratio %s %.2f\n", m_name, m_theirs / m_ours);
    }
    void Add(double ours, double theirs)
    {
        m_ours += ours;
        m_theirs += theirs;
    }

private:
    const char* m_name;
    double m_ours = 0, m_theirs = 0;
};

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OwnerDataListVsTableView(benchmark::State& state)
{
    static const Rows rows = MakeRows();
    RatioPair fill("reportlist_fill_100k"), paint("reportlist_paint_100k"),
        sort("reportlist_numeric_sort_100k"), filter("reportlist_filter_100k");
    for (auto _ : state) {
        Ours ours;
        Theirs theirs;
        const double oursFill = Seconds([&] { ours.list.SetListItems(rows, FALSE, TRUE); });
        const double theirsFill = Seconds([&] {
            theirs.model.setRowCount(kRows);
            theirs.model.setColumnCount(kColumns);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    theirs.model.setData(theirs.model.index(r, c), rows[static_cast<std::size_t>(r)]->values[c]);
        });
        fill.Add(oursFill, theirsFill);

        const double oursPaint = Seconds([&] { platform::ui::testing::Grab(ours.list.GetSafeHwnd()); });
        const double theirsPaint = Seconds([&] { theirs.view.grab(); });
        paint.Add(oursPaint, theirsPaint);

        // Sort by column 3, ascending: the header's rule, then a forced refresh.
        CExtListCtrlDataSortOrder order;
        order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(3, true));
        ours.list.QorGetHeaderCtrl()->SortRulesSet(order, false);
        const double oursSort = Seconds([&] { ours.list.SendRefresh(1); });
        const double theirsSort = Seconds([&] { theirs.proxy.sort(3, Qt::AscendingOrder); });
        sort.Add(oursSort, theirsSort);

        // Rows whose column 5 is below 50,000.
        const double oursFilter = Seconds([&] {
            Rows kept;
            for (const RowPtr& row : rows)
                if (row->values[5] < 50000)
                    kept.push_back(row);
            ours.list.SetListItems(kept, FALSE, TRUE);
        });
        const double theirsFilter = Seconds([&] {
            theirs.proxy.setFilterKeyColumn(5);
            theirs.proxy.setFilterRegularExpression(QStringLiteral("^([0-9]{1,4}|[0-4][0-9]{4})$"));
        });
        filter.Add(oursFilter, theirsFilter);
        state.SetIterationTime(oursFill + oursPaint + oursSort + oursFilter);
    }
}
BENCHMARK(BM_OwnerDataListVsTableView)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
