// Mode vectors side by side in the processor's vector registers: the batched compute routines
// take a block of vectors laid out entry-major (entry i of the block's vectors next to each
// other), so that one vector operation does the same arithmetic for several vectors, each lane
// one vector. Each lane does exactly the one-vector path's operations in its order, so every
// result is that path's bits, whatever the width. The width is chosen at run time, from what
// the processor has.
#ifndef CALLS_VECTOR_LANES_H
#define CALLS_VECTOR_LANES_H

// Before anything else: the one arithmetic of every source that includes this header.
#include "calls/floating_point.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define VECTOR_LANES_X86 1
#else
#define VECTOR_LANES_X86 0
#endif

// Lanes of a unit's own targets (GCC and clang on x86): functions compiled for AVX2 and FMA, or
// for AVX-512, called only where the processor has them.
// GCC's default tuning may keep to 256-bit vectors on a processor with AVX-512; the 8-lane
// functions ask for 512.
#if VECTOR_LANES_X86
#define VECTOR_LANES_4_TARGET __attribute__((target("avx2,fma")))
#if defined(__clang__)
#define VECTOR_LANES_8_TARGET __attribute__((target("avx512f,fma"), min_vector_width(512)))
#else
#define VECTOR_LANES_8_TARGET __attribute__((target("avx512f,fma,prefer-vector-width=512")))
#endif
#endif

// A lane loop's body inlined whole, the one-vector functions it calls among it, so that the
// compiler sees the loop across vectors as one straight block to vectorize.
#if defined(__GNUC__)
#define VECTOR_LANES_INLINE inline __attribute__((always_inline))
#define VECTOR_LANES_FLATTEN __attribute__((flatten))
#else
#define VECTOR_LANES_INLINE inline
#define VECTOR_LANES_FLATTEN
#endif

namespace vector_lanes {

// The vectors of a block: entry i of vector v at entries[i * block + v]. As many as the widest
// lanes, so that a block is one pass of them.
inline constexpr int block = 8;

// The widest lanes this processor has: 8 (AVX-512), 4 (AVX2 and FMA), 2 (SSE2 on x86, which
// the 32-bit builds require; NEON on 64-bit ARM), 1 elsewhere.
inline int widest() {
#if VECTOR_LANES_X86
  if (__builtin_cpu_supports("avx512f")) return 8;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return 4;
  return 2;
#elif defined(__GNUC__) && defined(__aarch64__)
  return 2;
#else
  return 1;
#endif
}

// The lanes a batched routine takes when asked for `requested` (0 for the widest): the widest
// the processor has, up to the request. Tests and benchmarks ask for narrower ones, to run each
// width on one machine; the hosts' paths ask for the widest.
inline int chosen(int requested) {
  int lanes = widest();
  while (requested > 0 && lanes > requested) lanes /= 2;
  return lanes;
}

}  // namespace vector_lanes

#endif
