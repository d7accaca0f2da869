// The expected result files and VINT.DAT of the example runs, re-derived number by number by the
// plain long-double evaluation of example_oracle: every field of every line must lie within
// one unit of its last printed digit of the recomputed value. A change of the program that
// moves a last digit is then either a loss of accuracy (this test fails as well) or a sound
// change whose new expected files this test confirms.
#include "e2e/example_oracle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmor::oracle {
namespace {

namespace fs = std::filesystem;

fs::path const examples = fs::path(VELMOR_SOURCE_DIR) / "examples";
fs::path const expected = fs::path(VELMOR_SOURCE_DIR) / "tests" / "e2e";

// The covariance's reference values (ten significant digits), its limit 1/8 at r = 0, and no
// step where the series hands over to the closed form at r = 1.
TEST(ExampleOracle, CovarianceTakesItsReferenceValues) {
    struct Value {
        long double r, k;
    };
    for (Value const v :
         {Value{1e-12L, 0.125L}, Value{0.1L, 0.1122730453L}, Value{0.5L, 0.07182562724L},
          Value{1.0L, 0.03877285306L}, Value{2.0L, 0.006118784683L}, Value{5.0L, -0.008607819540L}})
        EXPECT_NEAR(double(transverseCovariance(v.r)), double(v.k), std::fabs(double(v.k)) * 5e-10)
            << double(v.r);
    long double const h = 1e-9L;  // the second difference K'' h^2 is about 1e-19
    long double const below = transverseCovariance(1.0L - h), at = transverseCovariance(1.0L),
                      above = transverseCovariance(1.0L + h);
    EXPECT_LT(std::fabs(double((below - at) - (at - above))), 1e-18);
}

// One printed field: its value and the size of one unit of its last digit.
struct Field {
    long double value, unit;
};
Field field(std::string const& text) {
    std::size_t const point = text.find('.'), e = text.find('E');
    if (point == std::string::npos || e == std::string::npos)
        return {std::strtold(text.c_str(), nullptr), 1};
    int const exponent = std::stoi(text.substr(e + 1));
    int const digits = int(e - point - 1);
    return {std::strtold(text.c_str(), nullptr), std::pow(10.0L, exponent - digits)};
}

std::vector<std::string> linesOf(fs::path const& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void expectField(std::string const& text, long double value, std::string const& where) {
    Field const f = field(text);
    EXPECT_LE(std::fabs(double(f.value - value)), double(f.unit))
        << where << ": printed '" << text << "', recomputed " << double(value);
}

struct ParticleCase {
    char const* name;
    char const* pathlineDir;  // under examples/
    char const* caseDir;      // under tests/e2e/
    int particle;
    char const* resultFile;
    // The answers of the run's answers.txt with DEFAULT_PARAMETER.DAT (variance 1, correlation
    // length 50, initial moment 0, N 0, the well at (1195, 795), W 79.58).
    enum Initial { typed, upstream, downstream } initial;
    float variance, lambda;
    float typedMoment;
    bool lastParticle;  // whose stretching VINT.DAT holds
};

class ExampleFiles : public testing::TestWithParam<ParticleCase> {};

TEST_P(ExampleFiles, AgreeWithThePlainEvaluation) {
    ParticleCase const& c = GetParam();
    Model const model = readModel(examples);
    Particle const particle = readPathlines(examples / c.pathlineDir / "PATHLINE").at(c.particle);
    Stretching const stretching = transverseStretching(particle, model);
    long double initial = c.typedMoment;
    if (c.initial == ParticleCase::upstream)
        initial = upstreamEstimate(c.variance, c.lambda, 79.58L);
    if (c.initial == ParticleCase::downstream)
        initial = downstreamEstimate(c.variance, c.lambda, 1195.0L, 795.0L, particle.points[0]);
    std::vector<ResultLine> const lines =
        resultLines(particle, stretching, {c.variance, c.lambda, initial});

    std::vector<std::string> const result = linesOf(expected / c.caseDir / "files" / c.resultFile);
    ASSERT_EQ(result.size(), lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        ASSERT_EQ(result[n].size(), 120u) << "line " << n + 1;
        ResultLine const& l = lines[n];
        long double const values[] = {l.x,      l.y,      l.xLeft,      l.yLeft,
                                      l.xRight, l.yRight, l.totalMoment};
        for (std::size_t column = 0; column < 7; ++column)
            expectField(result[n].substr(1 + 17 * column, 17), values[column],
                        std::string(c.resultFile) + " line " + std::to_string(n + 1) + " column " +
                            std::to_string(column + 1));
    }

    if (!c.lastParticle) return;
    std::vector<std::string> const vint = linesOf(expected / c.caseDir / "files" / "VINT.DAT");
    ASSERT_EQ(vint.size(), lines.size());
    for (std::size_t n = 0; n < vint.size(); ++n) {
        ASSERT_EQ(vint[n].size(), 40u) << "VINT.DAT line " << n + 1;
        std::string const where = "VINT.DAT line " + std::to_string(n + 1);
        EXPECT_EQ(std::stoi(vint[n].substr(0, 10)), int(n) + 2) << where;
        expectField(vint[n].substr(10, 15), stretching.distance[n + 1], where + " distance");
        expectField(vint[n].substr(25, 15), stretching.logStretch[n + 1], where + " stretching");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Example, ExampleFiles,
    testing::Values(ParticleCase{"ForwardParticle1", ".", "example_forward", 1, "RESULT1.DAT",
                                 ParticleCase::typed, 1.0f, 50.0f, 0.0f, false},
                    ParticleCase{"ForwardParticle2", ".", "example_forward", 2, "RESULT2.DAT",
                                 ParticleCase::upstream, 1.0f, 100.0f, 0.0f, false},
                    ParticleCase{"ForwardParticle3", ".", "example_forward", 3, "PASSING.DAT",
                                 ParticleCase::typed, 0.5f, 50.0f, 25.0f, true},
                    ParticleCase{"BackwardParticle1", "backward", "example_backward", 1,
                                 "RESULT1.DAT", ParticleCase::downstream, 1.0f, 50.0f, 0.0f, false},
                    ParticleCase{"BackwardParticle2", "backward", "example_backward", 2,
                                 "RESULT2.DAT", ParticleCase::typed, 2.0f, 30.0f, 0.0f, true}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor::oracle
