// What the game's windows need of the application they live in, set up in
// one place by every program that opens them: the game itself, its tests
// and its benchmarks.
#pragma once

// Titles the message boxes and registers what assistive technology reads
// of the game and is told.  Call once the application object exists.
void SetUpApplication();
