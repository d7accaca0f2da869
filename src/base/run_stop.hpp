#pragma once
// The one way out of a run that cannot go on, and the one rule for what the program says.
//
// A fatal condition is decided where it is met and ends the run there by throwing RunStopped;
// nothing carries an error further up, and only main catches it. The fixed console lines (the
// "Error reading file BAS.DAT" family, the end-of-input lines of the prompts) go to standard
// output exactly as they stand; everything the program says of its own goes to standard error
// in one line that begins "velmor: ", so a batch user who sends the console to a transcript
// still sees on the terminal why the run stopped. Warnings and notes take the same way to a
// stream that tests can replace.
#include <iosfwd>
#include <string>
#include <string_view>

#include "base/diagnostics.hpp"  // note, warn: what does not end a run

namespace velmor {

enum class ModelFile { bas, bcf, velocity, pathline };

struct RunStopped {
    std::string line;        // written as it stands, followed by a line end
    bool onStandardError;    // the program's own diagnostic, or a fixed console line
    std::string diagnostic = {};  // when not empty, one more line on standard error after it
};

// A fixed console line that ends the run, on standard output as it stands; `reason`, when not
// empty, follows it on standard error as a diagnostic line ("velmor: " is put before it).
[[noreturn]] void stopWithConsoleLine(std::string line, std::string_view reason = {});
// The program's own diagnostic that ends the run: one line on standard error, "velmor: " and
// `reason`, and nothing on the console.
[[noreturn]] void stopWithDiagnostic(std::string_view reason);

// "Error opening file BAS.DAT or file does not exist" and the like, on the console, and on
// standard error the system's reason, taken from errno ("No such file or directory"): call it
// right after the open or read that failed.
[[noreturn]] void stopOnOpen(ModelFile file);
// The same line, then on standard error why the file could not be opened, in the system's words
// ("velmor: cannot open PATHLINE: it is a named pipe, not a regular file").
[[noreturn]] void stopOnOpen(ModelFile file, std::string_view reason);
// The memory that `what` needs cannot be had ("the text of PATHLINE (815 MB)"): one diagnostic
// naming it.
[[noreturn]] void stopForMemory(std::string_view what);
// "Error reading file BAS.DAT" and the like, on the console; with a diagnostic, that follows
// on standard error ("BAS.DAT line 3, field 2 (NROW): 'x' is not an integer").
[[noreturn]] void stopOnRead(ModelFile file);
[[noreturn]] void stopOnRead(ModelFile file, std::string diagnostic);
// The end of a file met where the run cannot go on: one diagnostic on standard error naming
// the source, a file name or "the keyboard"; with a diagnostic, that follows it and says where
// the values ran out ("BAS.DAT ends before line 3, the dimension line").
[[noreturn]] void stopAtEndOfFile(std::string_view source);
[[noreturn]] void stopAtEndOfFile(std::string_view source, std::string diagnostic);

// "velmor: " + text: the form of every line the program writes on standard error. A text that
// already has the prefix is left as it is.
std::string diagnosticLine(std::string_view text);
// What the stop says, without the prefix: the diagnostic's reason when it has one, else the
// line. A companion command puts its own name before it.
std::string stopReason(RunStopped const& stop);
// Writes what main writes for a stop: the console flushed first, then the line on its channel
// and the diagnostic on `errors`, each with its line end.
void writeStop(RunStopped const& stop, std::ostream& console, std::ostream& errors);

// Ends a companion command: the command writes "<command>: <message>" on standard error and
// exits with status 1. `message` is one line.
struct CommandFailed {
    std::string message;
};
[[noreturn]] void failCommand(std::string message);

// The version of the program and its companions, as the build gives it ("1.0.0").
std::string_view programVersion();

std::string_view fileName(ModelFile file);  // "BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE"

}  // namespace velmor
