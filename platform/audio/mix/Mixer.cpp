/*
 * Sums all playing voices into blocks of stereo floats while other threads start, stop and adjust
 * them. Play claims a slot from a fixed pool and returns its id, and the setters find the slot
 * again by that id. Mix then visits each slot, works out target gains from volume, buses, pan and
 * placement, ramps towards them over the block and steps through the samples in fixed point.
 * Streamed voices refill a small buffer from their decoder on the way. The mutex is not recursive,
 * so the functions ending in Locked expect the caller to hold it and must not call the public
 * ones.
 */
#include "platform/audio/mix/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Audio
{

namespace
{

// The frame number sits in the high 32 bits and the fraction in the low 32, so repeated steps add
// up exactly. Position 1.25 is 0x140000000.
constexpr double kOne = 4294967296.0; // positions are 32.32 fixed point frames
constexpr float kFraction = 1.0f / 4294967296.0f;

// Comparisons with NaN are false, so std::clamp would hand it back; values are made finite first.
// Volume has no upper limit.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float ClampPitch(float p) { return std::clamp(Finite(p, 1.0f), 0.05f, 8.0f); }
float ClampPan(float p) { return std::clamp(Finite(p, 0.0f), -1.0f, 1.0f); }
float ClampVolume(float v) { return std::max(Finite(v, 0.0f), 0.0f); }

// Frames of the sound per output frame, in 32.32 fixed point.
uint64_t StepOf(const Sound& sound, float pitch)
{
    // A 24000 Hz sound at pitch 1 steps half a frame, 2147483648. Kernel divides by the step, so
    // it must not be 0: a 1000 Hz sound at the lowest pitch, 0.05, still steps about 0.001 frames.
    return uint64_t(std::llround(double(sound.GetRate()) / kMixRate * pitch * kOne));
}

// A bus with nothing above it returns itself, which ends the loop in BusGainLocked. Clips is such
// a root, so Master does not scale it.
Bus Parent(Bus bus)
{
    switch (bus)
    {
    case Bus::Music:
    case Bus::Effects:
    case Bus::Voice:
        return Bus::Master;
    case Bus::ClipMusic:
    case Bus::ClipSound:
        return Bus::Clips;
    default:
        return bus;
    }
}

// Mixes as many frames as `pcm` holds data for, with the interpolation's next frame inside
// it: positions up to the last frame but one. Returns the frames mixed.
template <int Channels>
int Kernel(const float* pcm, int64_t available, uint64_t& pos, uint64_t step, float* out, int frames, float& left,
           float& right, float dLeft, float dRight)
{
    // A single frame has no neighbour to interpolate towards, and with 0 frames the unsigned
    // arithmetic below would wrap.
    if (available < 2)
        return 0;
    // The highest position whose next frame is still in the data. With 4 frames that is just under
    // 3.0: from 0 at a step of 1.5, two frames are mixed (0 and 1.5) and the position is left at
    // 3.0 for the caller to deal with.
    uint64_t last = (uint64_t(available - 1) << 32) - 1;
    if (pos > last)
        return 0;
    int n = int(std::min<uint64_t>(uint64_t(frames), (last - pos) / step + 1));
    uint64_t p = pos;
    float l = left, r = right;
    for (int i = 0; i < n; ++i)
    {
        size_t idx = size_t(p >> 32);
        float f = float(uint32_t(p)) * kFraction;
        if constexpr (Channels == 1)
        {
            float a = pcm[idx], b = pcm[idx + 1];
            float s = a + (b - a) * f;
            // Added, not stored, as the voices share one block.
            out[2 * i] += s * l;
            out[2 * i + 1] += s * r;
        }
        else
        {
            const float* a = pcm + 2 * idx;
            float sl = a[0] + (a[2] - a[0]) * f;
            float sr = a[1] + (a[3] - a[1]) * f;
            out[2 * i] += sl * l;
            out[2 * i + 1] += sr * r;
        }
        l += dLeft;
        r += dRight;
        p += step;
    }
    pos = p;
    left = l;
    right = r;
    return n;
}

// Chooses the channel count once per run instead of once per sample. Anything but 1 is taken as
// stereo, so callers pass the sound's mix channels, not the file's own count.
int MixFrames(int channels, const float* pcm, int64_t available, uint64_t& pos, uint64_t step, float* out, int frames,
              float& left, float& right, float dLeft, float dRight)
{
    return channels == 1 ? Kernel<1>(pcm, available, pos, step, out, frames, left, right, dLeft, dRight)
                         : Kernel<2>(pcm, available, pos, step, out, frames, left, right, dLeft, dRight);
}

} // namespace

// One slot of the pool, reused by voice after voice. Apart from the kept buffers, its fields mean
// nothing while `id` is 0.
struct Mixer::Voice
{
    uint32_t id = 0; // 0: free
    // Start order, used to find the oldest voice. Ids cannot serve for this, as they wrap and
    // Reset restarts them.
    uint64_t serial = 0;
    std::shared_ptr<const Sound> sound;
    VoiceSettings settings;
    bool paused = false;
    bool stopping = false; // fading out to its end; no longer counts as playing
    bool started = false;
    float fade = 1.0f;
    float fadeStep = 0.0f; // per output frame
    // Gains reached at the end of the last block, fade included; the next ramp starts from them.
    float lastLeft = 0.0f, lastRight = 0.0f;
    uint64_t pos = 0; // into the sound, or into `buffer` when streamed
    uint64_t step = 0;
    // Streamed sounds: decoded frames, `bufferFrames` of them (a zero frame ends the sound).
    std::unique_ptr<Decoder> stream;
    // Scratch space for files with more than two channels, before they are reduced into `buffer`.
    std::vector<float> decoded;
    std::vector<float> buffer;
    int64_t bufferFrames = 0;
    bool ended = false; // the stream has no more frames
};

Mixer& Mixer::Get()
{
    static Mixer s_Mixer;
    return s_Mixer;
}

Mixer::Mixer(int maxVoices)
{
    // At least one slot, because Play must find one to take over when none is free.
    m_Voices.resize(size_t(std::max(maxVoices, 1)));
    for (auto& v : m_Voices)
        v = std::make_unique<Voice>();
    m_BusVolume.fill(1.0f);
    m_BusMute.fill(false);
}

// Defined here because unique_ptr needs the complete Voice to delete it.
Mixer::~Mixer() = default;

void Mixer::SetActive(bool active)
{
    std::lock_guard lock(m_Mutex);
    m_Active = active;
    // Dropped without a ramp, since there may be no further Mix to finish one.
    if (!active)
        for (auto& v : m_Voices)
            FreeLocked(*v);
}

bool Mixer::IsActive() const
{
    std::lock_guard lock(m_Mutex);
    return m_Active;
}

// The vectors keep their memory, so the next stream in this slot can reuse it. `stream` must be
// cleared, as MixVoiceLocked tells streamed voices from whole ones by it.
void Mixer::FreeLocked(Voice& v)
{
    v.id = 0;
    v.sound.reset();
    v.stream.reset();
    v.bufferFrames = 0;
}

// A voice fading out is not found, so once Stop has run, the setters and a second Stop do nothing
// to it.
Mixer::Voice* Mixer::FindLocked(uint32_t id)
{
    if (id == 0)
        return nullptr;
    for (auto& v : m_Voices)
        if (v->id == id && !v->stopping)
            return v.get();
    return nullptr;
}

const Mixer::Voice* Mixer::FindLocked(uint32_t id) const { return const_cast<Mixer*>(this)->FindLocked(id); }

template <class F> void Mixer::Change(uint32_t voice, F&& change)
{
    std::lock_guard lock(m_Mutex);
    if (Voice* v = FindLocked(voice))
        change(*v);
}

uint32_t Mixer::Play(std::shared_ptr<const Sound> sound, const VoiceSettings& settings, std::string* error)
{
    if (!sound)
        return 0;
    // A stream is opened outside the lock: it reads the file's header.
    std::unique_ptr<Decoder> stream;
    if (sound->IsStreamed())
    {
        // Saves opening a file for nothing. IsActive takes the lock itself, so this stays ahead of
        // the lock below; the state may change in between, hence the second check there.
        if (!IsActive())
            return 0;
        std::string why;
        stream = sound->OpenStream(why);
        if (!stream)
        {
            if (error)
                *error = why;
            return 0;
        }
    }
    std::lock_guard lock(m_Mutex);
    if (!m_Active)
        return 0;
    Voice* slot = nullptr;
    for (auto& v : m_Voices)
        if (v->id == 0)
        {
            slot = v.get();
            break;
        }
    if (!slot)
    {
        // Voices fading out go first, then the lowest priority, oldest first.
        for (auto& v : m_Voices)
            if (!slot || (v->stopping && !slot->stopping) ||
                (v->stopping == slot->stopping &&
                 (v->settings.priority < slot->settings.priority ||
                  (v->settings.priority == slot->settings.priority && v->serial < slot->serial))))
                slot = v.get();
        // With priorities 0, 2 and 5 playing, a new voice of priority 0 replaces the first and one
        // of -1 is refused. A voice fading out is taken whatever its priority.
        if (!slot->stopping && slot->settings.priority > settings.priority)
            return 0;
        FreeLocked(*slot);
    }
    Voice& v = *slot;
    v.id = m_NextId++;
    // 0 means no voice, so it is skipped when the counter wraps.
    if (m_NextId == 0)
        m_NextId = 1;
    v.serial = m_NextSerial++;
    v.sound = std::move(sound);
    v.settings = settings;
    v.settings.volume = ClampVolume(settings.volume);
    v.settings.pitch = ClampPitch(settings.pitch);
    v.settings.pan = ClampPan(settings.pan);
    v.settings.spatialBlend = std::clamp(Finite(settings.spatialBlend, 0.0f), 0.0f, 1.0f);
    v.settings.listener = std::clamp(settings.listener, 0, kListeners - 1);
    v.paused = false;
    v.stopping = false;
    v.started = false;
    float fadeIn = Finite(settings.fadeInSeconds, 0.0f);
    // A fade in of 0.5 s starts at 0 and rises by 1/24000 per frame.
    v.fade = fadeIn > 0 ? 0.0f : 1.0f;
    v.fadeStep = fadeIn > 0 ? 1.0f / (fadeIn * kMixRate) : 0.0f;
    v.pos = 0;
    v.step = StepOf(*v.sound, v.settings.pitch);
    v.stream = std::move(stream);
    v.ended = false;
    v.bufferFrames = 0;
    if (v.stream)
    {
        // One frame more than is decoded, for the zero frame RefillLocked puts after the last one.
        // Sized here so that refilling need not allocate.
        size_t floats = size_t(kStreamFrames + 1) * v.sound->GetMixChannels();
        v.buffer.resize(floats);
        v.decoded.resize(v.sound->GetChannels() > 2 ? size_t(kStreamFrames) * v.sound->GetChannels() : 0);
    }
    return v.id;
}

void Mixer::Stop(uint32_t voice, float fadeSeconds)
{
    std::lock_guard lock(m_Mutex);
    Voice* v = FindLocked(voice);
    if (!v)
        return;
    // Negative, NaN and very short fades become 2 ms, which is 96 frames or a step of -1/96. The
    // slope is that of a full fade, so a voice halfway through its fade in is silent after half
    // the time.
    float seconds = std::max(Finite(fadeSeconds, 0.0f), kStopRampSeconds);
    v->stopping = true;
    v->fadeStep = -1.0f / (seconds * kMixRate);
    if (!v->started || v->paused)
        FreeLocked(*v); // never heard, or silent already: nothing to ramp down
}

void Mixer::StopOwner(uint8_t owner)
{
    std::lock_guard lock(m_Mutex);
    // Cuts at once, without a ramp, voices already fading out included.
    for (auto& v : m_Voices)
        if (v->id && v->settings.owner == owner)
            FreeLocked(*v);
}

void Mixer::StopAll()
{
    std::lock_guard lock(m_Mutex);
    for (auto& v : m_Voices)
        FreeLocked(*v);
}

void Mixer::SetPaused(uint32_t voice, bool paused)
{
    Change(voice, [&](Voice& v) { v.paused = paused; });
}

void Mixer::PauseOwner(uint8_t owner, bool paused)
{
    std::lock_guard lock(m_Mutex);
    // Unlike SetPaused, this also reaches voices fading out; they hold their fade and their slot
    // until resumed.
    for (auto& v : m_Voices)
        if (v->id && v->settings.owner == owner)
            v->paused = paused;
}

void Mixer::SetVolume(uint32_t voice, float volume)
{
    Change(voice, [&](Voice& v) { v.settings.volume = ClampVolume(volume); });
}

void Mixer::SetPitch(uint32_t voice, float pitch)
{
    Change(voice, [&](Voice& v) {
        v.settings.pitch = ClampPitch(pitch);
        // Only the step changes; the position stays, so the sound goes on from where it is.
        v.step = StepOf(*v.sound, v.settings.pitch);
    });
}

void Mixer::SetPan(uint32_t voice, float pan)
{
    Change(voice, [&](Voice& v) { v.settings.pan = ClampPan(pan); });
}

void Mixer::SetLoop(uint32_t voice, bool loop)
{
    // Read where a sound reaches its end: by MixVoiceLocked for whole sounds, by RefillLocked when
    // a stream's decoder runs out.
    Change(voice, [&](Voice& v) { v.settings.loop = loop; });
}

void Mixer::SetMuted(uint32_t voice, bool muted)
{
    Change(voice, [&](Voice& v) { v.settings.muted = muted; });
}

void Mixer::SetPlacement(uint32_t voice, float spatialBlend, Vec3 position, float maxDistance)
{
    Change(voice, [&](Voice& v) {
        v.settings.spatialBlend = std::clamp(Finite(spatialBlend, 0.0f), 0.0f, 1.0f);
        v.settings.position = position;
        v.settings.maxDistance = std::max(Finite(maxDistance, 0.0f), 0.0f);
    });
}

bool Mixer::IsPlaying(uint32_t voice) const
{
    std::lock_guard lock(m_Mutex);
    return FindLocked(voice) != nullptr;
}

int Mixer::GetVoiceCount() const
{
    std::lock_guard lock(m_Mutex);
    return int(std::count_if(m_Voices.begin(), m_Voices.end(), [](const auto& v) { return v->id && !v->stopping; }));
}

void Mixer::SetBusVolume(Bus bus, float volume)
{
    std::lock_guard lock(m_Mutex);
    if (bus < Bus::Count)
        m_BusVolume[size_t(bus)] = ClampVolume(volume);
}

// The bus's own volume, without its mute or the buses above it.
float Mixer::GetBusVolume(Bus bus) const
{
    std::lock_guard lock(m_Mutex);
    return bus < Bus::Count ? m_BusVolume[size_t(bus)] : 0.0f;
}

void Mixer::SetBusMute(Bus bus, bool muted)
{
    std::lock_guard lock(m_Mutex);
    if (bus < Bus::Count)
        m_BusMute[size_t(bus)] = muted;
}

bool Mixer::GetBusMute(Bus bus) const
{
    std::lock_guard lock(m_Mutex);
    return bus < Bus::Count && m_BusMute[size_t(bus)];
}

void Mixer::SetListener(int listener, Vec3 position, Vec3 forward)
{
    std::lock_guard lock(m_Mutex);
    if (listener < 0 || listener >= kListeners)
        return;
    float len = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    // The negated test also catches NaN.
    if (!(len > 1e-6f) || !std::isfinite(len))
        forward = {0, 0, 1}, len = 1;
    forward = {forward.x / len, forward.y / len, forward.z / len};
    // right = up × forward, with up +y; flattened onto the ground plane.
    Vec3 right{forward.z, 0.0f, -forward.x};
    float rl = std::sqrt(right.x * right.x + right.z * right.z);
    m_Listeners[size_t(listener)].position = position;
    // Looking straight up or down leaves no direction on the ground, so right falls back to +x.
    m_Listeners[size_t(listener)].right = rl > 1e-6f ? Vec3{right.x / rl, 0.0f, right.z / rl} : Vec3{1, 0, 0};
}

float Mixer::BusGainLocked(Bus bus) const
{
    float gain = 1.0f;
    for (;;)
    {
        size_t i = size_t(bus);
        // ClipMusic at 0.5 under Clips at 0.8 gives 0.4; a mute on either gives 0.
        gain *= m_BusMute[i] ? 0.0f : m_BusVolume[i];
        Bus parent = Parent(bus);
        if (parent == bus)
            return gain;
        bus = parent;
    }
}

void Mixer::TargetGainsLocked(const Voice& v, float& left, float& right) const
{
    const VoiceSettings& s = v.settings;
    float gain = s.muted ? 0.0f : s.volume * BusGainLocked(s.bus);
    float pan = s.pan;
    if (s.spatialBlend > 0.0f)
    {
        const Listener& l = m_Listeners[size_t(s.listener)];
        float dx = s.position.x - l.position.x, dy = s.position.y - l.position.y, dz = s.position.z - l.position.z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        float attenuation;
        if (s.rolloff == Rolloff::Linear)
            attenuation =
                s.maxDistance > 0.0f ? std::clamp(1.0f - d / s.maxDistance, 0.0f, 1.0f) : (d > 0 ? 0.0f : 1.0f);
        else
            attenuation = d >= s.maxDistance ? 0.0f : d <= s.minDistance ? 1.0f : s.minDistance / d;
        // The cosine of the angle to the listener's right: 1 straight right, -1 straight left, 0
        // ahead, behind or overhead.
        float side = d > 1e-6f ? (dx * l.right.x + dz * l.right.z) / d : 0.0f;
        // Positions that are not finite end here, so that no NaN reaches the shared block.
        if (!std::isfinite(attenuation) || !std::isfinite(side))
            attenuation = 0.0f, side = 0.0f;
        // Inverse with minDistance 1 gives 0.25 at distance 4; a blend of 0.5 then scales the gain
        // by 0.625.
        gain *= 1.0f + (attenuation - 1.0f) * s.spatialBlend;
        pan = std::clamp(pan + (side - pan) * s.spatialBlend, -1.0f, 1.0f);
    }
    // Pan only lowers the far side: 0.5 gives left 0.5 and right 1, and the centre leaves both
    // full.
    left = gain * std::min(1.0f, 1.0f - pan);
    right = gain * std::min(1.0f, 1.0f + pan);
}

bool Mixer::RefillLocked(Voice& v)
{
    // Keeps the frames from the current one on, then decodes behind them.
    int channels = v.sound->GetMixChannels();
    // A large step can pass the end of the buffer. With 4096 frames and a position of 4100, all
    // 4096 are dropped and the position becomes 4 in the data decoded next.
    int64_t keep = std::min<int64_t>(int64_t(v.pos >> 32), v.bufferFrames);
    if (keep > 0)
    {
        std::memmove(v.buffer.data(), v.buffer.data() + keep * channels,
                     size_t(v.bufferFrames - keep) * channels * sizeof(float));
        v.bufferFrames -= keep;
        v.pos -= uint64_t(keep) << 32;
    }
    if (v.ended)
        return false;
    bool grew = false;
    int rewinds = 0;
    while (v.bufferFrames < kStreamFrames)
    {
        int64_t want = kStreamFrames - v.bufferFrames;
        float* to = v.buffer.data() + v.bufferFrames * channels;
        // One or two channels are read straight into place.
        bool direct = v.sound->GetChannels() == channels;
        int64_t n = v.stream->Read(direct ? to : v.decoded.data(), want);
        if (n > 0)
        {
            if (!direct)
                Sound::ToMixChannels(v.decoded.data(), v.sound->GetChannels(), to, channels, n);
            v.bufferFrames += n;
            grew = true;
            rewinds = 0;
            continue;
        }
        // At the end: a loop goes on from the first frame in the same buffer, so the seam is
        // interpolated like any other pair of frames.
        if (v.settings.loop && rewinds == 0 && v.stream->Seek(0))
        {
            // Each successful read clears the count, so a 100 frame loop can wrap many times in
            // one fill, while a file that gives nothing after a rewind ends instead of spinning
            // here.
            ++rewinds;
            continue;
        }
        v.ended = true;
        // Gives the last real frame a neighbour, so it slides to silence. It fits because fewer
        // than kStreamFrames frames are held here.
        std::fill_n(v.buffer.data() + v.bufferFrames * channels, channels, 0.0f);
        ++v.bufferFrames;
        return true;
    }
    return grew;
}

void Mixer::MixVoiceLocked(Voice& v, float* out, int frames)
{
    float targetLeft, targetRight;
    TargetGainsLocked(v, targetLeft, targetRight);
    // The fade is worked out per block and applied as a straight ramp, so a 96 frame stop in a 512
    // frame block reaches 0 at the block's end.
    float fadeEnd = std::clamp(v.fade + v.fadeStep * float(frames), 0.0f, 1.0f);
    if (!v.started)
    {
        // A new voice starts at its target; ramping from the slot's old gains would carry over the
        // previous voice's level.
        v.lastLeft = targetLeft * v.fade;
        v.lastRight = targetRight * v.fade;
        v.started = true;
    }
    float left = v.lastLeft, right = v.lastRight;
    float endLeft = targetLeft * fadeEnd, endRight = targetRight * fadeEnd;
    float dLeft = (endLeft - left) / float(frames), dRight = (endRight - right) / float(frames);
    v.fade = fadeEnd;
    // The exact end values are kept, not the summed `left` and `right`, so rounding does not build
    // up from block to block.
    v.lastLeft = endLeft;
    v.lastRight = endRight;

    const Sound& sound = *v.sound;
    int channels = sound.GetMixChannels();
    int done = 0;
    bool finished = false;
    if (!v.stream)
    {
        const float* pcm = sound.GetPcm();
        int64_t length = sound.GetFrames();
        while (done < frames)
        {
            // Runs up to the last frame but one; the code below handles the last frame and the
            // wrap, then the loop comes back here.
            done += MixFrames(channels, pcm, length, v.pos, v.step, out + 2 * done, frames - done, left, right, dLeft,
                              dRight);
            if (done == frames)
                break;
            int64_t idx = int64_t(v.pos >> 32);
            if (idx >= length)
            {
                if (!v.settings.loop)
                {
                    finished = true;
                    break;
                }
                // Subtracting the length keeps the fraction: at length 100, position 100.25
                // becomes 0.25. A step longer than the sound takes several rounds.
                v.pos -= uint64_t(length) << 32;
                continue;
            }
            // The last frame: its successor is the first one when looping, silence otherwise.
            const float* a = pcm + idx * channels;
            const float* b = v.settings.loop ? pcm : nullptr;
            float f = float(uint32_t(v.pos)) * kFraction;
            float sl = a[0] + ((b ? b[0] : 0.0f) - a[0]) * f;
            float sr = channels == 1 ? sl : a[1] + ((b ? b[1] : 0.0f) - a[1]) * f;
            out[2 * done] += sl * left;
            out[2 * done + 1] += sr * right;
            left += dLeft;
            right += dRight;
            v.pos += v.step;
            ++done;
        }
    }
    else
    {
        while (done < frames)
        {
            done += MixFrames(channels, v.buffer.data(), v.bufferFrames, v.pos, v.step, out + 2 * done, frames - done,
                              left, right, dLeft, dRight);
            if (done == frames)
                break;
            // Mixing stopped at the last buffered frame or beyond, so when nothing could be added
            // the voice is over. Otherwise the loop mixes on from the refilled buffer.
            if (!RefillLocked(v) && int64_t(v.pos >> 32) + 1 >= v.bufferFrames)
            {
                finished = true;
                break;
            }
        }
    }
    if (finished || (v.stopping && v.fade <= 0.0f))
        FreeLocked(v);
}

void Mixer::Mix(float* out, int frames)
{
    if (frames <= 0)
        return;
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    std::lock_guard lock(m_Mutex);
    for (auto& v : m_Voices)
        if (v->id && !v->paused)
            MixVoiceLocked(*v, out, frames);
    // Only the finished sum is clamped: voices at 0.8 and 0.8 become 1, while 1.6 and -0.9 still
    // give 0.7.
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Reset()
{
    std::lock_guard lock(m_Mutex);
    m_Active = false;
    for (auto& v : m_Voices)
        FreeLocked(*v);
    m_BusVolume.fill(1.0f);
    m_BusMute.fill(false);
    m_Listeners = {};
    // Ids start over, so one kept from before may come to name a new voice.
    m_NextId = 1;
}

} // namespace Audio
