#include "uncertainty/worker_threads.hpp"

#include <omp.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace velmor {
namespace {

// The stack size the runtime gives its threads when OMP_STACKSIZE or GOMP_STACKSIZE sets one:
// digits and an optional unit B, K (the default), M or G. 0: the system's default.
std::size_t runtimeStackSize() {
    for (char const* name : {"OMP_STACKSIZE", "GOMP_STACKSIZE"}) {
        char const* text = std::getenv(name);
        if (text == nullptr) continue;
        char* end = nullptr;
        unsigned long long const n = std::strtoull(text, &end, 10);
        while (std::isspace(static_cast<unsigned char>(*end))) ++end;
        std::size_t unit = 1024;
        switch (std::toupper(static_cast<unsigned char>(*end))) {
            case 'B':
                unit = 1;
                break;
            case 'M':
                unit = std::size_t(1) << 20;
                break;
            case 'G':
                unit = std::size_t(1) << 30;
                break;
            default:
                break;
        }
        return std::size_t(n) * unit;
    }
    return 0;
}

// Threads that wait until every one of them has been started, so that all their stacks are
// held at once, as the runtime's team holds them.
struct Gate {
    std::mutex mutex;  // held while the threads are started
};

extern "C" void* waitAtGate(void* gate) {
    std::lock_guard<std::mutex> const lock(static_cast<Gate*>(gate)->mutex);
    return nullptr;
}

// How many threads besides the caller can be started and held together, up to `wanted`.
int startableThreads(int wanted) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return 0;
    if (std::size_t const stack = runtimeStackSize(); stack > 0)
        pthread_attr_setstacksize(&attributes, stack);
    Gate gate;
    std::vector<pthread_t> started;
    started.reserve(std::size_t(wanted));
    {
        std::lock_guard<std::mutex> const lock(gate.mutex);
        for (int n = 0; n < wanted; ++n) {
            pthread_t thread;
            if (pthread_create(&thread, &attributes, waitAtGate, &gate) != 0) break;
            started.push_back(thread);
        }
    }  // the gate opens: every thread ends
    for (pthread_t thread : started) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return int(started.size());
}

}  // namespace

int workerThreads() {
    int const wanted = omp_get_max_threads();
    if (wanted <= 1) return 1;
    // A count is tried once: the largest that could be started is kept, and once a trial came
    // up short that is the most any later region gets. A program that asks for more threads
    // later (omp_set_num_threads) has the larger count tried then.
    static std::mutex mutex;
    static int proven = 1;
    static bool limited = false;
    std::lock_guard<std::mutex> const lock(mutex);
    if (wanted > proven && !limited) {
        // One thread more than the team needs is tried, as a margin for what the run itself
        // takes between this trial and the team's start.
        int const extra = startableThreads(wanted);
        limited = extra < wanted;
        proven = limited ? std::max(1, extra) : wanted;
    }
    return std::min(wanted, proven);
}

}  // namespace velmor
