// The platform's sound device: the backend's audio device (stereo, 16-bit, 44100 or 48000 Hz)
// pulls its buffers from a mixer of every playing voice. A voice reads 8-bit unsigned mono
// samples at its own frequency, resampled by linear interpolation, scaled by its volume and
// pan, and added into a float accumulator. The sum goes through the master stage: headroom
// (the sounds are made near full scale, so a few together would clip), the player's volume,
// and a limiter that keeps any overlap below full scale.
//
// Threads: the game thread changes voices, the device's audio thread mixes them. Every change
// takes the device lock for a few instructions; the pull holds the same lock while it mixes
// one buffer of at most 512 frames, so the game never waits longer than that.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/platform/audio.h"
#include "engine/platform/backend/backend.h"
#include "engine/platform/device/device.h"

namespace {

// A sound resampled once for one cursor step, played from its start: the value the mixer's
// interpolation gives at each output frame, so that mixing it is a multiply and an add.
struct Rendered {
    std::uint64_t step = 0;
    std::vector<float> frames;
};

// Samples shared by a voice and all its duplicates.
struct SampleData {
    std::unique_ptr<UCHAR[]> bytes;
    DWORD size = 0;
    bool locked = false;  // being written by the game: the mixer leaves it alone meanwhile
    const void* lock_ptr = nullptr;
    // Resampled for the steps its voices play at; changed only under the device lock.
    std::vector<std::shared_ptr<const Rendered>> rendered;
};

}  // namespace

struct DSBuffer {
    DSDevice* device = nullptr;
    std::shared_ptr<SampleData> samples;
    DWORD caps = 0;
    DWORD format_rate = 0;
    LONG volume = DSBVOLUME_MAX;
    LONG pan = DSBPAN_CENTER;
    DWORD frequency = 0;
    // Read by the mixer, so changed only under the device lock.
    bool playing = false;
    bool looping = false;
    std::uint64_t cursor = 0;  // sample index, 32.32 fixed point
    std::uint64_t step = 0;    // cursor advance per output frame
    float gain_left = 1.0f;
    float gain_right = 1.0f;
    std::shared_ptr<const Rendered> rendered;  // the samples at this voice's step, if made
};

struct DSDevice {
    bool opened = false;  // false: no audio device, mixed only through plat_audio_mix
    int rate = 0;
    std::vector<DSBuffer*> voices;
    float limiter_gain = 1.0f;  // the limiter's present gain, carried from buffer to buffer
    float limiter_release = 0.0f;
};

