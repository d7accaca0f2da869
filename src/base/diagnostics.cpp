/*
 * Writes notes and warnings to the current stream at once and hands warnings on to the current
 * store, if there is one. The stream, the particle and the store are file-wide state. Each guard
 * object saves the value it replaces and puts it back when destroyed, so guards of one kind must
 * end in the reverse order of their creation.
 */
#include "base/diagnostics.hpp"

#include <iostream>
#include <utility>

#include "base/printable_text.hpp"

namespace velmor {
namespace {

constexpr std::string_view prefix = "velmor: ";

std::ostream* diagnostics = nullptr;  // nullptr: standard error
std::optional<std::int32_t> particleInHand;
WarningStore* store = nullptr;

std::ostream& diagnosticStream() { return diagnostics != nullptr ? *diagnostics : std::cerr; }

}  // namespace

void note(std::string_view text) {
    std::ostream& out = diagnosticStream();
    if (!text.starts_with(prefix)) out << prefix;
    out << printable(text) << '\n';  // one line, whatever names and answers it quotes
    out.flush();
}

void warn(Diagnostic diagnostic) {
    note("warning: " + diagnostic.text);
    // Moved only here, after note has used the text.
    if (store != nullptr) store->warnings_.push_back(std::move(diagnostic));
}

void warn(std::string_view text) { warn(Diagnostic{std::string(text), particleInHand}); }

DiagnosticsTo::DiagnosticsTo(std::ostream& stream) : previous_(diagnostics) {
    diagnostics = &stream;
}
DiagnosticsTo::~DiagnosticsTo() { diagnostics = previous_; }

ParticleInHand::ParticleInHand(std::int32_t particle) : previous_(particleInHand) {
    particleInHand = particle;
}
ParticleInHand::~ParticleInHand() { particleInHand = previous_; }

WarningStore::WarningStore() : previous_(store) { store = this; }
WarningStore::~WarningStore() { store = previous_; }

std::vector<Diagnostic> WarningStore::about(std::int32_t particle) const {
    std::vector<Diagnostic> found;
    // An empty optional equals no number, so warnings about the run as a whole are left out.
    for (Diagnostic const& d : warnings_)
        if (d.particle == particle) found.push_back(d);
    return found;
}

}  // namespace velmor
