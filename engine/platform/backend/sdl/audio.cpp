// The SDL backend's sound device: one SDL audio device (stereo, 16-bit, 44100 or 48000 Hz)
// whose callback pulls every buffer from the core's mixer.
#include <SDL.h>

#include "engine/platform/backend/backend.h"

namespace {

SDL_AudioDeviceID device = 0;
BackendAudioPull pull_frames = nullptr;

void audio_callback(void* user, Uint8* stream, int len) {
    pull_frames(user, reinterpret_cast<std::int16_t*>(stream), len / 4);
}

}  // namespace

bool backend_audio_open(int wanted_rate, int frames_per_pull, BackendAudioPull pull, void* user, int* rate) {
    if (device || !pull || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    pull_frames = pull;
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(frames_per_pull);
    want.callback = audio_callback;
    want.userdata = user;
    SDL_AudioSpec have{};
    // Take the device's own rate when it is one of ours, else let SDL convert from the rate asked.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id && have.freq != 44100 && have.freq != 48000) {
        SDL_CloseAudioDevice(id);
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (!id) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device = id;
    *rate = have.freq;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void backend_audio_close() {
    if (!device) return;
    SDL_CloseAudioDevice(device);  // the callback has finished once this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

void backend_audio_lock() {
    if (device) SDL_LockAudioDevice(device);
}

void backend_audio_unlock() {
    if (device) SDL_UnlockAudioDevice(device);
}
