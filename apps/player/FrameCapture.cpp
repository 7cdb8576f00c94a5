#include "apps/player/FrameCapture.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/PngWriter.h"
#include "platform/engine/render/RasterWorkers.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Orvia::Player
{

namespace
{
constexpr size_t kPathMax = 4096;

// Written to a temporary file beside it and renamed over it, so a reader never sees half a
// frame. Plain system calls and the caller's buffers: nothing allocated per frame.
bool WriteAtomic(const char* path, const char* temp, const std::vector<uint8_t>& bytes)
{
    int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    bool ok = ::close(fd) == 0 && done == bytes.size() && ::rename(temp, path) == 0;
    if (!ok)
        ::unlink(temp);
    return ok;
}
} // namespace

struct FrameCapture::Encoders
{
    struct Slot
    {
        std::vector<uint8_t> pixels; // the frame as the texture holds it, bottom row first
        int width = 0, height = 0;
        int64_t number = 0;
    };

    std::string folder;
    int level = kFastLevel;
    std::vector<Slot> slots;
    std::vector<int> free;  // slots to fill
    std::vector<int> queue; // filled slots in order, a ring of slots.size()
    size_t head = 0, queued = 0;
    std::mutex mutex;
    std::condition_variable work, freed;
    bool stop = false;
    std::atomic<int64_t> written{0};
    std::vector<std::thread> threads;

    Encoders(const std::string& dir, int lvl, int workers) : folder(dir), level(lvl)
    {
        // Two frames more than encoders: the loop copies one while each encoder has one.
        slots.resize(size_t(workers) + 2);
        queue.resize(slots.size());
        for (int i = int(slots.size()) - 1; i >= 0; --i)
            free.push_back(i);
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([this, i] { Work(i); });
    }
    ~Encoders() { Join(); }
    // Returns once every queued frame is written.
    void Join()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        work.notify_all();
        for (std::thread& t : threads)
            t.join();
        threads.clear();
    }

    // Returns once every frame handed over is written.
    void Flush()
    {
        std::unique_lock lock(mutex);
        freed.wait(lock, [this] { return free.size() == slots.size(); });
    }

    int TakeFree()
    {
        std::unique_lock lock(mutex);
        freed.wait(lock, [this] { return !free.empty(); });
        int slot = free.back();
        free.pop_back();
        return slot;
    }
    // Every slot not being encoded gets room for frames of `bytes`: all of them at the first
    // frame, so that no later frame of that size allocates (slots are reused most recent first,
    // and some may wait unused for a long time).
    void ReserveFree(size_t bytes)
    {
        std::lock_guard lock(mutex);
        for (int i : free)
            slots[size_t(i)].pixels.reserve(bytes);
    }
    void Queue(int slot)
    {
        {
            std::lock_guard lock(mutex);
            queue[(head + queued) % queue.size()] = slot;
            ++queued;
        }
        work.notify_one();
    }

    void Work(int worker)
    {
        Engine::PngWriter writer(level);
        std::vector<uint8_t> bytes;
        char path[kPathMax], temp[kPathMax + 32];
        for (;;)
        {
            int slot;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [this] { return stop || queued > 0; });
                if (queued == 0)
                    return; // stopping, and every frame written
                slot = queue[head];
                head = (head + 1) % queue.size();
                --queued;
            }
            Slot& s = slots[size_t(slot)];
            const std::ptrdiff_t stride = std::ptrdiff_t(s.width) * 4;
            const uint8_t* top = s.pixels.data() + size_t(s.height - 1) * size_t(stride);
            std::snprintf(path, sizeof path, "%s/frame-%06lld.png", folder.c_str(), static_cast<long long>(s.number));
            std::snprintf(temp, sizeof temp, "%s.tmp%d-%d", path, int(::getpid()), worker);
            std::string error;
            if (!writer.Encode(s.width, s.height, top, -stride, bytes, error))
                Engine::Log::Error(std::string("Capture ") + path + ": " + error);
            else if (!WriteAtomic(path, temp, bytes))
                Engine::Log::Error(std::string("Capture ") + path + ": cannot write: " + std::strerror(errno));
            else
                written.fetch_add(1);
            {
                std::lock_guard lock(mutex);
                free.push_back(slot);
            }
            freed.notify_all();
        }
    }
};

