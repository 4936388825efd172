// The print component for host programs: TQDXPrintPlug, and HeadlessServices() for a host without
// a display (the built-in PDF printer, dialogs that never wait for a person).
#pragma once

#include "engine/TQDXPrintPlug.h"
#include "session/qt/HeadlessServices.h"
