// The program's printer now lives with the printing code.
#pragma once

#include "printing/programprinter.h"
