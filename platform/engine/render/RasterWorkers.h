#pragma once
// The threads a frame is rasterised on: the calling thread and count - 1 workers that wait
// between frames. Jobs are numbered; which thread takes which job never changes a result.

namespace Engine
{

class RasterWorkers
{
public:
    // Threads used per frame; 0 (the default) means one per core. 1 draws on the caller alone.
    static void SetCount(int count);
    static int GetCount();
    // The setting as given (0: one per core).
    static int GetSetting();

    using Job = void (*)(void* context, int index);
    // Runs job(context, i) for every i in [0, jobs) and returns when all are done.
    static void Run(int jobs, Job job, void* context);
};

} // namespace Engine
