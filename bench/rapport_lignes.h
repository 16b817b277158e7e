#pragma once
// The benchmarks' report: one line per figure, "name: value ms".

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

class Lignes : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::printf("%s: %.3f ms\n", r.benchmark_name().c_str(), r.GetAdjustedRealTime());
            for (const auto& [nom, valeur] : r.counters)
                std::printf("%s %s: %.2f\n", r.benchmark_name().c_str(), nom.c_str(), valeur.value);
        }
    }
};

// Reports nothing: for the programs that print their own figures once every benchmark has run.
class Silencieux : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}
};
