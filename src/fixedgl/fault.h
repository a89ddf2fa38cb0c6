// fault.h - how the layer reports what it does not do, and ends when it
// cannot go on. Internal to the layer.
// Depends on nothing.
#pragma once

namespace fixedgl {

// Counts one fault and writes text ("glGetIntegerv of 0x0B21") to
// standard error; the layer writes each distinct one once.
void reportFault(const char* text);

// Shows message through the fatal handler, then ends the process.
[[noreturn]] void fatal(const char* message);

}  // namespace fixedgl
