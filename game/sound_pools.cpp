// The game's sounds: the pan each pooled copy is given at every wave. The pools and the
// single sounds are class templates in game.h.

#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

// One of the 201 pans -1000, -990, ..., +1000.
void cSound::init_pan() { Set_Sound_Pan(sound, (plat_rand() % 201) * 10 - 1000); }

}  // namespace zorblets
