// The web backend's sound device: the page's Web Audio output pulls every buffer from the
// core's mixer through web_audio_render, on the page's one thread, between the game's yields.
#include <emscripten.h>

#include "engine/platform/backend/backend.h"
#include "engine/platform/backend/web/web_devices.h"

namespace {

bool opened = false;
BackendAudioPull pull_frames = nullptr;
void* pull_user = nullptr;
constexpr int MAX_FRAMES = 16384;
std::int16_t frames_out[MAX_FRAMES * 2];

}  // namespace

// Called by the output for its next frames (at most MAX_FRAMES): where they are, interleaved.
extern "C" EMSCRIPTEN_KEEPALIVE std::int16_t* web_audio_render(int frames) {
    if (frames > MAX_FRAMES) frames = MAX_FRAMES;
    if (opened && frames > 0) {
        pull_frames(pull_user, frames_out, frames);
    } else {
        for (int i = 0; i < 2 * MAX_FRAMES; ++i) frames_out[i] = 0;
    }
    return frames_out;
}

bool backend_audio_open(int wanted_rate, int, BackendAudioPull pull, void* user, int* rate) {
    if (opened || !pull) return false;
    const int got = web_audio_open(wanted_rate);
    if (got <= 0) return false;
    pull_frames = pull;
    pull_user = user;
    opened = true;
    *rate = got;
    return true;
}

void backend_audio_close() {
    if (!opened) return;
    web_audio_close();
    opened = false;
}

// One thread: the output pulls only while the game has yielded, never inside a change.
void backend_audio_lock() {}
void backend_audio_unlock() {}
