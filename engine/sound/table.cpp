// The sound table and its playback control: every sound is a slot of sound_fx holding one
// platform buffer, named by its index. Ids outside the table do nothing.
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/platform/audio.h"
#include "engine/sound/sound_internal.h"

LPDIRECTSOUND lpds = nullptr;
pcm_sound_typ sound_fx[MAX_SOUNDS];
DSBUFFERDESC dsbd;
WAVEFORMATEX pcmwf;

namespace {

int first_time = 1;

// The slot's buffer; null for a slot without one and for any id outside the table.
LPDIRECTSOUNDBUFFER buffer_of(int id) { return id >= 0 && id < MAX_SOUNDS ? sound_fx[id].dsbuffer : nullptr; }

}  // namespace

int find_empty_sound_slot() {
    for (int index = 0; index < MAX_SOUNDS; ++index)
        if (sound_fx[index].state == SOUND_SLOT_EMPTY) return index;
    return -1;
}

int make_sound_buffer(int index, int rate, int size, DWORD caps, const UCHAR* samples, DWORD bytes) {
    pcm_sound_typ& slot = sound_fx[index];
    slot.rate = rate;
    slot.size = size;
    slot.state = SOUND_SLOT_IN_USE;

    // One fixed format for every buffer: the file's own format is not looked at again.
    pcmwf = WAVEFORMATEX{};
    pcmwf.wFormatTag = WAVE_FORMAT_PCM;
    pcmwf.nChannels = 1;
    pcmwf.nSamplesPerSec = SOUND_BUFFER_RATE;
    pcmwf.nBlockAlign = 1;
    pcmwf.nAvgBytesPerSec = pcmwf.nSamplesPerSec * pcmwf.nBlockAlign;
    pcmwf.wBitsPerSample = 8;
    pcmwf.cbSize = 0;

    dsbd = DSBUFFERDESC{};
    dsbd.dwSize = 20;  // the record's size as the platform publishes it
    dsbd.dwFlags = caps;
    dsbd.dwBufferBytes = bytes;
    dsbd.dwReserved = 0;
    dsbd.lpwfxFormat = &pcmwf;

    if (!plat_sound_buffer_create(lpds, &dsbd, &slot.dsbuffer)) return -1;

    void* ptr1 = nullptr;
    void* ptr2 = nullptr;
    DWORD len1 = 0;
    DWORD len2 = 0;
    if (!plat_sound_buffer_lock(slot.dsbuffer, 0, bytes, &ptr1, &len1, &ptr2, &len2, DSBLOCK_FROMWRITECURSOR))
        return -1;
    // The two regions cover the buffer from its start; never copy more than was given.
    len1 = std::min(len1, bytes);
    len2 = ptr2 ? std::min(len2, bytes - len1) : 0;
    std::memcpy(ptr1, samples, len1);
    if (len2 > 0) std::memcpy(ptr2, samples + len1, len2);
    if (!plat_sound_buffer_unlock(slot.dsbuffer, ptr1, len1, ptr2, len2)) return -1;
    return index;
}

int DSound_Init() {
    if (first_time) {
        std::memset(sound_fx, 0, sizeof sound_fx);
        first_time = 0;
        lpds = plat_sound_create();
        if (!lpds) return 0;
        if (!plat_sound_set_cooperative(lpds, main_window_handle, DSSCL_NORMAL)) return 0;
    }
    for (int index = 0; index < MAX_SOUNDS; ++index) {
        pcm_sound_typ& slot = sound_fx[index];
        if (slot.dsbuffer) {
            plat_sound_buffer_stop(slot.dsbuffer);
            plat_sound_buffer_release(slot.dsbuffer);
        }
        slot = pcm_sound_typ{};
        slot.state = SOUND_SLOT_EMPTY;
        slot.id = index;
    }
    // A later call after a failed first one still has no device: say so.
    return lpds ? 1 : 0;
}

int DSound_Shutdown() {
    Stop_All_Sounds();
    for (pcm_sound_typ& slot : sound_fx) {
        if (slot.dsbuffer) plat_sound_buffer_release(slot.dsbuffer);
        slot.dsbuffer = nullptr;
    }
    if (lpds) plat_sound_release(lpds);
    lpds = nullptr;
    // The device is gone: a later DSound_Init starts again from scratch.
    first_time = 1;
    return 1;
}

int Replicate_Sound(int source_id) {
    if (source_id < 0 || source_id >= MAX_SOUNDS) return -1;
    const int index = find_empty_sound_slot();
    if (index < 0) return -1;
    const pcm_sound_typ before = sound_fx[index];
    sound_fx[index] = sound_fx[source_id];
    if (!plat_sound_buffer_duplicate(lpds, sound_fx[source_id].dsbuffer, &sound_fx[index].dsbuffer)) {
        // Restore the whole slot, its id included, so a refusal leaves the table as it was.
        sound_fx[index] = before;
        return -1;
    }
    sound_fx[index].id = index;
    return index;
}

int Play_Sound(int id, int flags, int, int, int) {
    LPDIRECTSOUNDBUFFER buffer = buffer_of(id);
    if (!buffer) return 1;
    if (!plat_sound_buffer_set_position(buffer, 0)) return 0;
    if (!plat_sound_buffer_play(buffer, 0, 0, static_cast<DWORD>(flags))) return 0;
    return 1;
}

int Set_Sound_Volume(int id, int vol) {
    LPDIRECTSOUNDBUFFER buffer = buffer_of(id);
    if (!buffer) return 0;
    // Wide arithmetic: an absurd vol must be refused, not wrap round into range.
    const long long attenuation = -30LL * (100LL - vol);
    if (attenuation < INT_MIN || attenuation > INT_MAX) return 0;
    return plat_sound_buffer_set_volume(buffer, static_cast<LONG>(attenuation)) ? 1 : 0;
}

int Set_Sound_Freq(int id, int freq) {
    LPDIRECTSOUNDBUFFER buffer = buffer_of(id);
    if (!buffer) return 0;
    return plat_sound_buffer_set_frequency(buffer, static_cast<DWORD>(freq)) ? 1 : 0;
}

int Set_Sound_Pan(int id, int pan) {
    LPDIRECTSOUNDBUFFER buffer = buffer_of(id);
    if (!buffer) return 0;
    return plat_sound_buffer_set_pan(buffer, pan) ? 1 : 0;
}

int Stop_Sound(int id) {
    if (LPDIRECTSOUNDBUFFER buffer = buffer_of(id)) {
        plat_sound_buffer_stop(buffer);
        plat_sound_buffer_set_position(buffer, 0);
    }
    return 1;
}

int Delete_Sound(int id) {
    Stop_Sound(id);
    if (LPDIRECTSOUNDBUFFER buffer = buffer_of(id)) {
        plat_sound_buffer_release(buffer);
        // The slot stays taken: it is handed out again only after the next DSound_Init.
        sound_fx[id].dsbuffer = nullptr;
    }
    return 1;
}

int Stop_All_Sounds() {
    for (int id = 0; id < MAX_SOUNDS; ++id) Stop_Sound(id);
    return 1;
}

int Delete_All_Sounds() {
    for (int id = 0; id < MAX_SOUNDS; ++id) Delete_Sound(id);
    return 1;
}

int Status_Sound(int id) {
    LPDIRECTSOUNDBUFFER buffer = buffer_of(id);
    if (!buffer) return -1;
    DWORD status = 0;
    if (!plat_sound_buffer_get_status(buffer, &status)) return -1;
    return static_cast<int>(status);
}
