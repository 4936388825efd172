// The services of a host program without a display, in one call: the real spooler (CUPS queues
// and the built-in PDF printer), the report pictures, dialogs that never wait for a person
// (questions are declined, messages go to standard error) and plain system services. The first
// call starts Qt's offscreen platform when the host has no Qt application of its own.
#pragma once

#include "engine/TQDXPrintPlug.h"

namespace qdx {

// The services live until the program ends; every call hands out the same ones.
PrintPlugServices HeadlessServices();

}  // namespace qdx
