// The platform's sound device: our own mixer on SDL2 audio.
#pragma once
