// The property editor's values pane rebuilds every editor when the
// selection changes: 1,000 properties of mixed kinds, all shown (no
// visible-height limit). Target: well under 200 ms per rebuild.
#include <benchmark/benchmark.h>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/wnd.h"
#include "uiparts/propedit/bagvaluescontainer.h"

namespace {

void BM_ValuesPaneRebuildsThousandEditors(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CWnd owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), L"Editor", WS_POPUP, CRect(0, 0, 600, 800), nullptr, 0);
    auto* pane = new CDlgBagValuesContainer();
    pane->Create(&owner);
    pane->MoveWindow(0, 0, 600, 800);
    boost::intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(0, L"Settings"));
    for (int i = 0; i < count; ++i) {
        CQorValue* value = i % 3 == 0   ? static_cast<CQorValue*>(new CQorValueSimple(i))
                           : i % 3 == 1 ? static_cast<CQorValue*>(new CQorValueSimple(L"text"))
                                        : static_cast<CQorValue*>(new CQorValueSimple(i * 0.5));
        CString name;
        name.Format(L"Property %d", i);
        bag->AddProperty(new CQorProperty(i, value, name), 0x7FFFFFFF);
    }
    boost::intrusive_ptr<CPropertyBagSelection> selection(new CPropertyBagSelection());
    for (int i = 0; i < count; ++i)
        selection->AddPropertyToSelection(bag->GetPropertyByIdx(i));
    for (auto _ : state) {
        pane->SetData(selection.get());
        benchmark::DoNotOptimize(pane->GetNbControls());
    }
    state.SetItemsProcessed(state.iterations() * count);
    pane->DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_ValuesPaneRebuildsThousandEditors)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
