// The seven sound effects, synthesised from oscillators, noise and filters.
#include <algorithm>
#include <cmath>

#include "tools/assets.h"

namespace {

using Signal = std::vector<double>;

constexpr double FS = SAMPLE_RATE;

int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * FS)); }

// Scaled so that the loudest sample is just short of full scale, faded in and out so that
// it starts and stops on the centre line without a click, then made unsigned 8-bit.
std::vector<uint8_t> finish(Signal s) {
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::abs(v));
    const int fade_in = samples_for(0.002), fade_out = samples_for(0.012);
    const int n = static_cast<int>(s.size());
    std::vector<uint8_t> out(s.size());
    for (int i = 0; i < n; ++i) {
        double gain = 0.94 / peak;
        if (i < fade_in) gain *= static_cast<double>(i) / fade_in;
        if (n - 1 - i < fade_out) gain *= static_cast<double>(n - 1 - i) / fade_out;
        out[i] = static_cast<uint8_t>(128 + std::lround(s[i] * gain * 127));
    }
    return out;
}

// Loud and soft parts drawn closer together: a gentle saturation of the signal taken to a
// peak of 1, for effects whose first instant would otherwise set the level of the rest.
void compress(Signal& s, double drive) {
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::abs(v));
    for (double& v : s) {
        const double x = v / peak;
        v = x * (1 + drive) / (1 + drive * std::abs(x));
    }
}

struct Noise {
    Rng rng;
    explicit Noise(uint32_t seed) : rng(seed) {}
    double operator()() { return rng.uniform() * 2 - 1; }
};

// One-pole low-pass.
struct LowPass {
    double y = 0;
    double operator()(double x, double cutoff) {
        const double w = 2 * PI * cutoff / FS;
        y += w / (1 + w) * (x - y);
        return y;
    }
};

// Two-pole state-variable filter; band() after a step gives the band-pass output.
struct Resonator {
    double low = 0, band = 0;
    double operator()(double x, double centre, double q) {
        const double f = 2 * sine(centre / (2 * FS));
        low += f * band;
        const double high = x - low - band / q;
        band += f * high;
        return band;
    }
};

struct Oscillator {
    double phase = 0;
    double operator()(double freq) {
        phase += freq / FS;
        if (phase >= 1) phase -= 1;
        return sine(phase);
    }
};

}  // namespace

// A short laser shot: a bright tone diving in pitch, with a hiss at the start.
std::vector<uint8_t> make_base_fire_sound() {
    const int n = samples_for(0.16);
    Signal s(n);
    Oscillator osc;
    Noise noise(3);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n, time = i / FS;
        const double drop = (1 - t) * (1 - t) * (1 - t);
        const double freq = 380 + 2000 * drop;
        osc(freq);
        const double p = osc.phase;
        // overtones faded out before they pass half the sample rate, where they would fold back
        auto below_nyquist = [&](int k) { return clamp01((0.45 * FS - k * freq) / 1000); };
        const double tone = sine(p) + below_nyquist(3) * sine(3 * p) / 3 + below_nyquist(5) * sine(5 * p) / 6;
        s[i] = tone * (1 - t) * std::sqrt(1 - t) + 0.4 * noise() * decay(time * 150);
    }
    return finish(s);
}

// A rising, warbling chirp as an enemy drops in.
std::vector<uint8_t> make_spider_start_sound() {
    const int n = samples_for(0.35);
    Signal s(n);
    Oscillator osc;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n, time = i / FS;
        const double freq = (260 + 1240 * t * t) * (1 + 0.06 * sine(22 * time));
        osc(freq);
        const double tone = sine(osc.phase) - sine(3 * osc.phase) / 9;
        const double envelope = std::min(1.0, time / 0.015) * std::min(1.0, (1 - t) / 0.25);
        s[i] = tone * envelope;
    }
    return finish(s);
}

// A whoosh: noise through a resonance that sweeps up and back down, swelling and fading.
std::vector<uint8_t> make_spider_launch_sound() {
    const int n = samples_for(0.5);
    Signal s(n);
    Noise noise(5);
    Resonator res;
    LowPass body;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n, time = i / FS;
        const double arc = sine(t / 2);  // 0 .. 1 .. 0
        const double x = noise();
        const double swish = res(x, 300 + 2600 * arc * arc, 2.5);
        const double rumble = body(x, 400);
        s[i] = (swish + 0.8 * rumble) * arc * arc * (0.85 + 0.15 * sine(30 * time));
    }
    return finish(s);
}