std::string FrameCapture::FileName(int64_t frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

FrameCapture::FrameCapture() = default;
FrameCapture::~FrameCapture() { Stop(); }

int64_t FrameCapture::GetWrittenCount() const { return m_Encoders ? m_Encoders->written.load() : m_Written; }

bool FrameCapture::Start(const std::string& folder, int64_t every, std::string& error, int level)
{
    Stop();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec))
    {
        error = "cannot make the capture folder " + folder + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (folder.size() + 32 >= kPathMax)
    {
        error = "the capture folder's path is too long: " + folder;
        return false;
    }
    m_Folder = folder;
    m_Every = every < 1 ? 1 : every;
    m_Frame = 0;
    m_Written = 0;
    // Cores left to the encoders: the rasteriser takes the others while a frame is drawn.
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    m_Encoders = std::make_unique<Encoders>(folder, std::clamp(level, 0, 9), std::clamp(cores - 1, 1, 4));
    // A frame decides whether it renders when it begins, so the request for a due frame is
    // made at the end of the frame before it. m_Frame counts the frames finished.
    if (m_Every == 1)
        Engine::FrameLoop::RequestRender();
    // The frame ends after its render stage: a due frame that was drawn is handed over then
    // (read from the renderer, not through its event, whose call copies its listeners).
    Engine::Texture* last = Engine::FrameRenderer::GetLastFrame();
    m_SeenVersion = last ? last->GetVersion() : 0;
    m_SeenFrame = last ? last->GetInstanceId() : -1;
    m_Hook = Engine::FrameLoop::AddHook(Engine::FrameStage::Destroy, "FrameCapture", [this] {
        int64_t current = m_Frame + 1;
        Engine::Texture* frame = Engine::FrameRenderer::GetLastFrame();
        if (frame && (frame->GetVersion() != m_SeenVersion || frame->GetInstanceId() != m_SeenFrame))
        {
            m_SeenVersion = frame->GetVersion();
            m_SeenFrame = frame->GetInstanceId();
            if (current % m_Every == 0)
                Submit(*frame, current);
        }
        ++m_Frame;
        if ((m_Frame + 1) % m_Every == 0)
            Engine::FrameLoop::RequestRender();
    });
    Engine::FrameRenderer::EnsureInstalled();
    return true;
}

void FrameCapture::Submit(const Engine::Texture& frame, int64_t number)
{
    if (!m_Encoders || frame.GetFormat() != Engine::TextureFormat::RGBA32)
        return;
    int slot = m_Encoders->TakeFree();
    Encoders::Slot& s = m_Encoders->slots[size_t(slot)];
    auto raw = frame.GetRawData();
    if (s.pixels.capacity() < raw.size())
        m_Encoders->ReserveFree(raw.size());
    s.pixels.resize(raw.size()); // capacity kept: no allocation once the size is known
    // Copied in pieces on the raster threads, which are idle between frames: the frame loop
    // waits for this copy, not for the encoding.
    struct Copy
    {
        const uint8_t* from;
        uint8_t* to;
        size_t size, piece;
        static void Run(void* context, int i)
        {
            auto* c = static_cast<Copy*>(context);
            size_t begin = size_t(i) * c->piece;
            if (begin < c->size)
                std::memcpy(c->to + begin, c->from + begin, std::min(c->piece, c->size - begin));
        }
    };
    const int pieces = std::max(1, Engine::RasterWorkers::GetCount());
    Copy copy{raw.data(), s.pixels.data(), raw.size(), (raw.size() + size_t(pieces) - 1) / size_t(pieces)};
    Engine::RasterWorkers::Run(pieces, &Copy::Run, &copy);
    s.width = frame.GetWidth();
    s.height = frame.GetHeight();
    s.number = number;
    m_Encoders->Queue(slot);
}

void FrameCapture::Flush()
{
    if (m_Encoders)
        m_Encoders->Flush();
}

void FrameCapture::Stop()
{
    if (m_Hook >= 0)
        Engine::FrameLoop::RemoveHook(m_Hook);
    m_Hook = -1;
    if (m_Encoders)
    {
        m_Encoders->Join(); // the frames still being written
        m_Written = m_Encoders->written.load();
        m_Encoders.reset();
    }
}

} // namespace Orvia::Player
