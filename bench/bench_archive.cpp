// The archive scan of a folder of 1,000 projects: the workshop-600 tables in
// each (900 XML project files, 50 old text projects, 50 Tolvane files), and
// the workshop-5000 job with its result in each (about 790 KB a file).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/benchjobs.h"
#include "core/autorun.h"
#include "core/report.h"
#include "core/units.h"
#include "projectfiles/projectfile.h"
#include "projectfiles/archive.h"
#include "projectfiles/oldformats.h"
#include "projectfiles/xmldocument.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir;
    std::string error;
    ~Folder()
    {
        if (!dir.empty())
            fs::remove_all(dir);
    }
};

void Fill(Folder& f)
{
    std::vector<std::vector<std::string>> sheets, parts;
    for (const std::string& file : {BenchJobPath("workshop-600.sheets.csv"), BenchJobPath("workshop-600.parts.csv")}) {
        const BenchJobFault fault = ReadBenchJobCsv(file, file.find("sheets") != std::string::npos ? sheets : parts);
        if (!fault.why.empty()) {
            f.error = "Benchmark job file " + fault.path + ": " + fault.why;
            return;
        }
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bnvk_root><version>1.3</version><job>"
                      "<measure>0</measure><price1>12.5</price1><data><tab_sheets count=\"" +
                      std::to_string(sheets.size()) + "\">";
    std::string old = "BRENVIK 1.6\r\nJEDMERE\r\n0\r\nCENA1\r\n12.5\r\nTABLA1\r\n" + std::to_string(sheets.size()) +
                      "\r\ntab_1\r\n";
    std::string tlv = "TOLVANE\r\n12.5\r\n\r\n\r\n";
    for (const auto& s : sheets) {
        xml += "<sheet><len>" + s[0] + "</len><wid>" + s[1] + "</wid><qty>" + s[2] + "</qty><descr>" + s[3] +
               "</descr></sheet>";
        old += "\r\n" + s[0] + "\r\n" + s[1] + "\r\n" + s[2] + "\r\n" + s[3] + "\r\n\r\n";
        tlv += "tab_1\r\n\r\n" + s[0] + "\r\n" + s[1] + "\r\n" + s[2] + "\r\n\r\n\r\n";
    }
    xml += "</tab_sheets><tab_parts count=\"" + std::to_string(parts.size()) + "\">";
    for (const auto& p : parts) {
        xml += "<part><len>" + p[0] + "</len><wid>" + p[1] + "</wid><qty>" + p[2] + "</qty><ini>" + p[3] +
               "</ini><rot>" + p[4] + "</rot><bl1 val=\"-\" th=\"0\" sg=\"\"/><bl2 val=\"-\" th=\"0\" sg=\"\"/>"
               "<bw1 val=\"-\" th=\"0\" sg=\"\"/><bw2 val=\"-\" th=\"0\" sg=\"\"/></part>";
        tlv += "p\r\n\r\n" + p[0] + "\r\n" + p[1] + "\r\n" + p[2] + "\r\n" + p[3] + "\r\n0\r\n\r\n\r\n";
    }
    xml += "</tab_parts></data></job></bnvk_root>";

    f.dir = fs::temp_directory_path() / ("bench_archive_" + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "job" + std::to_string(1000 + i);
        const bool isOld = i % 20 == 1, isTlv = i % 20 == 2;
        std::ofstream(f.dir / (name + (isTlv ? ".tlv" : ".bvr")), std::ios::binary)
            << (isOld ? old : isTlv ? tlv : xml);
    }
}

// Scans the filled folder once per iteration; false (the run marked failed)
// when it does not list 1,000 readable projects.
bool ScanEachIteration(benchmark::State& state, void (*fill)(Folder&), Folder& f)
{
    fill(f);
    if (!f.error.empty()) {
        std::cerr << f.error << "\n";
        std::exit(1);
    }
    const std::string folder = f.dir.string() + "/";
    for (auto _ : state) {
        std::vector<std::string> totals;
        for (const std::string& name : ListArchiveFiles(folder, ""))
            totals.push_back(ScanArchiveFile(folder, name, auSquareMetre).total);
        if (totals.size() != 1000 || totals[0].empty()) {
            state.SkipWithError("the folder does not list 1,000 readable projects");
            return false;
        }
        benchmark::DoNotOptimize(ArchiveGrandTotal(totals));
    }
    return true;
}

void BM_ArchiveScan1000(benchmark::State& state)
{
    Folder f;
    ScanEachIteration(state, Fill, f);
}
BENCHMARK(BM_ArchiveScan1000)->Unit(benchmark::kMillisecond);

// The workshop-5000 job with the result of an automatic run, saved once as a
// project file and copied 1,000 times. The run happens in a child process so
// that the peak memory measured here is the scan's own.
void FillWithResults(Folder& f)
{
    f.dir = fs::temp_directory_path() / ("bench_archive_results_" + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    const fs::path first = f.dir / "job1000.bvr";
    const pid_t child = ::fork();
    if (child == 0) {
        Job job = LoadBenchJob("workshop-5000");
        RunAutomaticOptimisation(job, {});
        ReportOutput out;
        report::stat(job, out).BuildReport();
        std::tm now{};
        now.tm_year = 126;
        now.tm_mday = 1;
        try {
            SaveToFileBNVK(job, std::string(BRENVIK_SOURCE_DIR) + "/Config/template.bvr", first.string(), now);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        f.error = "the workshop-5000 project could not be made";
        return;
    }
    for (int i = 1; i < 1000; ++i)
        fs::copy_file(first, f.dir / ("job" + std::to_string(1000 + i) + ".bvr"));
}

void BM_ArchiveScan1000Results(benchmark::State& state)
{
    Folder f;
    if (!ScanEachIteration(state, FillWithResults, f))
        return;
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    state.counters["file_bytes"] = double(fs::file_size(f.dir / "job1000.bvr"));
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024;
}
BENCHMARK(BM_ArchiveScan1000Results)->Unit(benchmark::kMillisecond)->Iterations(3);

// The older text format at the size ceiling, built to cost the most per
// byte: 16 MiB of line breaks, of "tab_1" lines, and of "tab_1" lines each
// followed by a sheet record that the scan counts 499 times. Written in
// pieces so that the peak memory measured is the scan's. Run it alone
// (--benchmark_filter=OldText) for the peak to be its own.
void FillOldTextAtCeiling(Folder& f)
{
    f.dir = fs::temp_directory_path() / ("bench_archive_oldtext_" + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    const uint64_t ceiling = kMaxProjectFileBytes;
    const std::string head = "BRENVIK 1.6\r\nJEDMERE\r\n1\r\nCENA1\r\n2\r\nTABLA1\r\n499\r\n";
    const std::string sheet = "tab_1\r\nx\r\n100\r\n50\r\n1\r\nd\r\n";
    const std::string noSheet = "-\r\nx\r\n100\r\n50\r\n1\r\nd\r\n";
    std::string tail;
    for (int i = 0; i < 499; ++i)
        tail += noSheet;
    const struct {
        const char* name;
        std::string fill, tail;
    } files[] = {{"breaks.bvr", "\n", ""}, {"tab1.bvr", "tab_1\r\n", ""}, {"records.bvr", sheet, tail}};
    for (const auto& file : files) {
        std::ofstream out(f.dir / file.name, std::ios::binary);
        uint64_t size = head.size();
        out << head;
        std::string piece;
        while (size + file.fill.size() + file.tail.size() <= ceiling) {
            piece += file.fill;
            size += file.fill.size();
            if (piece.size() > 65536) {
                out << piece;
                piece.clear();
            }
        }
        out << piece << file.tail;
    }
}

void BM_ArchiveScanOldTextAtCeiling(benchmark::State& state)
{
    Folder f;
    FillOldTextAtCeiling(f);
    const std::string folder = f.dir.string() + "/";
    for (auto _ : state) {
        std::vector<std::string> totals;
        for (const std::string& name : ListArchiveFiles(folder, ""))
            totals.push_back(ScanArchiveFile(folder, name, auSquareMetre).total);
        if (totals.size() != 3) {
            state.SkipWithError("the folder does not list its 3 files");
            return;
        }
        benchmark::DoNotOptimize(ArchiveGrandTotal(totals));
    }
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    state.counters["file_bytes"] = double(kMaxProjectFileBytes);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024;
}
BENCHMARK(BM_ArchiveScanOldTextAtCeiling)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the same files as projects.
void BM_OpenOldTextAtCeiling(benchmark::State& state)
{
    Folder f;
    FillOldTextAtCeiling(f);
    for (auto _ : state) {
        for (const char* name : {"breaks.bvr", "tab1.bvr", "records.bvr"}) {
            Job job;
            OldTextTexts texts;
            benchmark::DoNotOptimize(ReadOldTextProject(job, texts, false, (f.dir / name).string()));
        }
    }
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024;
}
BENCHMARK(BM_OpenOldTextAtCeiling)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
