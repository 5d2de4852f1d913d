/*
 * Turns a target function into the C-linkage function that libFuzzer calls with each input.
 */
#pragma once
// libFuzzer's entry for one target: a broken property or an escaped exception is a crash.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fuzz_targets.h"

// Use it once per executable, as each use defines the same symbol. Both handlers print their
// message and fall through to abort, which libFuzzer reports as a crash; a normal return skips it.
#define RM_FUZZ_ENTRY(target)                                                       \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {         \
    try {                                                                           \
      return target(data, size);                                                    \
    } catch (const fuzz::FuzzFailure& f) {                                          \
      std::fprintf(stderr, "==fuzz== property broken: %s\n", f.what());             \
    } catch (const std::exception& e) {                                             \
      std::fprintf(stderr, "==fuzz== exception escaped: %s\n", e.what());           \
    }                                                                               \
    std::abort();                                                                   \
  }
