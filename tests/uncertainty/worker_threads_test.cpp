#include "uncertainty/worker_threads.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>

namespace velmor {
namespace {

// The count follows what OpenMP is told between regions, as the tests that vary the number of
// threads rely on: a first call on one thread does not fix the count for the calls after it.
TEST(WorkerThreads, FollowTheCountOpenMpIsGivenBetweenRegions) {
    int const before = omp_get_max_threads();
    int const all = std::max(2, omp_get_num_procs());
    omp_set_num_threads(1);
    EXPECT_EQ(workerThreads(), 1);
    omp_set_num_threads(2);
    EXPECT_EQ(workerThreads(), 2);
    omp_set_num_threads(all);
    EXPECT_EQ(workerThreads(), all);
    omp_set_num_threads(2);
    EXPECT_EQ(workerThreads(), 2);
    omp_set_num_threads(before);
}

}  // namespace
}  // namespace velmor
