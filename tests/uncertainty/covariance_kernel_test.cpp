#include "uncertainty/covariance_kernel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#ifdef VELMOR_QUADMATH
#include <quadmath.h>
#endif

namespace velmor {
namespace {

// Exact values of the kernel, worked out once in 113-bit arithmetic (the power series below
// r = 4, the closed form above) and rounded to 22 digits.
struct KernelValue {
    double r, k;
};
KernelValue const exactKernel[] = {
    {9.9999999999999998e-20, 1.249999999999999999867e-01},
    {9.9999999999999998e-13, 1.249999999998666666667e-01},
    {1e-08, 1.249999986666666729167e-01},
    {9.9999999999999995e-07, 1.249998666667291666476e-01},  // the closed form gives -3995 here
    {1.0000000000000001e-05, 1.249986666729166476190e-01},
    {0.0001, 1.249866672916476194810e-01},
    {0.001, 1.248667291476233871005e-01},
    {0.01, 1.236728976623711530862e-01},
    {0.10000000000000001, 1.122730452588317413272e-01},
    {0.25, 9.529150549844841323805e-02},
    {0.5, 7.182562724377887671091e-02},
    {1, 3.877285305682660330295e-02},
    {1.5, 1.843667453303895623740e-02},
    {2, 6.118784683297044587877e-03},
    {2.0604, 5.017543835560601148765e-03},
    {2.3995000000000002, 2.025638475896549068137e-07},  // near the zero crossing
    {2.5, -1.161741459166735401018e-03},
    {2.9999999900000001, -5.295305722894040278531e-03},  // either side of the change of form
    {3, -5.295305782944819196974e-03},
    {3.0407999999999999, -5.534024819185651604096e-03},
    {4.54, -8.748608406741778706030e-03},  // near the minimum
    {5, -8.607819540391752511938e-03},
    {7.5, -6.170891822224020264510e-03},
    {10, -4.106805449471396479245e-03},
    {20, -1.193750126103955062819e-03},
    {39.990000000000002, -3.091371657899227049363e-04},
    {40.009999999999998, -3.088316970030575256439e-04},
    {100, -4.991000000000000000000e-05},
    {10000, -4.999999100000000000000e-09},
    {100000000, -4.999999999999991000000e-17},
    {1e+20, -5.000000000000000000000e-41},
    {9.9999999999999997e+199, 0.0},  // -5e-401 is below the smallest double
};

TEST(TransverseVelocityCovariance, AgreesWithExactValuesToWithin3e17ForEverySeparation) {
    for (KernelValue const& v : exactKernel)
        EXPECT_NEAR(transverseVelocityCovariance(v.r), v.k, 3e-17) << "r = " << v.r;
}

TEST(TransverseVelocityCovariance, GivesTheTabulatedReferenceValues) {
    EXPECT_NEAR(transverseVelocityCovariance(0.1), 0.1122730453, 5e-11);
    EXPECT_NEAR(transverseVelocityCovariance(0.5), 0.07182562724, 5e-12);
    EXPECT_NEAR(transverseVelocityCovariance(1.0), 0.03877285306, 5e-12);
    EXPECT_NEAR(transverseVelocityCovariance(2.0), 0.006118784683, 5e-13);
    EXPECT_NEAR(transverseVelocityCovariance(5.0), -0.008607819540, 5e-13);
}

TEST(TransverseVelocityCovariance, StaysFiniteForHugeSeparationsAndLetsNaNThrough) {
    double const inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(transverseVelocityCovariance(inf), 0.0);
    EXPECT_EQ(transverseVelocityCovariance(std::numeric_limits<double>::max()), 0.0);
    EXPECT_TRUE(std::isnan(transverseVelocityCovariance(std::nan(""))));
}

#ifdef VELMOR_QUADMATH
// K(r) in 113-bit arithmetic, from its definition: the power series
//   K(r) = sum_n (-1)^n (n+1)^2 (n+3) / (n+4)! r^n
// up to r = 2, where its largest term is 1/4, and the closed form
//   K(r) = 9/r^4 - 1/(2 r^2) - e^-r (1/r + 4/r^2 + 9/r^3 + 9/r^4)
// from there on, where it loses less than a digit of 34 to cancellation.
__float128 seriesQuad(__float128 r) {
    __float128 sum = 0, power = 1, factorial = 24;  // r^n, (n+4)!
    for (int n = 0; n < 60; ++n) {
        __float128 const term = power * __float128((n + 1) * (n + 1) * (n + 3)) / factorial;
        sum += n % 2 == 0 ? term : -term;
        power *= r;
        factorial *= __float128(n + 5);
    }
    return sum;
}
__float128 closedFormQuad(__float128 r) {
    __float128 const u = 1 / r, u2 = u * u;
    return 9 * u2 * u2 - u2 / 2 - expq(-r) * (u + 4 * u2 + 9 * u2 * u + 9 * u2 * u2);
}
__float128 exactKernelQuad(double r) { return r < 2.0 ? seriesQuad(r) : closedFormQuad(r); }

TEST(TransverseVelocityCovariance, TheTwoFormsOfTheExactValueAgreeWhereTheyMeet) {
    for (double r : {1.5, 1.75, 2.0, 2.5})
        EXPECT_LT(double(fabsq(seriesQuad(r) - closedFormQuad(r))), 1e-32) << r;
}

// Every interval of the table at 65 points, its two ends among them (the right end as the
// largest double below it, which still lies in the interval), then the algebraic tail, to the
// accuracy the kernel's header states (256 points an interval found at most 2.6e-17).
TEST(TransverseVelocityCovariance, StaysWithinItsStatedErrorOnEveryIntervalOfTheTable) {
    constexpr double stated = 3e-17;
    constexpr int points = 64;
    auto error = [](double r) {
        return double(fabsq(__float128(transverseVelocityCovariance(r)) - exactKernelQuad(r)));
    };
    for (int interval = 0; interval < kernelTableIntervals; ++interval) {
        double const left = double(interval) / kernelIntervalsPerUnit;
        double const right = double(interval + 1) / kernelIntervalsPerUnit;
        for (int j = 0; j < points; ++j) {
            double const r = left + (right - left) * j / points;
            ASSERT_LE(error(r), stated) << "interval " << interval << ", r = " << r;
        }
        ASSERT_LE(error(std::nextafter(right, 0.0)), stated) << "right end of " << interval;
    }
    for (double r = 45.0; r < 2000.0; r *= 1.01) ASSERT_LE(error(r), stated) << "r = " << r;
}
#endif

}  // namespace
}  // namespace velmor
