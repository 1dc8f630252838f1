// Window-layer costs the common UI leans on: destroying a dialog that holds
// thousands of child dialogs (the property editor's values pane rebuilds its
// editors on every selection change).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

namespace {

constexpr UINT kHostDlg = 39001;
constexpr UINT kChildDlg = 39002;

const platform::ui::ResourceRegistrar g_resources("qor_ui_bench_windows", [](HINSTANCE m) {
    platform::ui::DialogTemplate host;
    host.id = kHostDlg;
    host.style = WS_POPUP | DS_SETFONT;
    host.cx = 200;
    host.cy = 200;
    platform::ui::RegisterDialog(m, host);
    platform::ui::DialogTemplate child;
    child.id = kChildDlg;
    child.style = WS_CHILD | DS_SETFONT | DS_CONTROL;
    child.cx = 100;
    child.cy = 14;
    child.items = {{.className = L"Edit", .id = 100, .x = 0, .y = 0, .cx = 100, .cy = 14}};
    platform::ui::RegisterDialog(m, child);
});

// 3,000 child dialogs (each with an edit) destroyed with their parent; the
// target is well under 100 ms.
void BM_DestroyThousandsOfChildDialogs(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CDialog host;
        host.Create(kHostDlg);
        std::vector<std::unique_ptr<CDialog>> children;
        children.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            children.push_back(std::make_unique<CDialog>());
            children.back()->Create(kChildDlg, &host);
        }
        state.ResumeTiming();
        host.DestroyWindow();
        state.PauseTiming();
        children.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyThousandsOfChildDialogs)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
