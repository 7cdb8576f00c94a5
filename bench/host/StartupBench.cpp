// Start-up time of the sample game: from spawning the player to its "lua completed." line, beside
// the baseline of spawning the same player for its usage text (process start and exit alone).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Declared here because POSIX leaves that to the program; passing it on gives the player this
// process's environment.
extern char** environ;

namespace
{

// Spawns the player with `args`, reads its standard output until a line containing `until`
// appears (or the output ends), then stops it. Returns false if the line never came.
bool RunPlayer(const std::vector<std::string>& args, const char* until)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    std::string player = ORVIA_PLAYER_PATH;
    argv.push_back(player.data());
    // Writable copies that outlive the spawn call, since argv holds plain pointers into them.
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, player.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read would never report the end of the output
    // after the player exits.
    close(fds[1]);
    if (rc != 0)
    {
        close(fds[0]);
        throw std::runtime_error("cannot start the player");
    }
    std::string seen;
    // With no text to wait for, the search loop is skipped and the output is drained below
    // instead.
    bool found = until == nullptr;
    char buffer[4096];
    while (!found)
    {
        ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        // Output is gathered whole, so a match split over two reads, such as "lua comp" and
        // "leted.", is still found.
        seen.append(buffer, static_cast<size_t>(n));
        found = seen.find(until) != std::string::npos;
    }
    // The player is killed once the line is seen or the output ends; its pid stays valid until
    // waitpid. Without a line to wait for, reading to the end lets the player finish by itself,
    // not blocked on a full pipe.
    if (until)
        kill(pid, SIGKILL);
    else
        while (read(fds[0], buffer, sizeof(buffer)) > 0)
        {
        }
    close(fds[0]);
    int status = 0;
    // Reaps the child, so passes leave no zombies and the next starts after this one is gone.
    waitpid(pid, &status, 0);
    return found;
}

std::string DataFolder() { return std::string("/tmp/orvia-startup-bench-") + std::to_string(getpid()); }

void BM_SampleToLuaCompleted(benchmark::State& state)
{
    std::vector<std::string> args = {std::string(ORVIA_SOURCE_DIR) + "/games/sample", "--data", DataFolder(),
                                     "--fixed-step"};
    for (auto _ : state)
    {
        if (!RunPlayer(args, "lua completed."))
        {
            state.SkipWithError("the sample did not reach \"lua completed.\"");
            break;
        }
    }
}

void BM_BaselinePlayerProcess(benchmark::State& state)
{
    for (auto _ : state)
        RunPlayer({"--help"}, nullptr);
}

// Wall time, because the work happens in a child process whose CPU time the library does not
// count.
BENCHMARK(BM_BaselinePlayerProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SampleToLuaCompleted)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The ratio of the two, printed after the table.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter
    {
        double baseline = 0, sample = 0;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs)
            {
                std::string name = r.benchmark_name();
                // With --benchmark_repetitions the medians are compared (they come after the
                // repetitions and replace them), else the single runs.
                bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
                if (r.error_occurred || (r.run_type != Run::RT_Iteration && !median))
                    continue;
                if (name.find("Baseline") != std::string::npos)
                    baseline = r.GetAdjustedRealTime();
                else if (name.find("Sample") != std::string::npos)
                    sample = r.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.baseline > 0 && reporter.sample > 0)
        std::printf("start-up to \"lua completed.\": %.2f ms, %.2fx a bare player process (%.2f ms)\n", reporter.sample,
                    reporter.sample / reporter.baseline, reporter.baseline);
    std::error_code ec;
    std::filesystem::remove_all(DataFolder(), ec);
    benchmark::Shutdown();
    return 0;
}
