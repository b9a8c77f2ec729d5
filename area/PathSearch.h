#pragma once

// Path searches run a step at a time, once per frame before the timer
// update, so that a long search never stalls a frame.

// One step of the pending path searches.
void PathSearchStep();
