// Every benchmark program starts as the program does: the settings of the
// whole process are made before anything is measured, so no case depends on
// whether an earlier one happened to make them.
#include "core/processmemory.h"

namespace {

const bool g_started = [] {
    KeepFreedMemoryForReuse();
    return true;
}();

} // namespace