namespace {

constexpr int WANTED_RATE = 44100;
constexpr int DEVICE_FRAMES = 512;  // about 12 ms of latency at 44100
constexpr int MIX_CHUNK = 512;

// The master stage. Headroom: every sound peaks near full scale, and the trainee waves
// overlap up to a dozen of them; this brings a busy wave to about -16 LUFS.
constexpr float DEFAULT_HEADROOM_DB = -12.0f;
// The limiter holds every sample at or below this (-2 dBFS), which leaves room for the peaks
// between samples that a converter's reconstruction filter makes.
constexpr float LIMIT = 26029.0f;
constexpr float LIMITER_RELEASE_SECONDS = 0.08f;

bool headroom_on = true;
bool rendering_on = true;  // off: every voice interpolated as it plays (the tests' reference)
int master_percent = PLAT_VOLUME_DEFAULT;
bool master_muted = false;

DSDevice* device = nullptr;
int offline_rate = 0;
bool (*refusal)(unsigned call) = nullptr;

bool refused(unsigned call) { return refusal && refusal(call); }

// Holds the audio device's lock, which the device's pulls also run under.
class DeviceLock {
public:
    explicit DeviceLock(const DSDevice* ds) : locked_(ds && ds->opened) {
        if (locked_) backend_audio_lock();
    }
    ~DeviceLock() {
        if (locked_) backend_audio_unlock();
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    bool locked_;
};

// Hundredths of a decibel to a linear factor; the bottom of the range is silence.
float gain_of(long hundredths_db) {
    if (hundredths_db <= DSBVOLUME_MIN) return 0.0f;
    return std::pow(10.0f, static_cast<float>(hundredths_db) / 2000.0f);
}

void update_gains(DSBuffer* b) {
    // A positive pan attenuates the left channel, a negative one the right.
    b->gain_left = gain_of(static_cast<long>(b->volume) - std::max<long>(0, b->pan));
    b->gain_right = gain_of(static_cast<long>(b->volume) + std::min<long>(0, b->pan));
}

void update_step(DSBuffer* b) {
    b->step = (static_cast<std::uint64_t>(b->frequency) << 32) / static_cast<std::uint64_t>(b->device->rate);
}

// The voice's value at a cursor: linear interpolation between the two samples around it
// (past the last, the first again when looping, else the last held), as 16-bit scale.
inline float sample_at(const UCHAR* data, DWORD size, bool looping, std::uint64_t cursor) {
    const std::uint64_t index = cursor >> 32;
    const float frac = static_cast<float>(cursor & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    const int s0 = data[index] - 128;
    const int s1 = index + 1 < size ? data[index + 1] - 128 : (looping ? data[0] - 128 : s0);
    return (static_cast<float>(s0) + static_cast<float>(s1 - s0) * frac) * 256.0f;
}

// A rendered one-shot is this long at most (about 90 s at 48000): longer ones are
// interpolated as they play.
constexpr std::uint64_t MAX_RENDERED_FRAMES = 1u << 22;

// The samples at every output frame of a one-shot played at step from its start.
std::shared_ptr<const Rendered> render(const SampleData& s, std::uint64_t step) {
    const std::uint64_t end = static_cast<std::uint64_t>(s.size) << 32;
    const std::uint64_t n = (end + step - 1) / step;
    if (n > MAX_RENDERED_FRAMES) return nullptr;
    auto r = std::make_shared<Rendered>();
    r->step = step;
    r->frames.resize(n);
    for (std::uint64_t i = 0; i < n; ++i) r->frames[i] = sample_at(s.bytes.get(), s.size, false, i * step);
    return r;
}

// The fast way through a one-shot: rendered frames from a cursor on the rendering's grid,
// the same sums as interpolating each frame. False when the voice cannot take it.
bool mix_rendered(DSBuffer* b, float* acc, int frames) {
    const Rendered* r = b->rendered.get();
    if (!r || !rendering_on || b->looping || r->step != b->step || b->cursor % b->step != 0) return false;
    const std::uint64_t first = b->cursor / b->step;
    if (first >= r->frames.size()) return false;
    const auto n =
        static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), r->frames.size() - first));
    const float* x = r->frames.data() + first;
    const float gl = b->gain_left, gr = b->gain_right;
    int i = 0;
#if defined(__SSE2__)
    // Four frames at a time: each value doubled into left and right, the same products and
    // sums as one at a time.
    const __m128 gains = _mm_set_ps(gr, gl, gr, gl);
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        float* a = acc + 2 * i;
        _mm_storeu_ps(a, _mm_add_ps(_mm_loadu_ps(a), _mm_mul_ps(_mm_unpacklo_ps(v, v), gains)));
        _mm_storeu_ps(a + 4, _mm_add_ps(_mm_loadu_ps(a + 4), _mm_mul_ps(_mm_unpackhi_ps(v, v), gains)));
    }
#endif
    for (; i < n; ++i) {
        acc[2 * i] += x[i] * gl;
        acc[2 * i + 1] += x[i] * gr;
    }
    if (first + static_cast<std::uint64_t>(n) == r->frames.size()) {
        // A one-shot stops by itself; the next play starts from the beginning.
        b->playing = false;
        b->cursor = 0;
    } else {
        b->cursor += static_cast<std::uint64_t>(n) * b->step;
    }
    return true;
}

