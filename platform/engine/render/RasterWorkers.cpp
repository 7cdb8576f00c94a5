/*
 * Spreads numbered jobs over the calling thread and a pool of waiting threads. RasterWorkers::Run
 * loops on the caller when one thread is enough; otherwise it sizes the pool, and caller and
 * workers draw indices from one atomic counter until they run out. The pool holds a single job, so
 * calls to Run must not overlap or nest.
 */
#include "platform/engine/render/RasterWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine
{

namespace
{
class Pool
{
public:
    // Joins the workers, since destroying a std::thread that is still joinable ends the program.
    ~Pool() { Resize(0); }

    void Resize(int workers)
    {
        if (workers == int(m_Threads.size()))
            return;
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
            // Workers wait for a changed generation, not for m_Stop: without this step they would
            // sleep on and join would hang.
            ++m_Generation;
        }
        m_Wake.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
        m_Threads.clear();
        m_Stop = false;
        // Each worker starts from the generation current now, so a Run right after is seen.
        uint64_t generation = m_Generation;
        for (int i = 0; i < workers; ++i)
            m_Threads.emplace_back([this, generation] { Work(generation); });
    }

    int Workers() const { return int(m_Threads.size()); }

    void Run(int jobs, RasterWorkers::Job job, void* context)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Job = job;
            m_Context = context;
            m_Jobs = jobs;
            m_Next.store(0);
            // Counts workers that will find no index left too, so the next Run cannot replace the
            // job while one still reads it.
            m_Busy = int(m_Threads.size());
            ++m_Generation;
        }
        m_Wake.notify_all();
        Take();
        std::unique_lock lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Busy == 0; });
    }

private:
    void Take()
    {
        // With 3 jobs and 2 threads, indices 0 to 2 are run, and drawing 3 and 4 ends the two
        // loops.
        for (int i = m_Next.fetch_add(1); i < m_Jobs; i = m_Next.fetch_add(1))
            m_Job(m_Context, i);
    }

    void Work(uint64_t seen)
    {
        for (;;)
        {
            {
                std::unique_lock lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_Generation != seen; });
                seen = m_Generation;
                if (m_Stop)
                    return;
            }
            Take();
            {
                std::lock_guard lock(m_Mutex);
                if (--m_Busy == 0)
                    m_Done.notify_one();
            }
        }
    }

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    RasterWorkers::Job m_Job = nullptr;
    void* m_Context = nullptr;
    int m_Jobs = 0;
    std::atomic<int> m_Next{0};
    int m_Busy = 0;
    uint64_t m_Generation = 0;
    bool m_Stop = false;
};

int s_Count = 0;

Pool& ThePool()
{
    static Pool s_Pool;
    return s_Pool;
}

int Resolved()
{
    if (s_Count > 0)
        return s_Count;
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1, int(std::thread::hardware_concurrency()));
}
} // namespace

void RasterWorkers::SetCount(int count) { s_Count = std::max(0, count); }

int RasterWorkers::GetSetting() { return s_Count; }

int RasterWorkers::GetCount() { return Resolved(); }

void RasterWorkers::Run(int jobs, Job job, void* context)
{
    // Only chooses between loop and pool: with a count of 4 and 2 jobs, all 3 workers still wake.
    int threads = std::min(Resolved(), jobs);
    if (threads <= 1)
    {
        for (int i = 0; i < jobs; ++i)
            job(context, i);
        return;
    }
    Pool& pool = ThePool();
    // Workers are kept for the next frame; a change of the setting replaces them.
    if (pool.Workers() != Resolved() - 1)
        pool.Resize(Resolved() - 1);
    pool.Run(jobs, job, context);
}

} // namespace Engine
