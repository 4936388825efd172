// The Qt application object a program without a display needs for fonts, pictures and the PDF
// printer: Qt GUI on the offscreen platform (unless QT_QPA_PLATFORM names another), Qt's own
// diagnostics kept off standard error unless they are critical or QDXREL_DEBUG is set.
#pragma once

namespace qdx {

// Starts the application once, on the first call; later calls, or a program that already made
// its own application object, leave it as it is.
void StartHeadlessApplication(const char* programName = "qdx");

}  // namespace qdx
