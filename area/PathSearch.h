#pragma once

#include <cstdint>

// Path searches run a step at a time, once per frame before the timer
// update, so that a long search never stalls a frame.

// One step of the pending path searches.
void PathSearchStep();

// The full node budget every search shares ("Path Search Nodes"); the quit
// writes it back to the settings.
int32_t GetPathSearchNodes();
