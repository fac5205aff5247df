#pragma once

// ZORVEL_ADDRESS_SANITIZER is 1 in builds with AddressSanitizer, else 0.
// GCC announces the sanitizer with __SANITIZE_ADDRESS__; clang (the fuzzing
// build) through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVEL_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef ZORVEL_ADDRESS_SANITIZER
#define ZORVEL_ADDRESS_SANITIZER 0
#endif
