#pragma once
// How many threads a parallel loop may ask for. The OpenMP runtime ends the whole process when
// it cannot start a thread it was asked for (under an address-space limit, say); so the count
// it would take is first tried here with threads of the same stack size, and cut to what can
// be had, down to the calling thread alone. Results never depend on the count.
namespace velmor {

// OpenMP's count for the next parallel region (OMP_NUM_THREADS or omp_set_num_threads, else
// the cores), cut to the threads that could be started when a count that large was first
// asked for; at least 1.
int workerThreads();

}  // namespace velmor
