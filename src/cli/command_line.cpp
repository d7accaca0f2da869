/*
 * Runs a command from its description: parses the arguments, calls the body and turns the outcome
 * into an exit status. parse fills CommandArguments in one pass and then checks what is required;
 * a UsageError gives status 2, a Failure or console output that cannot be written gives 1, and
 * success gives 0. Warnings raised while the body runs reach the error stream through two
 * file-wide variables, which runCommand sets and CommandWarningsTo can redirect for a scope.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <iostream>
#include <ostream>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "base/printable_text.hpp"
#include "files/file_identity.hpp"
#include "files/process_files.hpp"
#include "files/replaced_file.hpp"

namespace velmor {

bool CommandArguments::has(std::string_view name) const {
    return std::any_of(options_.begin(), options_.end(),
                       [&](auto const& option) { return option.first == name; });
}

std::optional<std::string> CommandArguments::value(std::string_view name) const {
    // Searched from the back, so the last of several entries with the name wins; values returns
    // them all from the front.
    for (auto it = options_.rbegin(); it != options_.rend(); ++it)
        if (it->first == name) return it->second;
    return std::nullopt;
}

std::vector<std::string> CommandArguments::values(std::string_view name) const {
    std::vector<std::string> found;
    for (auto const& option : options_)
        if (option.first == name) found.push_back(option.second);
    return found;
}

namespace {

struct UsageError {
    std::string what;
};

// The result points into command.options, so it is valid only while the description lives; null
// means that the name is unknown.
CommandOption const* findOption(CommandDescription const& command, std::string_view name) {
    for (CommandOption const& option : command.options)
        if (option.name == name) return &option;
    return nullptr;
}

// What the arguments ask for: the help, the version, or a run with these arguments.
enum class Request { help, version, run };

Request parse(CommandDescription const& command, int argc, char const* const* argv,
              CommandArguments& arguments) {
    bool optionsEnded = false;
    for (int k = 1; k < argc; ++k) {
        std::string_view const argument = argv[k];
        // Help and version return at once, before the checks for required options and operands, so
        // they work on an otherwise incomplete command line. An error in an earlier argument is
        // still thrown first.
        if (!optionsEnded && argument == "-h") return Request::help;
        if (optionsEnded || argument.size() < 2 || argument.substr(0, 2) != "--") {
            // A lone "-" is an operand, while "-5" is refused as an unknown option unless "--"
            // came before it.
            if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
                throw UsageError{"unknown option '" + printable(argument) + "'"};
            arguments.addOperand(std::string(argument));
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = argument.substr(2);
        std::optional<std::string_view> inlineValue;
        // Split at the first '=' only: "--out=a=b" has the name "out" and the value "a=b". An
        // empty value after '=' still counts as given.
        if (std::size_t const eq = name.find('='); eq != std::string_view::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "help" && !inlineValue) return Request::help;
        if (name == "version" && !inlineValue) return Request::version;
        CommandOption const* option = findOption(command, name);
        if (option == nullptr) throw UsageError{"unknown option '--" + printable(name) + "'"};
        // Must run before the option is added below, or has would find the option itself.
        if (!option->repeatable && arguments.has(name))
            throw UsageError{"option '--" + printable(name) + "' given twice"};
        if (!option->takesValue) {
            if (inlineValue) throw UsageError{"option '--" + printable(name) + "' takes no value"};
            arguments.add(std::string(name), "");
        } else if (inlineValue) {
            arguments.add(std::string(name), std::string(*inlineValue));
        } else if (k + 1 < argc) {
            // The next argument is taken whatever it looks like, even "--help" or "--", and ++k
            // keeps the loop from reading it again.
            arguments.add(std::string(name), argv[++k]);
        } else {
            throw UsageError{"option '--" + printable(name) + "' needs a value"};
        }
    }
    // A required option may be replaced by any one of its orInstead names; checking waits until
    // here because the options may come in any order.
    for (CommandOption const& option : command.options)
        if (option.required && !arguments.has(option.name) &&
            std::none_of(option.orInstead.begin(), option.orInstead.end(),
                         [&](std::string_view other) { return arguments.has(other); }))
            throw UsageError{"option '--" + std::string(option.name) + "' is required"};
    std::size_t const n = arguments.operands().size();
    if (n < command.minOperands &&
        (command.operandsOrInstead.empty() || !arguments.has(command.operandsOrInstead)))
        throw UsageError{"missing operand"};
    // With maxOperands 2 and four operands, operands()[2] is the third, the first one too many.
    if (n > command.maxOperands)
        throw UsageError{"unexpected argument '" +
                         printable(arguments.operands()[command.maxOperands]) + "'"};
    return Request::run;
}

}  // namespace

namespace {
// The command that runCommand runs, for its warnings.
std::ostream* warningStream = nullptr;
// A view and not a copy: the characters of the name must stay alive for as long as warnings may be
// written under it.
std::string_view warningName;
}  // namespace

void warnCommand(std::string_view text) {
    // Outside a running command there is no stream to use, so the warning goes to std::cerr
    // without a name.
    if (warningStream == nullptr) {
        std::cerr << "warning: " << text << '\n';
        return;
    }
    *warningStream << warningName << ": warning: " << text << '\n';
}

// Saves the stream and the name together for the destructor to put back. Nested objects must
// therefore end in the reverse order of their making, as local variables do.
CommandWarningsTo::CommandWarningsTo(std::ostream& stream, std::string_view name)
    : previousStream_(warningStream), previousName_(warningName) {
    warningStream = &stream;
    warningName = name;
}

CommandWarningsTo::~CommandWarningsTo() {
    warningStream = previousStream_;
    warningName = previousName_;
}

int runCommand(CommandDescription const& command, int argc, char const* const* argv,
               std::function<void(CommandArguments const&, std::ostream& out)> const& body,
               std::ostream& out, std::ostream& err) {
    // before anything is written, the console included: a write beyond the file-size limit
    // must fail with its reason, not end the command without a word
    prepareForOutput();
    budgetAvailableMemory();  // what the machine has now, before any array is made
    RunFiles files;           // what the command reads, which none of its outputs may replace
    CommandArguments arguments;
    try {
        switch (parse(command, argc, argv, arguments)) {
            case Request::help:
                out << "Usage: " << command.name << ' ' << command.usage << "\n" << command.help;
                // A failed write leaves the stream in a failed state, so this one test also covers
                // the output before it.
                return out.flush() ? 0 : 1;
            case Request::version:
                out << command.name << ' ' << programVersion() << '\n';
                return out.flush() ? 0 : 1;
            case Request::run:
                break;
        }
    } catch (UsageError const& usage) {
        // parse has already escaped the names it quotes. A second pass leaves them unchanged,
        // because printable keeps a backslash single.
        err << command.name << ": " << printable(usage.what) << "; usage: " << command.name << ' '
            << command.usage << " (see --help)\n";
        return 2;
    }
    std::string failure;
    // Made only after parsing has succeeded, and alive until runCommand returns, so it covers the
    // whole call of the body.
    struct Warnings {  // the body's warnings go to `err` under the command's name
        Warnings(std::ostream& err, std::string_view name) {
            warningStream = &err;
            warningName = name;
        }
        ~Warnings() { warningStream = nullptr; }
    } const warnings(err, command.name);
    try {
        withMemoryFor({}, [&] { body(arguments, out); });
        // Success is decided only after the flush: output still buffered may fail here, and a body
        // that ended normally then still gives status 1.
        if (out.flush()) return 0;
        failure = "the console output could not be written";
    } catch (Failure const& failed) {
        failure = summary(failed);
    }
    // Puts what the body wrote before the failure ahead of the error line.
    out.flush();
    // A name in the message may hold a line end or a terminal's escape: the line stays one line.
    err << command.name << ": " << printable(failure) << '\n';
    return 1;
}

}  // namespace velmor
