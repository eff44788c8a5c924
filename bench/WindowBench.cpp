// The main window on the big store (BigStore.h): from opening the store to
// the list and the first dossier's pages ready, and scrolling the whole list
// from top to bottom as a view does (only the rows shown are ever read).

#include "BigStore.h"
#include "OffscreenApplication.h"
#include "core/shared/IOperator.h"
#include "core/store/TableHandle.h"
#include "gui/dossier/DossierDetail.h"
#include "gui/dossier/DossierListModel.h"
#include "gui/dossier/DossierListPanel.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

using namespace tessaly;
using namespace bench;

// Says nothing: nothing in these benchmarks asks the operator.
class SilentOperator : public IOperator {
public:
    void ShowMessageOK(const QString&, const QString&, const QString&) override {}
    void ShowMessageSevere(const QString&, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    TAvisoResult TFAviso(const TAvisoRequest&) override { return {}; }
};

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_WindowReady(benchmark::State& state) {
    BigStore::instance();
    ensureOffscreenApplication();
    SilentOperator op;
    for (auto _ : state) {
        auto tdm = openedStore();
        // As the window does: the list shows the operator's authority.
        tdm->setListAuthority(QStringLiteral("7"), std::nullopt);
        DossierListPanel list(*tdm, op);
        DossierDetail detail(*tdm, op, TDetailSettings());
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(detail.currentPage());
        state.counters["rss_mb"] = residentMegabytes();
    }
}
BENCHMARK(BM_WindowReady)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListScroll(benchmark::State& state) {
    ensureOffscreenApplication();
    auto tdm = openedStore();
    DossierListModel model(tdm->ViewMain());
    constexpr int kVisibleRows = 30;
    for (auto _ : state) {
        // A page of rows at a time, top to bottom, every column shown.
        for (int top = 0; top < model.rowCount(); top += kVisibleRows)
            for (int row = top; row < std::min(top + kVisibleRows, model.rowCount()); ++row)
                for (int column = 0; column < model.columnCount(); ++column)
                    benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
    state.counters["rows"] = model.rowCount();
    state.counters["rss_mb"] = residentMegabytes();
}
BENCHMARK(BM_ListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
