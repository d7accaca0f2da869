#pragma once
// The one way out of a command that cannot go on, whichever program meets it.
//
// A fault is decided where it is met and thrown there as a Failure: what went wrong and where,
// and nothing of who asked. Nothing carries an error further up, and only the commands catch
// it, each saying it its own way: velmor writes the fixed console line of the model file (the
// "Error reading file BAS.DAT" family, the end-of-input lines of the prompts) on standard
// output exactly as it stands, and its own words on standard error in lines that begin
// "velmor: ", so a batch user who sends the console to a transcript still sees on the terminal
// why the run stopped; a companion writes one line beginning with its own name.
#include <iosfwd>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.hpp"  // note, warn: what does not end a run
#include "base/memory_budget.hpp"

namespace velmor {

// velmor's model files, each with its fixed console lines; `other` for every other file.
enum class ModelFile { bas, bcf, velocity, pathline, other };

struct Failure {
    enum class Phase {
        open,       // "Error opening file BAS.DAT or file does not exist"
        read,       // "Error reading file BAS.DAT"
        endOfFile,  // the values ran out: "end of file met while reading BAS.DAT"
        other,      // anything else: the reason alone, or a fixed line of its own
    };
    ModelFile file = ModelFile::other;  // which fixed console line velmor shows for it
    Phase phase = Phase::other;
    std::string name;              // the file as the user named it, or "the keyboard"
    std::string place;             // "line 3, field 2", "block 5, row 3, column 12"; may be empty
    std::string item;              // what was read there ("NROW"); may be empty
    std::string reason;            // "'x' is not an integer"; may be empty
    std::string consoleLine = {};  // a fixed console line not of a model file's family: the
                                   // prompts' end of input, a point outside the grid
};

// Where in a file a fault was met, and what was read there: the fields of a Failure that a
// reader fills at the spot, so that a caller reads them without taking the text apart.
struct FilePlace {
    std::string at;         // "line 3, columns 11-20", "block 2, row 19, column 1"
    std::string item = {};  // "NROW"; may be empty
};

// The fixed console line velmor writes for it on standard output, or "" when it has none.
std::string fixedLine(Failure const& failure);

// What went wrong in the program's own words, "" when only the fixed line says it: the reason,
// with the file, place and item before it when the place is known ("BAS.DAT line 3, field 2
// (NROW): 'x' is not an integer"); an item that the place already ends with ("line 5, array
// DELR") is not said twice.
std::string described(Failure const& failure);

// The lines of standard error, without the program's name: "end of file met while reading
// NAME" first at an end of file, then described(failure) when it says anything.
std::vector<std::string> ownLines(Failure const& failure);

// The one line a companion command writes after its name: described(failure), else the end of
// file line, else the fixed line.
std::string summary(Failure const& failure);

// velmor's way: the console flushed first (what the run wrote so far comes first), the fixed
// line on it, then each own line on `errors`, "PROGRAM: " before it.
void writeFailure(Failure const& failure, std::string_view program, std::ostream& console,
                  std::ostream& errors);

// A fixed console line that ends the run; `reason`, when not empty, follows it on standard
// error.
[[noreturn]] void stopWithConsoleLine(std::string line, std::string_view reason = {});
// The program's own reason that ends the run, and nothing on the console.
[[noreturn]] void stopWithDiagnostic(std::string_view reason);
// "Error opening file BAS.DAT or file does not exist" and the like, with the system's reason
// taken from errno ("No such file or directory"): call it right after the call that failed.
[[noreturn]] void stopOnOpen(ModelFile file);
// The same line, with why the file could not be opened ("it is a named pipe, not a regular
// file").
[[noreturn]] void stopOnOpen(ModelFile file, std::string_view reason);
// "Error reading file BAS.DAT" and the like; with a reason ("BAS.DAT line 3, field 2 (NROW):
// 'x' is not an integer").
[[noreturn]] void stopOnRead(ModelFile file);
[[noreturn]] void stopOnRead(ModelFile file, std::string reason);
// The same line, with the place and the reason apart: "BAS.DAT line 3, columns 11-20 (NROW):
// 'x' is not an integer" is {"line 3, columns 11-20", "NROW"} and "'x' is not an integer".
[[noreturn]] void stopOnRead(ModelFile file, FilePlace place, std::string reason);
// The end of a file met where the run cannot go on, naming the source, a file name or "the
// keyboard"; with a reason that says where the values ran out ("BAS.DAT ends before line 3,
// the dimension line").
[[noreturn]] void stopAtEndOfFile(std::string_view source);
[[noreturn]] void stopAtEndOfFile(std::string_view source, std::string reason);
[[noreturn]] void stopAtEndOfFile(std::string_view source, FilePlace place, std::string reason);
// A companion's failure in one line: "--layer 0: not a layer of the model".
[[noreturn]] void failCommand(std::string message);
// A fault at a known place of a file that has no fixed console line (a companion's input, a
// value no fixed line stands for): "mfsim.nam line 4: ...", the file as the user named it.
[[noreturn]] void failAt(std::string name, FilePlace place, std::string reason);

// The memory that `what` needs cannot be had ("the text of PATHLINE (815 MB)"): "insufficient
// memory for WHAT", or "insufficient memory" when `what` is empty.
[[noreturn]] void failForMemory(std::string_view what);

// Runs `body`; the one place where a lack of memory in it, std::bad_alloc or a count no array
// can hold (std::length_error), becomes a Failure. `what` is read when it happens, so that a
// caller can say what was being made at that moment; an array that names itself
// (InsufficientMemory) says it instead.
template <class Body>
decltype(auto) withMemoryFor(std::string const& what, Body&& body) {
    try {
        return body();
    } catch (InsufficientMemory const& lack) {
        failForMemory(lack.purpose());
    } catch (std::bad_alloc const&) {
        failForMemory(what);
    } catch (std::length_error const&) {
        failForMemory(what);
    }
}

// The version of the program and its companions, as the build gives it ("1.0.0").
std::string_view programVersion();

std::string_view fileName(ModelFile file);  // "BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE"

}  // namespace velmor
