// Settings of the whole process, made once at its start: they hold for
// everything the program does afterwards, not only for what asked for them.
#pragma once

// Fixed allocator thresholds for the whole process. An automatic run
// allocates and frees buffers of megabytes; with glibc's moving thresholds
// the freed ones went back to the system and the next run took every page
// in again (after a few runs a 100-piece job took three times as long).
// Fixed thresholds keep up to 64 MiB of freed memory for reuse; saving,
// opening and printing run under them as well. Idempotent.
void KeepFreedMemoryForReuse();
