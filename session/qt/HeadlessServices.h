// The standard services of a program without a display: the real spooler (CUPS queues and the
// built-in PDF printer), report pictures, dialogs that never wait for a person (questions are
// declined, messages go to standard error) and plain system services. Starts the headless
// application first. The programs of the project and the host library's facade stand on them:
//     qdx::TQDXPrintPlug plug{qdx::HeadlessServices()};
#pragma once

#include "engine/TQDXPrintPlug.h"

namespace qdx {

class QtPrintSpooler;

// The services live until the program ends; every call hands out the same ones.
PrintPlugServices HeadlessServices();

// The spooler behind HeadlessServices, for the built-in PDF printer's settings.
QtPrintSpooler& HeadlessSpooler();

}  // namespace qdx
