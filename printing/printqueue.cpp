/*
 * Asks CUPS whether a queue can take a job and puts the answer into a text number or an English
 * message. QueueProblemText does the asking, and QueueProblemMessage words a number already found.
 * The messages add the last error CUPS keeps for the thread, so they must be built before another
 * CUPS request replaces it.
 */
#include "printing/printqueue.h"

#include <cups/cups.h>

#include "printing/surface.h"

namespace {

std::string ErrorText(const char* lead)
{
    const char* why = cupsLastErrorString();
    return std::string(lead) + (why && *why ? std::string(": ") + why : std::string());
}

}  // namespace

namespace {

// A queue the print system does not know, and a print system that does not
// answer, both leave no destination: only a connection tells them apart.
bool PrintServiceAnswers()
{
    // Blocks for up to 5000 milliseconds when the server does not answer.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

}  // namespace

int QueueProblemText(const std::string& queue)
{
    if (queue.empty())
        return kTextPrintNoPrinter;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return PrintServiceAnswers() ? kTextPrintPrinterMissing : kTextPrintServiceDown;
    int problem = 0;
    // The option's value belongs to dest, so it is compared before dest is freed. A queue that
    // does not report the option counts as accepting.
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && std::string(accepting) == "false")
        problem = kTextPrintPrinterRefuses;
    cupsFreeDests(1, dest);
    return problem;
}

std::string QueueProblem(const std::string& queue)
{
    return QueueProblemMessage(queue, QueueProblemText(queue));
}

std::string QueueProblemMessage(const std::string& queue, int problem)
{
    switch (problem) {
    case 0:
        return {};
    case kTextPrintNoPrinter:
        return "no printer is chosen";
    case kTextPrintServiceDown:
        return ErrorText(("the print service cannot be reached for the printer \"" + queue + "\"").c_str());
    case kTextPrintPrinterMissing:
        return ErrorText(("the printer \"" + queue + "\" cannot be found").c_str());
    // Stands for kTextPrintPrinterRefuses, but any other number gets the same words.
    default:
        return "the printer \"" + queue + "\" does not accept jobs";
    }
}

std::string LastQueueError()
{
    // The IPP success codes run up to this one, so a job accepted with remarks, such as ignored
    // attributes, is not reported as refused.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return ErrorText("the printer refused the job");
}