// A small blip as an enemy fires.
std::vector<uint8_t> make_spider_fire_sound() {
    const int n = samples_for(0.09);
    Signal s(n);
    Oscillator osc;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        osc(1400 - 700 * t);
        s[i] = (sine(osc.phase) + sine(3 * osc.phase) / 4) * (1 - t) * (1 - t);
    }
    return finish(s);
}

// A wet splat: a soft impact, a gurgling squelch sliding down, and a low thump.
std::vector<uint8_t> make_spider_hit_sound() {
    const int n = samples_for(0.35);
    Signal s(n);
    Noise noise(7);
    LowPass impact, muffle1, muffle2;
    Resonator squelch;
    Oscillator thump;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n, time = i / FS;
        const double x = noise();
        const double hit = impact(x, 200 + 3300 * decay(time * 8)) * decay(time * 18);
        const double gurgle = 0.6 + 0.4 * std::abs(sine(34 * time));
        const double wet = squelch(x, 1100 - 920 * t, 6) * decay(time * 7) * gurgle;
        const double low = thump(55 + 95 * decay(time * 12)) * decay(time * 14);
        s[i] = 1.6 * hit + 0.8 * wet + 0.7 * low;
    }
    compress(s, 2);
    for (int i = 0; i < n; ++i) {  // dulled as it dies away, after the level has been raised
        const double cutoff = 700 + 3500 * decay(i / FS * 12);
        s[i] = muffle2(muffle1(s[i], cutoff), cutoff);
    }
    return finish(s);
}

// The cannon blowing up: a crack, a roar that darkens as it dies away, a deep rumble and
// scattered crackles.
std::vector<uint8_t> make_base_hit_sound() {
    const int n = samples_for(1.1);
    Signal s(n);
    Noise noise(11);
    LowPass roar1, roar2;
    Oscillator rumble;
    Rng crackles(13);
    double crackle = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n, time = i / FS;
        const double x = noise();
        const double cutoff = 120 + 2400 * decay(time * 4);
        const double roar = roar2(roar1(x, cutoff), cutoff) * decay(time * 2.8);
        const double low = rumble(28 + 40 * decay(time * 3)) * decay(time * 2.2);
        if (time < 0.6 && crackles.uniform() < 0.004 * (1 - time / 0.6)) crackle = 1;
        crackle *= 0.93;
        const double crack = time < 0.025 ? x : 0;
        s[i] = (3 * roar + 0.8 * low + 0.5 * crackle * x + 0.6 * crack) * std::min(1.0, (1 - t) / 0.15);
    }
    compress(s, 4);
    return finish(s);
}

// A bright rising arpeggio ending on a ringing chord, with an echo.
std::vector<uint8_t> make_extra_life_sound() {
    struct Note {
        double start, freq;
    };
    static constexpr Note notes[] = {{0.00, 523.25},  {0.08, 659.26},  {0.16, 783.99},
                                     {0.24, 1046.50}, {0.32, 1318.51}, {0.32, 1046.50}};
    const int n = samples_for(0.78);
    Signal s(n, 0.0);
    for (const Note& note : notes) {
        Oscillator osc;
        for (int i = samples_for(note.start); i < n; ++i) {
            const double time = i / FS - note.start;
            const bool last = note.start > 0.3;
            osc(note.freq * (1 + (last ? 0.004 * sine(6 * time) : 0)));
            const double p = osc.phase;
            const double tone = sine(p) + 0.35 * sine(2 * p) + 0.15 * sine(3 * p);
            const double envelope = std::min(1.0, time / 0.003) * decay(time * (last ? 6 : 14));
            s[i] += tone * envelope;
        }
    }
    const int delay = samples_for(0.09);
    for (int i = n - 1; i >= delay; --i) s[i] += 0.35 * s[i - delay];
    for (int i = 0; i < n; ++i) s[i] *= std::min(1.0, (n - 1 - i) / (0.1 * FS));
    return finish(s);
}
