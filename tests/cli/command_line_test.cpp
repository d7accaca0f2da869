/*
 * Drives runCommand in-process and compares its exit status, both output streams and the arguments
 * its body received. Most tests go through run(), which puts the demo description, a list of
 * arguments and an optional body together and returns an Outcome. Three endings are told apart:
 * status 0 when help or version is answered or the body returns, 2 for a usage mistake, and 1 when
 * the body throws. Both streams are string streams, so whole texts can be compared, line ends
 * included.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"

namespace velmor {
namespace {

// The cases below depend on these settings: in takes a value and may be given once, flag takes
// none, tag takes a value and may repeat, and at most one operand is accepted. No option is
// required, so run({}) reaches the body.
CommandDescription const demo{"velmor-demo",
                              "--in FILE [--flag] [NAME]",
                              "Does nothing.\n",
                              {{"in", true}, {"flag", false}, {"tag", true, true}},
                              0,
                              1};

struct Outcome {
    int status;
    std::string out, err;
    // Stays empty unless the body was called.
    CommandArguments seen;
};

Outcome run(std::vector<char const*> args,
            std::function<void(CommandArguments const&, std::ostream&)> body = {}) {
    // runCommand takes an argv like main's, so the program name must come first; args is a copy,
    // and the caller's list is left alone.
    args.insert(args.begin(), "velmor-demo");
    Outcome r{};
    std::ostringstream out, err;
    r.status = runCommand(
        demo, int(args.size()), args.data(),
        [&](CommandArguments const& a, std::ostream& console) {
            // Copied before the body runs, so the arguments are kept even when the body throws.
            r.seen = a;
            if (body) body(a, console);
        },
        out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(CommandLine, HelpAndVersionAnswerAndRunNothing) {
    Outcome const help = run({"--in", "x", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, "Usage: velmor-demo --in FILE [--flag] [NAME]\nDoes nothing.\n");
    // --in x was on the command line, so its absence here shows that the body was not called at
    // all.
    EXPECT_TRUE(help.seen.operands().empty() && !help.seen.has("in"));
    Outcome const shortHelp = run({"--flag", "-h"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    Outcome const version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velmor-demo " + std::string(programVersion()) + "\n");
}

TEST(CommandLine, OptionsInBothLongFormsAndOperands) {
    Outcome const r = run({"--in=b", "--tag", "a", "--tag=b", "--flag", "name"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.seen.value("in"), "b");
    // For a repeatable option value gives the last one, b, while values keeps them all in the
    // order given.
    EXPECT_EQ(r.seen.value("tag"), "b");
    EXPECT_EQ(r.seen.values("tag"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(r.seen.has("flag"));
    EXPECT_EQ(r.seen.operands(), std::vector<std::string>{"name"});
    // Asking for an option that was not given yields an empty answer, not a failure.
    EXPECT_FALSE(r.seen.value("out"));
}

struct UsageCase {
    std::string_view name;
    std::vector<char const*> args;
    std::string_view reason;
};
class CommandUsage : public testing::TestWithParam<UsageCase> {};
TEST_P(CommandUsage, GivesOneUsageLineAndStatusTwo) {
    Outcome const r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The reason and the usage share one line, so the usage text of the demo description is part
    // of what is compared.
    EXPECT_EQ(r.err, "velmor-demo: " + std::string(GetParam().reason) +
                         "; usage: velmor-demo --in FILE [--flag] [NAME] (see --help)\n");
}
// The last argument turns each row's name into a part of the test's name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandUsage,
    testing::Values(UsageCase{"UnknownLong", {"--out", "x"}, "unknown option '--out'"},
                    UsageCase{"UnknownShort", {"-x"}, "unknown option '-x'"},
                    UsageCase{
                        "Repeated", {"--in", "a", "--flag", "--in=b"}, "option '--in' given twice"},
                    UsageCase{"RepeatedFlag", {"--flag", "--flag"}, "option '--flag' given twice"},
                    UsageCase{"ValueMissing", {"--in"}, "option '--in' needs a value"},
                    UsageCase{"ValueOnFlag", {"--flag=1"}, "option '--flag' takes no value"},
                    UsageCase{"TooManyOperands", {"a", "b"}, "unexpected argument 'b'"}),
    [](auto const& row) { return std::string(row.param.name); });

TEST(CommandLine, AMissingRequiredOptionIsAUsageMistake) {
    // The fourth value in the braces makes in required, so an argv with the program name alone is
    // already a mistake.
    CommandDescription const needsIn{
        "velmor-demo", "--in FILE", "", {{"in", true, false, true}}, 0, 0};
    char const* const bare[] = {"velmor-demo"};
    std::ostringstream out, err;
    bool ran = false;
    int const status = runCommand(
        needsIn, 1, bare, [&](auto const&, std::ostream&) { ran = true; }, out, err);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(
        err.str(),
        "velmor-demo: option '--in' is required; usage: velmor-demo --in FILE (see --help)\n");
}

TEST(CommandLine, FailuresAreOneLineNamingTheCommand) {
    // What the body wrote before it failed stays on the console stream; only the reason goes to
    // the error stream.
    Outcome const failed = run({}, [](auto const&, std::ostream& out) {
        out << "half done\n";
        failCommand("BUDGET.CBC: not a budget file");
    });
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "half done\n");
    EXPECT_EQ(failed.err, "velmor-demo: BUDGET.CBC: not a budget file\n");
    Outcome const stopped = run({}, [](auto const&, std::ostream&) { stopOnRead(ModelFile::bas); });
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.err, "velmor-demo: Error reading file BAS.DAT\n");
    // a stop with a reason: the reason alone, in the command's one line
    Outcome const explained = run({}, [](auto const&, std::ostream&) {
        stopOnRead(ModelFile::velocity,
                   "VELOCITY.DAT block 2, row 1, column 3: 'x' is not a number");
    });
    EXPECT_EQ(explained.status, 1);
    EXPECT_EQ(explained.err,
              "velmor-demo: VELOCITY.DAT block 2, row 1, column 3: 'x' is not a number\n");
    Outcome const diagnosed = run({}, [](auto const&, std::ostream&) {
        stopWithDiagnostic("end of file met while reading PATHLINE");
    });
    EXPECT_EQ(diagnosed.err, "velmor-demo: end of file met while reading PATHLINE\n");
    // A plain bad_alloc carries no detail, so the line is general; InsufficientMemory below adds
    // what the memory was for.
    Outcome const memory = run({}, [](auto const&, std::ostream&) { throw std::bad_alloc(); });
    EXPECT_EQ(memory.err, "velmor-demo: insufficient memory\n");
    Outcome const named = run({}, [](auto const&, std::ostream&) {
        throw InsufficientMemory("TOP of big.dis (763 MB)");
    });
    EXPECT_EQ(named.err, "velmor-demo: insufficient memory for TOP of big.dis (763 MB)\n");
}

}  // namespace
}  // namespace velmor
