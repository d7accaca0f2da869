// The pair loop four segments at a time with AVX2. Only the functions marked for AVX2 use its
// instructions, and they are called only once the processor has been asked for them, so the
// rest of the program stays fit for any x86-64.
//
// Each lane's kernel is formed by the operations of tableKernel in its order, every product
// rounded before it is added. Fused multiply-adds would save a few operations of the polynomial
// but round once where tableKernel rounds twice: the increments would then differ in their last
// bits from those of the plain loop, and with them, now and then, a printed digit. The four
// weighted terms of a vector are added to the sum one after the other, as the plain loop adds
// them, so the two loops give the same bits.
#include "uncertainty/pair_kernel_sum.hpp"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstdint>

namespace velmor {
namespace {

#define VELMOR_AVX2 __attribute__((target("avx2")))
#define VELMOR_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define VELMOR_AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

// a + b t, as two roundings.
VELMOR_AVX2_INLINE __m256d linear(__m256d a, __m256d b, __m256d t) {
    return _mm256_add_pd(a, _mm256_mul_pd(b, t));
}

// Estrin's scheme on four values of t; coefficient(m) gives the four lanes' coefficients of t^m.
template <class Coefficient>
VELMOR_AVX2_INLINE __m256d polynomial(__m256d t, Coefficient const& coefficient) {
    __m256d const t2 = _mm256_mul_pd(t, t), t4 = _mm256_mul_pd(t2, t2), t8 = _mm256_mul_pd(t4, t4);
    auto quad = [&](int m) VELMOR_AVX2_LAMBDA {  // (a_m + a_m+1 t) + (a_m+2 + a_m+3 t) t^2
        __m256d const low = linear(coefficient(m), coefficient(m + 1), t);
        return linear(low, linear(coefficient(m + 2), coefficient(m + 3), t), t2);
    };
    __m256d const p0 = quad(0), p1 = quad(4), p2 = quad(8);
    return _mm256_add_pd(linear(p0, p1, t4), _mm256_mul_pd(p2, t8));
}

// The polynomial with each lane's own interval: rows of four coefficients read whole and
// transposed.
VELMOR_AVX2_INLINE __m256d polynomialOfEachInterval(__m256d t, KernelTable const& table,
                                                    __m128i interval) {
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), interval);
    __m256d a[kernelTableTerms];
    for (int m = 0; m < kernelTableTerms; m += 4) {
        __m256d const r0 = _mm256_loadu_pd(table.power[std::size_t(at[0])].data() + m);
        __m256d const r1 = _mm256_loadu_pd(table.power[std::size_t(at[1])].data() + m);
        __m256d const r2 = _mm256_loadu_pd(table.power[std::size_t(at[2])].data() + m);
        __m256d const r3 = _mm256_loadu_pd(table.power[std::size_t(at[3])].data() + m);
        __m256d const lo01 = _mm256_unpacklo_pd(r0, r1), hi01 = _mm256_unpackhi_pd(r0, r1);
        __m256d const lo23 = _mm256_unpacklo_pd(r2, r3), hi23 = _mm256_unpackhi_pd(r2, r3);
        a[m] = _mm256_permute2f128_pd(lo01, lo23, 0x20);
        a[m + 1] = _mm256_permute2f128_pd(hi01, hi23, 0x20);
        a[m + 2] = _mm256_permute2f128_pd(lo01, lo23, 0x31);
        a[m + 3] = _mm256_permute2f128_pd(hi01, hi23, 0x31);
    }
    return polynomial(t, [&](int m) VELMOR_AVX2_LAMBDA { return a[m]; });
}

// t, the position in its interval scaled to [-1, 1], of s = 4 r in an interval that starts at
// `start`, as tableKernel forms it.
VELMOR_AVX2_INLINE __m256d positionInInterval(__m256d s, __m256d start) {
    __m256d const two = _mm256_set1_pd(2.0);
    return _mm256_sub_pd(_mm256_mul_pd(two, s),
                         _mm256_add_pd(_mm256_mul_pd(two, start), _mm256_set1_pd(1.0)));
}

VELMOR_AVX2_INLINE __m256d truncated(__m256d s) {
    return _mm256_round_pd(s, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

// pairKernel of four separations r >= 0 (or NaN), each lane on its own.
VELMOR_AVX2_INLINE __m256d pairKernel4(__m256d r, KernelTable const& table) {
    __m256d const s = _mm256_mul_pd(r, _mm256_set1_pd(double(kernelIntervalsPerUnit)));
    // s >= 0 here, so one comparison finds the lanes in the table (NaN is not)
    __m256d const inTable =
        _mm256_cmp_pd(s, _mm256_set1_pd(double(kernelTableIntervals)), _CMP_LT_OQ);
    int const tableLanes = _mm256_movemask_pd(inTable);
    __m256d kernel = _mm256_setzero_pd();
    if (tableLanes != 0xF) {  // the algebraic part beyond the table (and NaN) alone
        __m256d const u = _mm256_div_pd(_mm256_set1_pd(1.0), r);
        __m256d const u2 = _mm256_mul_pd(u, u);
        kernel = _mm256_mul_pd(
            u2, _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(9.0), u2), _mm256_set1_pd(0.5)));
    }
    if (tableLanes != 0) {  // lanes beyond the table look up interval 0, then go unused
        __m256d const start = truncated(_mm256_and_pd(s, inTable));
        __m256d const value = polynomialOfEachInterval(positionInInterval(s, start), table,
                                                       _mm256_cvttpd_epi32(start));
        kernel = _mm256_blendv_pd(kernel, value, inTable);
    }
    __m256d const none = _mm256_cmp_pd(r, _mm256_set1_pd(noSeparation), _CMP_NGT_UQ);
    return _mm256_blendv_pd(kernel, _mm256_set1_pd(kernelAtZero), none);
}

