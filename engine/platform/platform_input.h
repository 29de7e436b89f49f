// The platform's input devices: keyboard, mouse and joystick snapshots on SDL2.
#pragma once
