// Internal to platform/: the settings that hold for the whole process rather than for one
// stand-in (the allocator, the software renderer's threads). ChooseHost applies them once,
// before SDL starts, so they hold from the first allocation of a window or device on.
#pragma once

// Each setting says in process_settings.cpp why it is made. A value the player has set in
// the environment wins over ours.
void ApplyProcessSettings();

// The window and its GL context are made: the settings for the rest of the game's
// lifetime replace those made for starting the libraries. Any later call does nothing.
void ApplyLifetimeSettings();
