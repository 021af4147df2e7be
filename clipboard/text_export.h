// `velmora --export`: a lesson, or the table of contents, as UTF-8 text with LF line
// ends on a file (standard output), for a terminal, a screen reader or grep.
#pragma once

#include <cstdio>

// Results of the exports.
enum : int {
    kExportOk = 0,       // written
    kExportMissing = 1,  // no such lesson (or index) in this build, or it is damaged
    kExportNoMemory = 2, // no memory for the text
    kExportWriteFailed = 3,  // the file refused the text (errno says why)
};

// Lesson n (1..131) as "Copy" puts it on the clipboard, each CR LF made LF.
// kExportMissing for an n outside 1..131 too.
int ExportLessonText(int n, FILE* out);

// The index, one line a record: two spaces of indent a level below the first, then
// for a lesson its number and a space, then the title: "    39 Iron (Fe)".
int ExportIndexText(FILE* out);

// `--export N` or `--export=N` (N a lesson number or "index") anywhere on the command
// line: writes the text to standard output and returns the exit code: 0 when written;
// 1 after one line on stderr for a lesson outside 1..131, one that is missing, or a
// failed write; 2 when the value is missing. -1 when the option is not there.
int ExportFromCommandLine(int argc, char** argv);
