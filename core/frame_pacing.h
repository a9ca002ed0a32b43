// The frame clock of the scene loop and of the animations that step by
// frame_seconds.
#pragma once

constexpr int FLIP_TEST_FLIPS = 30;

// Holds a frame to at least FRAME_MS when the display does not pace frames
// itself, then sets frame_seconds (at most 1.0) and last_frame_ms.
void PaceFrame();

// Times up to FLIP_TEST_FLIPS flips; one of 15 to 17 ms sets vsync_ok.
void RunFlipTest();
