// The one printer every print of the program uses; the printer setup
// command changes it.
#pragma once

class QPrinter;

QPrinter& ProgramPrinter();
