// window_messages.h - what the window tests of both systems use to watch
// the message queue: a procedure that records what it is given and answers
// as the program's does, the queue taken until it is quiet, a filter by
// message kind, and the program's pixel format.
// Depends on platform.h only, so it builds on both systems.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace windowtest {

// What recordingProcedure was given, in order; tests clear it.
extern std::vector<platform::Message> handled;

// As the program's procedure: its own messages handled, the rest to the default.
intptr_t recordingProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam);

// Every message waiting, taking the queue until it has been quiet for
// quietMs (a system may deliver what it sends while the queue is read).
std::vector<platform::Message> drain(int quietMs = 100);

// The messages of the given kinds, in their order.
std::vector<platform::Message> only(const std::vector<platform::Message>& messages,
                                    std::initializer_list<uint32_t> kinds);

// The pixel format the program asks for.
platform::PixelFormatDescriptor programDescriptor();

}  // namespace windowtest
