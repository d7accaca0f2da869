#pragma once
// What the program says of its own that does not end a run: notes and warnings, each one line on
// the diagnostic stream (standard error, or a stream a test gives) that begins "velmor: ". A
// warning is also kept, while a WarningStore lives, for the listing: VELMOR.LST is read long
// after the terminal has scrolled away, so it shows each warning in the block of the particle it
// concerns and all of them, counted, in its WARNING REPORT.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct Diagnostic {
    std::string text;                           // without "velmor: warning: "
    std::optional<std::int32_t> particle = {};  // the particle it concerns, or none: the run's
    std::string check = {};                     // the short name of the check that fired, if any
};

// "velmor: warning: " + text on the diagnostic stream, at once, and kept in the living store.
void warn(Diagnostic diagnostic);
// A warning about the particle in hand (see ParticleInHand), or about the run when there is none.
void warn(std::string_view text);
// A line on the diagnostic stream that is not kept: "velmor: " + text. Refused answers, cut
// names and the like.
void note(std::string_view text);

// While one of these lives, notes and warnings go to `stream` instead of standard error.
class DiagnosticsTo {
public:
    explicit DiagnosticsTo(std::ostream& stream);
    ~DiagnosticsTo();
    DiagnosticsTo(DiagnosticsTo const&) = delete;
    DiagnosticsTo& operator=(DiagnosticsTo const&) = delete;

private:
    std::ostream* previous_;
};

// While one of these lives, a warning given without a particle concerns this one.
class ParticleInHand {
public:
    explicit ParticleInHand(std::int32_t particle);
    ~ParticleInHand();
    ParticleInHand(ParticleInHand const&) = delete;
    ParticleInHand& operator=(ParticleInHand const&) = delete;

private:
    std::optional<std::int32_t> previous_;
};

// The warnings of one run, in the order given, while the store lives; outside a store warnings
// are only said. One store at a time: a second one hides the first until it ends.
class WarningStore {
public:
    WarningStore();
    ~WarningStore();
    WarningStore(WarningStore const&) = delete;
    WarningStore& operator=(WarningStore const&) = delete;

    std::vector<Diagnostic> const& warnings() const { return warnings_; }
    // The warnings that concern `particle`, in order.
    std::vector<Diagnostic> about(std::int32_t particle) const;

private:
    friend void warn(Diagnostic diagnostic);
    std::vector<Diagnostic> warnings_;
    WarningStore* previous_;
};

}  // namespace velmor
