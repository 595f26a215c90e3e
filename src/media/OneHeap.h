#pragma once

// Makes every thread of the process allocate from the one main heap. Called
// first in main, before any thread starts.
//
// The engine's threads would otherwise get heaps of their own. Memory freed
// at the top of such a heap stays with the process (a trim reaches only the
// main heap's top): after a video was replaced by an audio file, one run in
// four kept 10 MB of the video's buffers for good.
void useOneHeapForAllThreads();
