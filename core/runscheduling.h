// How the threads of an automatic run share the processor with the window
// and with the other programs of the machine.
#pragma once

// The run's own thread stays at the priority of the thread that started it
// (the window's), so a run is never slower than one thread there. The
// helpers it starts share the processor as the program chooses here.
struct RunScheduling {
    // Steps of niceness the helpers go below the run's own thread: at 10 a
    // waking window thread takes a helper's core at once, while a helper
    // still gets its share when other programs start; 19 also puts them into
    // the idle scheduling class (which a busy machine starves).
    int helperNiceness = 10;
    // Start no more helpers than there are cores that the rest of the
    // machine leaves idle, as the kernel counts its runnable threads.
    bool fitToLoad = true;
    // Cores left to the window's thread on top of those the others use: one,
    // so that it wakes on an idle core instead of waiting for a worker's
    // slice to end.
    int spareCores = 1;
};

// The program's choice; benchmarks change it to compare.
RunScheduling& AutomaticRunScheduling();

// Lowers the calling thread's priority by `steps` (threads it starts inherit
// it); at 19 it also goes into the idle scheduling class.
void LowerThisThread(int steps);
// Called first on each helper thread of a run: lowers it as chosen.
void LowerHelperThread();

// Of `wanted` threads for a run, how many to start: all of them, unless the
// program fits runs to the load; then at least one, and no more than the
// cores that threads of other programs do not keep busy now.
int ThreadsForLoad(int wanted);

// The threads the kernel counts as runnable now, the caller's not among
// them (-1 where it tells none).
int OtherRunnableThreads();
