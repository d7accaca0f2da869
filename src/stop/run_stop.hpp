#pragma once
// The one way out of a run that cannot go on. A fatal condition is decided where it is met and
// ends the run there by throwing RunStopped; nothing carries an error further up, and only main
// catches it, writes its line and ends the process with status 1.
#include <string>
#include <string_view>

namespace velmor {

enum class ModelFile { bas, bcf, velocity, pathline };
enum class ReadStatus;  // of a read from a model file (textio/free_form.hpp)

struct RunStopped {
    std::string line;       // written as it stands, followed by a line end
    bool onStandardError;   // diagnostics go to standard error, the fixed messages to the console
    std::string diagnostic;  // when not empty, one more line on standard error: the reason
};

// "Error opening file BAS.DAT or file does not exist" and the like, on the console.
[[noreturn]] void stopOnOpen(ModelFile file);
// The same line, then on standard error why the file could not be opened, in the system's words.
[[noreturn]] void stopOnOpen(ModelFile file, std::string_view reason);
// "Error reading file BAS.DAT" and the like, on the console.
[[noreturn]] void stopOnRead(ModelFile file);
// Every read of a model file must succeed where its end is not expected: an error ends the run
// as stopOnRead does, the end of the file as stopAtEndOfFile does, naming the file.
void stopUnlessRead(ReadStatus status, ModelFile file);
// The end of a file met where the run cannot go on: one diagnostic on standard error naming
// the source, a file name or "the keyboard".
[[noreturn]] void stopAtEndOfFile(std::string_view source);
// The memory that `what` needs cannot be had ("the text of VELOCITY.DAT (815 MB)"): one
// diagnostic on standard error naming it.
[[noreturn]] void stopForMemory(std::string const& what);
// A warning beside the dialogue: "velmor: warning: " and `text`, one line on standard error.
void warn(std::string_view text);
// Any other fatal condition with a message of its own; `line` may hold several lines.
[[noreturn]] void stopRun(std::string line, bool onStandardError);

std::string_view fileName(ModelFile file);  // "BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE"

}  // namespace velmor
