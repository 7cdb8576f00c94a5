#pragma once
// A benchmark main that runs every registered case, prints the usual table, and then one line per
// comparison: our time divided by each baseline's time in the same run. Cases are named
// "Group/Orvia" and "Group/<baseline>"; below 1.0 means ours is faster.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace OrviaBench
{

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // With --benchmark_repetitions the medians are compared, else the single runs.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            std::string name = run.run_name.str();
            size_t slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            // "Group/Who/args..." compares within "Group/args...".
            std::string group = name.substr(0, slash);
            std::string who = name.substr(slash + 1);
            if (size_t extra = who.find('/'); extra != std::string::npos)
            {
                group += who.substr(extra);
                who = who.substr(0, extra);
            }
            if (m_Times.find(group) == m_Times.end())
                m_Order.push_back(group);
            m_Times[group][who] = run.GetAdjustedRealTime(); // a median replaces the repetitions
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRatios (Orvia time / baseline time, same run):\n");
        for (const std::string& group : m_Order)
        {
            const auto& times = m_Times[group];
            auto found = times.find("Orvia");
            if (found == times.end())
                continue;
            double ours = found->second;
            for (const auto& [who, t] : times)
                if (who != "Orvia")
                    std::printf("  %-28s vs %-12s %6.3fx\n", group.c_str(), who.c_str(), ours / t);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_Times;
    std::vector<std::string> m_Order;
};

inline int RunAll(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace OrviaBench

#define ORVIA_BENCH_RATIO_MAIN()                                                                                       \
    int main(int argc, char** argv) { return OrviaBench::RunAll(argc, argv); }
