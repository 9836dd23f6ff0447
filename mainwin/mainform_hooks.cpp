// Empty stand-ins for the start-up steps of pages still being built. Each
// function moves to the file of its page when that page is written.
#include "mainwin/mainform.h"

