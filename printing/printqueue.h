// What the print system says about a queue, for printing through it.
#pragma once

#include <string>

// Empty when the queue exists and accepts jobs; otherwise why it cannot
// take one (the queue is gone, refuses jobs, or the print system cannot be reached).
std::string QueueProblem(const std::string& queue);
// The same as a language text (kTextPrint... of printing/surface.h), 0 when
// the queue can take a job.
int QueueProblemText(const std::string& queue);
// The words of QueueProblem for a problem QueueProblemText already found.
std::string QueueProblemMessage(const std::string& queue, int problem);

// The print system's answer to the last request made from this thread,
// empty when it succeeded. Qt submits a job after its painter has ended
// without looking at the answer; this is where a refusal shows.
std::string LastQueueError();
