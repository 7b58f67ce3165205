#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test is reported like a crash, so that libFuzzer keeps
// the input that showed it.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)