// The segments are taken a block at a time in two passes, each a loop whose steps do not wait
// on each other: the first finds the separations (the square roots) and, for each four whose
// lanes all lie in one interval of the table, that interval and their positions t in it; the
// second forms and adds the terms, those four from their interval's polynomial alone.
constexpr std::size_t blockSize = 256;
constexpr std::size_t vectorsPerBlock = blockSize / 4;

struct Block {
    alignas(32) double separation[blockSize];
    alignas(32) double t[blockSize];
    std::int32_t sharedInterval[vectorsPerBlock];  // -1: the lanes need the general kernel
};

// Segments first to first + 3 of the block, as the four lanes at `at`.
VELMOR_AVX2_INLINE void prepare4(SegmentColumns const& segments, std::size_t first, std::size_t at,
                                 __m256d xk, __m256d yk, __m256d scale, Block& block) {
    __m256d const dx = _mm256_sub_pd(xk, _mm256_loadu_pd(segments.xm + first + at));
    __m256d const dy = _mm256_sub_pd(yk, _mm256_loadu_pd(segments.ym + first + at));
    __m256d const r = _mm256_mul_pd(
        _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy))), scale);
    _mm256_store_pd(block.separation + at, r);
    __m256d const s = _mm256_mul_pd(r, _mm256_set1_pd(double(kernelIntervalsPerUnit)));
    __m256d const start = truncated(s);
    _mm256_store_pd(block.t + at, positionInInterval(s, start));
    // One interval for all: every lane a separation (not none, not NaN) in the table, and the
    // start of every lane's interval that of the first.
    __m256d const first4 = _mm256_permute4x64_pd(start, 0);
    __m256d const shared = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(r, _mm256_set1_pd(noSeparation), _CMP_GT_OQ),
                      _mm256_cmp_pd(s, _mm256_set1_pd(double(kernelTableIntervals)), _CMP_LT_OQ)),
        _mm256_cmp_pd(start, first4, _CMP_EQ_OQ));
    block.sharedInterval[at / 4] =
        _mm256_movemask_pd(shared) == 0xF ? std::int32_t(_mm256_cvtsd_f64(start)) : -1;
}

// The four weighted terms at `at`.
VELMOR_AVX2_INLINE __m256d terms4(SegmentColumns const& segments, std::size_t first, std::size_t at,
                                  Block const& block, KernelTable const& table) {
    std::int32_t const interval = block.sharedInterval[at / 4];
    __m256d kernel;
    if (interval >= 0) {
        double const* row = table.power[std::size_t(interval)].data();
        kernel = polynomial(_mm256_load_pd(block.t + at), [row](int m) VELMOR_AVX2_LAMBDA {
            return _mm256_broadcast_sd(row + m);
        });
    } else {
        kernel = pairKernel4(_mm256_load_pd(block.separation + at), table);
    }
    return _mm256_mul_pd(_mm256_loadu_pd(segments.weight + first + at), kernel);
}

VELMOR_AVX2 double avx2PairKernelSum(SegmentColumns const& columns, std::size_t k,
                                     double inverseLambda, KernelTable const& table) {
    SegmentColumns const segments = columns;
    __m256d const xk = _mm256_set1_pd(segments.xm[k]), yk = _mm256_set1_pd(segments.ym[k]);
    __m256d const scale = _mm256_set1_pd(inverseLambda);
    Block block;
    double sum = 0.0;
    for (std::size_t first = 2; first < k; first += blockSize) {
        std::size_t const count = k - first < blockSize ? k - first : blockSize;
        for (std::size_t at = 0; at < count; at += 4)  // up to three lanes past the end unused
            prepare4(segments, first, at, xk, yk, scale, block);
        std::size_t at = 0;
        for (; at + 4 <= count; at += 4) {
            __m256d const term = terms4(segments, first, at, block, table);
            __m128d const low = _mm256_castpd256_pd128(term);
            __m128d const high = _mm256_extractf128_pd(term, 1);
            sum += _mm_cvtsd_f64(low);  // lane by lane, in order
            sum += _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
            sum += _mm_cvtsd_f64(high);
            sum += _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
        }
        if (at < count) {  // the last one to three, with the lanes past them unused
            alignas(32) double term[4];
            _mm256_store_pd(term, terms4(segments, first, at, block, table));
            for (std::size_t lane = 0; at + lane < count; ++lane) sum += term[lane];
        }
    }
    return sum;
}

#undef VELMOR_AVX2
#undef VELMOR_AVX2_INLINE
#undef VELMOR_AVX2_LAMBDA

}  // namespace

PairKernelSum vectorPairKernelSum() {
    return __builtin_cpu_supports("avx2") ? avx2PairKernelSum : nullptr;
}

}  // namespace velmor

#else

namespace velmor {
PairKernelSum vectorPairKernelSum() { return nullptr; }
}  // namespace velmor

#endif
