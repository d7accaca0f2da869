#pragma once
// What every companion command of velmor shares: options in the GNU long form ("--name VALUE"
// or "--name=VALUE"), --help and --version (status 0), a one-line usage on standard error for
// an option it does not know (status 2), and every error one line on standard error beginning
// with the command's name (status 1).
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

struct CommandOption {
    std::string_view name;    // without the leading "--"
    bool takesValue = false;  // a value follows, in the next argument or after '='
    // Given more than once, the option is a mistake of the command line, unless it gathers
    // values (the map's --result and --well).
    bool repeatable = false;
    // Without it the command cannot run: its absence is told with the usage line.
    bool required = false;
    // Options that stand in for a required one (a name file that lists the budget file).
    std::vector<std::string_view> orInstead = {};
};

struct CommandDescription {
    std::string_view name;   // "velmor-velocity": the first word of every error line
    std::string_view usage;  // what follows the name on the usage line: "--budget FILE ..."
    std::string_view help;   // the text of --help after the usage line
    std::vector<CommandOption> options;            // --help and --version are always known
    std::size_t minOperands = 0, maxOperands = 0;  // arguments that are not options
    // An option that stands in for the operands when they are missing (a tracker's simulation
    // file, which names the pathline file); empty when none does.
    std::string_view operandsOrInstead = {};
};

// The options given, in the order given, and the other arguments.
class CommandArguments {
public:
    bool has(std::string_view name) const;
    // The value of the last `--name`, or nullopt when it was not given.
    std::optional<std::string> value(std::string_view name) const;
    // The values of every `--name`, in order (a repeatable option).
    std::vector<std::string> values(std::string_view name) const;
    std::vector<std::string> const& operands() const { return operands_; }

    void add(std::string name, std::string value) {
        options_.emplace_back(std::move(name), std::move(value));
    }
    void addOperand(std::string operand) { operands_.push_back(std::move(operand)); }

private:
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<std::string> operands_;
};

// Parses the arguments and runs `body`, which writes its console lines on `out`. Returns the
// process's exit status: 0 after --help (or -h), --version or a body that returns; 2 for an
// option it does not know, one given twice that gathers no values, a required option or a
// value missing or too few or too many operands (one usage line on `err`); 1
// when the body fails (a Failure, or a lack of
// memory), with one line on `err` beginning with the command's name.
int runCommand(CommandDescription const& command, int argc, char const* const* argv,
               std::function<void(CommandArguments const&, std::ostream& out)> const& body,
               std::ostream& out, std::ostream& err);

// A warning of the command that runCommand runs: "NAME: warning: " + text, one line on its
// `err`; the command goes on. Outside runCommand, on standard error without a name.
void warnCommand(std::string_view text);

// While one lives, warnCommand writes to `stream` under the name `name` (a command that runs
// the steps of others, keeping their warnings in its log, names each step's command).
class CommandWarningsTo {
public:
    CommandWarningsTo(std::ostream& stream, std::string_view name);
    ~CommandWarningsTo();
    CommandWarningsTo(CommandWarningsTo const&) = delete;
    CommandWarningsTo& operator=(CommandWarningsTo const&) = delete;

private:
    std::ostream* previousStream_;
    std::string_view previousName_;
};

}  // namespace velmor
