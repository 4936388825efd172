// The qdx commands. Each takes the arguments after its name and returns the exit status;
// failures print the system's message on standard error. The ones that draw or print (export,
// print, text, thumbnail) are in the program's drawing part (cli/drawing), which the program
// loads for them only: the others start without the windowing and font libraries.
#pragma once

#include <string>
#include <vector>

namespace qdx::cli {

using Args = std::vector<std::string>;

int CmdInfo(const Args& args);       // qdx info FILE
int CmdDump(const Args& args);       // qdx dump FILE [--page N]
int CmdList(const Args& args);       // qdx list ARCHIVE
int CmdExtract(const Args& args);    // qdx extract ARCHIVE DESTDIR
int CmdPack(const Args& args);       // qdx pack OUT.KLV FILE... [--stored] [--raw-registry] [--password P...]
int CmdExport(const Args& args);     // qdx export FILE --format rtf|epson|ibm|pdf|png -o OUT ...
int CmdPrint(const Args& args);      // qdx print FILE [--printer NAME] [--pages A-B] [--copies N]
int CmdText(const Args& args);       // qdx text FILE [--page N]
int CmdThumbnail(const Args& args);  // qdx thumbnail FILE OUT.png SIZE

// Writes bytes on standard output; raises EInOutError (about AtomicFile::kStandardOutput) with
// the system's message when they do not get there.
void WriteStandardOutput(const std::string& bytes);

// Prints "qdx: " and a failure message (UTF-8) on standard error and returns the failure status.
int Fail(const std::string& message);

}  // namespace qdx::cli
