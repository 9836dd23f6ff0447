// A 20 MB text pasted into the project details' boxes, until the box has
// taken it in (cut to its limit) and is painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <type_traits>

#include "core/job.h"
#include "mainwin/dlgProperties.h"
#include "mainwin/messages.h"

namespace {

const QString& Pasted()
{
    static const QString text = [] {
        QString t;
        const QString line = "Bulevar oslobodjenja 123, 21000 Novi Sad, stan 7 ";
        while (t.size() < 20'000'000)
            t += line;
        return t;
    }();
    return text;
}

template <class Box>
void PasteInto(benchmark::State& state, Box* TPrProp::*member)
{
    SetMessageHandler([](const MessageRequest&) { return int(mrOk); });
    JobDetails details;
    TPrProp dialog(details, [](const JobDetails&) {});
    dialog.show();
    Box* box = dialog.*member;
    QApplication::clipboard()->setText(Pasted());
    for (auto _ : state) {
        box->clear();
        box->paste();
        box->repaint();
        QApplication::processEvents();
        if constexpr (std::is_same_v<Box, QLineEdit>)
            benchmark::DoNotOptimize(box->text().size());
        else
            benchmark::DoNotOptimize(box->toPlainText().size());
    }
    SetMessageHandler({});
    state.counters["pasted_chars"] = double(Pasted().size());
}

void BM_PasteAddress_20MB(benchmark::State& state) { PasteInto<QPlainTextEdit>(state, &TPrProp::cl_address); }
BENCHMARK(BM_PasteAddress_20MB)->Unit(benchmark::kMillisecond);

void BM_PasteNote_20MB(benchmark::State& state) { PasteInto<QLineEdit>(state, &TPrProp::cl_note); }
BENCHMARK(BM_PasteNote_20MB)->Unit(benchmark::kMillisecond);

}  // namespace