void mix_voice(DSBuffer* b, float* acc, int frames) {
    const SampleData& s = *b->samples;
    if (!b->playing || s.locked) return;
    if (mix_rendered(b, acc, frames)) return;
    const UCHAR* data = s.bytes.get();
    const std::uint64_t end = static_cast<std::uint64_t>(s.size) << 32;
    for (int i = 0; i < frames; ++i) {
        const float x = sample_at(data, s.size, b->looping, b->cursor);
        acc[2 * i] += x * b->gain_left;
        acc[2 * i + 1] += x * b->gain_right;
        b->cursor += b->step;
        if (b->cursor >= end) {
            if (!b->looping) {
                // A one-shot stops by itself; the next play starts from the beginning.
                b->playing = false;
                b->cursor = 0;
                return;
            }
            b->cursor %= end;
        }
    }
}

float headroom_gain() {
    static const float gain = std::pow(10.0f, DEFAULT_HEADROOM_DB / 20.0f);
    return headroom_on ? gain : 1.0f;
}

// The player's volume: a square law, so each step sounds about as big as the last.
float master_gain() {
    if (master_muted) return 0.0f;
    const float v = static_cast<float>(master_percent) / 100.0f;
    return headroom_gain() * v * v;
}

// A peak limiter linked across both channels: the gain drops at once to whatever keeps the
// frame at the limit, so no sample ever passes it, and recovers smoothly afterwards. Below
// the limit it does nothing, so a sound alone keeps its shape exactly. Without headroom (a
// test's plain sum) the limit is full scale itself.
void limit_and_store(DSDevice* ds, const float* acc, int16_t* out, int frames) {
    const float limit = headroom_on ? LIMIT : 32768.0f;
    const float low = -limit, high = std::min(limit, 32767.0f);
    float g = ds->limiter_gain;
    for (int i = 0; i < frames; ++i) {
        const float l = acc[2 * i], r = acc[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float wanted = peak > limit ? limit / peak : 1.0f;
        g = wanted < g ? wanted : g + (wanted - g) * ds->limiter_release;
        // The product can round a hair past the limit: the clamp keeps it there.
        out[2 * i] = static_cast<int16_t>(std::lrint(std::clamp(l * g, low, high)));
        out[2 * i + 1] = static_cast<int16_t>(std::lrint(std::clamp(r * g, low, high)));
    }
    ds->limiter_gain = g;
}

bool any_playing(const DSDevice* ds) {
    for (const DSBuffer* b : ds->voices)
        if (b->playing && !b->samples->locked) return true;
    return false;
}

// Nothing plays: the output is silence whatever the limiter's gain, which recovers as it
// would over silent frames (until it stops changing, within a frame or a few seconds).
void store_silence(DSDevice* ds, int16_t* out, int frames) {
    std::fill(out, out + 2 * static_cast<size_t>(frames), int16_t{0});
    float g = ds->limiter_gain;
    for (int i = 0; i < frames; ++i) {
        const float next = 1.0f > g ? g + (1.0f - g) * ds->limiter_release : 1.0f;
        if (next == g) break;
        g = next;
    }
    ds->limiter_gain = g;
}

void mix_device(DSDevice* ds, int16_t* out, int frames) {
    if (!any_playing(ds)) return store_silence(ds, out, frames);
    float acc[2 * MIX_CHUNK];
    const float gain = master_gain();
    while (frames > 0) {
        const int n = std::min(frames, MIX_CHUNK);
        std::fill(acc, acc + 2 * n, 0.0f);
        for (DSBuffer* b : ds->voices) mix_voice(b, acc, n);
        for (int i = 0; i < 2 * n; ++i) acc[i] *= gain;
        limit_and_store(ds, acc, out, n);
        out += 2 * n;
        frames -= n;
    }
}

// A sample buffer resampled for this many different steps at most; voices at any other
// step interpolate as they play.
constexpr size_t MAX_RENDERINGS = 64;

// Brings a sample buffer's renderings in line with the steps its voices play at, rendering
// again from scratch when the samples themselves changed. Runs on the game thread, the only
// one that changes the voices or the samples: the work is done outside the device lock, and
// only the hand-over takes it.
void update_renderings(DSDevice* ds, const std::shared_ptr<SampleData>& s, bool samples_changed) {
    std::vector<std::shared_ptr<const Rendered>> list;
    for (const DSBuffer* b : ds->voices) {
        if (b->samples != s || list.size() == MAX_RENDERINGS) continue;
        if (std::any_of(list.begin(), list.end(), [&](const auto& r) { return r->step == b->step; })) continue;
        std::shared_ptr<const Rendered> r;
        if (!samples_changed)
            for (const auto& old : s->rendered)
                if (old->step == b->step) r = old;
        if (!r) r = render(*s, b->step);
        if (r) list.push_back(std::move(r));
    }
    DeviceLock lock(ds);
    s->rendered = std::move(list);
    for (DSBuffer* b : ds->voices) {
        if (b->samples != s) continue;
        b->rendered = nullptr;
        for (const auto& r : s->rendered)
            if (r->step == b->step) b->rendered = r;
    }
}

void pull(void* user, int16_t* out, int frames) { mix_device(static_cast<DSDevice*>(user), out, frames); }

DWORD play_position(const DSBuffer* b) { return static_cast<DWORD>(b->cursor >> 32); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The device.

LPDIRECTSOUND plat_sound_create() {
    if (device) return nullptr;  // one device at a time
    auto* ds = new (std::nothrow) DSDevice;
    if (!ds) return nullptr;
    ds->voices.reserve(64);
    if (offline_rate > 0) {
        ds->rate = offline_rate;
    } else {
        if (plat_options().nosound || plat_options().headless ||
            !backend_audio_open(WANTED_RATE, DEVICE_FRAMES, pull, ds, &ds->rate)) {
            delete ds;
            return nullptr;
        }
        ds->opened = true;
    }
    ds->limiter_release = 1.0f - std::exp(-1.0f / (LIMITER_RELEASE_SECONDS * static_cast<float>(ds->rate)));
    device = ds;
    return ds;
}

bool plat_sound_set_cooperative(LPDIRECTSOUND ds, HWND, DWORD level) {
    // The mixer shares the output with other programs at every level; only nonsense is refused.
    return ds != nullptr && level >= DSSCL_NORMAL && level <= 4;
}

void plat_sound_release(LPDIRECTSOUND ds) {
    if (!ds) return;
    if (ds->opened) backend_audio_close();  // no pull runs once this returns
    for (DSBuffer* b : ds->voices) delete b;
    if (device == ds) device = nullptr;
    delete ds;
}

int plat_sound_rate(LPDIRECTSOUND ds) { return ds ? ds->rate : 0; }

// ---------------------------------------------------------------------------------------
// Voices.

static bool attach_voice(LPDIRECTSOUND ds, DSBuffer* b) {
    DeviceLock lock(ds);
    ds->voices.push_back(b);
    return true;
}

bool plat_sound_buffer_create(LPDIRECTSOUND ds, const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* out) {
    if (out) *out = nullptr;
    if (!ds || !desc || !out || refused(PLAT_SOUND_CREATE)) return false;
    const WAVEFORMATEX* f = desc->lpwfxFormat;
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels != 1 || f->wBitsPerSample != 8 || f->nBlockAlign != 1 ||
        f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX)
        return false;
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return false;

    auto samples = std::make_shared<SampleData>();
    samples->bytes.reset(new (std::nothrow) UCHAR[desc->dwBufferBytes]);
    if (!samples->bytes) return false;
    samples->size = desc->dwBufferBytes;
    std::memset(samples->bytes.get(), 128, samples->size);  // unsigned silence

    auto* b = new (std::nothrow) DSBuffer;
    if (!b) return false;
    b->device = ds;
    b->samples = std::move(samples);
    b->caps = desc->dwFlags;
    b->format_rate = f->nSamplesPerSec;
    b->frequency = f->nSamplesPerSec;
    update_step(b);
    update_gains(b);
    attach_voice(ds, b);
    *out = b;
    return true;
}

bool plat_sound_buffer_duplicate(LPDIRECTSOUND ds, LPDIRECTSOUNDBUFFER source, LPDIRECTSOUNDBUFFER* out) {
    if (out) *out = nullptr;
    if (!ds || !source || !out || source->device != ds || refused(PLAT_SOUND_DUPLICATE)) return false;
    auto* b = new (std::nothrow) DSBuffer;
    if (!b) return false;
    b->device = ds;
    b->samples = source->samples;
    b->caps = source->caps;
    b->format_rate = source->format_rate;
    b->volume = source->volume;
    b->pan = source->pan;
    b->frequency = source->frequency;
    b->step = source->step;
    b->gain_left = source->gain_left;
    b->gain_right = source->gain_right;
    attach_voice(ds, b);
    update_renderings(ds, b->samples, false);
    *out = b;
    return true;
}

void plat_sound_buffer_release(LPDIRECTSOUNDBUFFER buffer) {
    if (!buffer) return;
    DSDevice* ds = buffer->device;
    const std::shared_ptr<SampleData> samples = buffer->samples;
    {
        DeviceLock lock(ds);
        auto& v = ds->voices;
        v.erase(std::remove(v.begin(), v.end(), buffer), v.end());
    }
    delete buffer;  // the samples go with the last voice that shares them
    update_renderings(ds, samples, false);
}

bool plat_sound_buffer_lock(LPDIRECTSOUNDBUFFER buffer, DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1,
                            void** ptr2, DWORD* bytes2, DWORD flags) {
    if (!buffer || !ptr1 || !bytes1 || refused(PLAT_SOUND_LOCK)) return false;
    DeviceLock lock(buffer->device);
    SampleData& s = *buffer->samples;
    if (s.locked) return false;
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = play_position(buffer);
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = s.size;
    if (offset >= s.size || bytes == 0 || bytes > s.size) return false;
    const DWORD first = std::min(bytes, s.size - offset);
    const DWORD second = bytes - first;
    if (second > 0 && (!ptr2 || !bytes2)) return false;
    *ptr1 = s.bytes.get() + offset;
    *bytes1 = first;
    if (ptr2) *ptr2 = second > 0 ? s.bytes.get() : nullptr;
    if (bytes2) *bytes2 = second;
    s.locked = true;
    s.lock_ptr = *ptr1;
    return true;
}

bool plat_sound_buffer_unlock(LPDIRECTSOUNDBUFFER buffer, void* ptr1, DWORD, void*, DWORD) {
    if (!buffer || refused(PLAT_SOUND_UNLOCK)) return false;
    SampleData& s = *buffer->samples;
    {
        DeviceLock lock(buffer->device);
        if (!s.locked || ptr1 != s.lock_ptr) return false;
        s.locked = false;
        s.lock_ptr = nullptr;
    }
    update_renderings(buffer->device, buffer->samples, true);
    return true;
}

bool plat_sound_buffer_play(LPDIRECTSOUNDBUFFER buffer, DWORD, DWORD, DWORD flags) {
    if (!buffer || refused(PLAT_SOUND_PLAY)) return false;
    DeviceLock lock(buffer->device);
    buffer->playing = true;
    buffer->looping = (flags & DSBPLAY_LOOPING) != 0;
    return true;
}

bool plat_sound_buffer_stop(LPDIRECTSOUNDBUFFER buffer) {
    if (!buffer) return false;
    DeviceLock lock(buffer->device);
    buffer->playing = false;
    return true;
}

bool plat_sound_buffer_set_position(LPDIRECTSOUNDBUFFER buffer, DWORD position) {
    if (!buffer || refused(PLAT_SOUND_SET_POSITION)) return false;
    if (position >= buffer->samples->size) return false;
    DeviceLock lock(buffer->device);
    buffer->cursor = static_cast<std::uint64_t>(position) << 32;
    return true;
}

bool plat_sound_buffer_get_position(LPDIRECTSOUNDBUFFER buffer, DWORD* play, DWORD* write) {
    if (!buffer) return false;
    DeviceLock lock(buffer->device);
    if (play) *play = play_position(buffer);
    if (write) *write = play_position(buffer);
    return true;
}

bool plat_sound_buffer_get_status(LPDIRECTSOUNDBUFFER buffer, DWORD* status) {
    if (!buffer || !status) return false;
    DeviceLock lock(buffer->device);
    *status = 0;
    if (buffer->playing) *status = DSBSTATUS_PLAYING | (buffer->looping ? DSBSTATUS_LOOPING : 0);
    return true;
}

bool plat_sound_buffer_get_caps(LPDIRECTSOUNDBUFFER buffer, DWORD* flags, DWORD* bytes) {
    if (!buffer) return false;
    if (flags) *flags = buffer->caps;
    if (bytes) *bytes = buffer->samples->size;
    return true;
}

bool plat_sound_buffer_set_volume(LPDIRECTSOUNDBUFFER buffer, LONG volume) {
    if (!buffer || !(buffer->caps & DSBCAPS_CTRLVOLUME)) return false;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return false;
    DeviceLock lock(buffer->device);
    buffer->volume = volume;
    update_gains(buffer);
    return true;
}

bool plat_sound_buffer_get_volume(LPDIRECTSOUNDBUFFER buffer, LONG* volume) {
    if (!buffer || !volume) return false;
    *volume = buffer->volume;
    return true;
}

bool plat_sound_buffer_set_pan(LPDIRECTSOUNDBUFFER buffer, LONG pan) {
    if (!buffer || !(buffer->caps & DSBCAPS_CTRLPAN)) return false;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return false;
    DeviceLock lock(buffer->device);
    buffer->pan = pan;
    update_gains(buffer);
    return true;
}

bool plat_sound_buffer_get_pan(LPDIRECTSOUNDBUFFER buffer, LONG* pan) {
    if (!buffer || !pan) return false;
    *pan = buffer->pan;
    return true;
}

bool plat_sound_buffer_set_frequency(LPDIRECTSOUNDBUFFER buffer, DWORD frequency) {
    if (!buffer || !(buffer->caps & DSBCAPS_CTRLFREQUENCY)) return false;
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = buffer->format_rate;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return false;
    {
        DeviceLock lock(buffer->device);
        buffer->frequency = frequency;
        update_step(buffer);
    }
    update_renderings(buffer->device, buffer->samples, false);
    return true;
}

bool plat_sound_buffer_get_frequency(LPDIRECTSOUNDBUFFER buffer, DWORD* frequency) {
    if (!buffer || !frequency) return false;
    *frequency = buffer->frequency;
    return true;
}

// ---------------------------------------------------------------------------------------
// Mixing on demand, and the test support's seams.

void plat_audio_mix(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    if (!device) {
        std::fill(out, out + 2 * static_cast<size_t>(frames), int16_t{0});
        return;
    }
    DeviceLock lock(device);
    mix_device(device, out, frames);
}

// ---------------------------------------------------------------------------------------
// The player's volume.

void plat_volume_set(int percent, bool muted) {
    DeviceLock lock(device);
    master_percent = std::clamp(percent, 0, 100);
    master_muted = muted;
}

int plat_volume_percent() { return master_percent; }
bool plat_volume_muted() { return master_muted; }

void plat_sound_set_offline_rate(int rate) { offline_rate = rate > 0 ? rate : 0; }

void plat_sound_set_headroom(bool on) {
    DeviceLock lock(device);
    headroom_on = on;
}
void plat_sound_set_rendering(bool on) {
    DeviceLock lock(device);
    rendering_on = on;
}
void plat_sound_set_refusal(bool (*refuse)(unsigned call)) { refusal = refuse; }
