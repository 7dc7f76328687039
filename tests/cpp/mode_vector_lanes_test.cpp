// The batched path of every mode-vector module of the module list (the C library's and the
// Python package's loop, calls::mode_vectors, over the module's batched routine), bitwise the
// one-vector path: at every lane width this processor has, for batches of every length around
// the widths, over vectors of every kind the routines treat apart (the correctly rounded domain
// with vectors whose coefficients take the exact fallback, zeros, powers of two, NaN,
// infinities and entries outside the domain), with outputs at any strides and over the vectors
// already read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "calls/mode_vector_batch.h"
#include "calls/vector_lanes.h"
#include "modules/module_list.h"
#include "modules/module_signatures.h"

namespace {

constexpr int widths[] = {1, 2, 4, 8};
constexpr double nan = std::numeric_limits<double>::quiet_NaN(),
                 infinity = std::numeric_limits<double>::infinity();

// A pool of mode vectors of `modes` entries, one after another, of mixed kinds in a fixed
// order, so that every block of a batch holds several kinds side by side, in every lane.
std::vector<double> mixed_vectors(int modes, int count) {
  std::mt19937_64 engine(38);
  std::normal_distribution<double> normal;
  std::vector<double> pool;
  for (int k = 0; k < count; ++k) {
    const int kind = k % 11;
    const double a = std::ldexp(1.0 + (k % 7) / 8.0, k % 5 - 2), r = -0.5 + (k % 3) / 4.0;
    for (int i = 0; i < modes; ++i) {
      double entry = normal(engine);  // standard normal: about a quarter take the fallback
      // Just above a rounding tie of B_0 = (p_1 + p_3 + ...) / 2, which the double-double sum
      // misses by 2^-106 and only the exact fallback decides.
      const double two_to = std::ldexp(1.0, k % 9 - 4);
      if (kind == 1) entry = two_to * (i == 1 ? 1.0 : i == 3 ? 0x1p-53 : i == 5 ? 0x1p-106 : 0.0);
      if (kind == 3) entry = a * std::pow(r, i);                                // p_k = a r^k
      if (kind == 5) entry = 0.0;                                               // zeros
      if (kind == 7) entry = std::ldexp(i % 2 ? -1.0 : 1.0, (i % 3 - 1) * 60);  // 2^+-60
      if (kind == 9 && i == k % modes)
        entry = (k / 11) % 4 == 0   ? nan
                : (k / 11) % 4 == 1 ? -infinity
                : (k / 11) % 4 == 2 ? 0x1p-200
                                    : 0x1p160;  // outside
      pool.push_back(entry);
    }
  }
  return pool;
}

bool same_bits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Vector k's outputs by the one-vector path, as value j of output r at [(k * outputs + r) *
// columns + j].
template <class Signature>
std::vector<double> one_at_a_time(const double* vectors, int count) {
  constexpr int outputs = Signature::output_count, columns = Signature::output_columns;
  std::vector<double> values(static_cast<size_t>(count) * outputs * columns);
  for (int k = 0; k < count; ++k) {
    double* rows[outputs];
    for (int r = 0; r < outputs; ++r) rows[r] = &values[(k * outputs + r) * columns];
    Signature::compute(rows, vectors + k * Signature::modes);
  }
  return values;
}

class ModeVectorLanes : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (vector_lanes::widest() < GetParam())
      GTEST_SKIP() << GetParam() << " lanes: this processor's widest are " << vector_lanes::widest()
                   << " (no AVX-512 under qemu; the 8-lane path runs where the processor has it)";
  }
};

// Every batch length from 0 to past two blocks, with a different mix of vectors at each, each
// output at a vector stride of its own (the rows of all outputs interleaved), and nothing
// written past the last vector's outputs.
template <class Signature>
void expect_batches_are_the_one_vector_bits(int lanes) {
  constexpr int modes = Signature::modes, outputs = Signature::output_count,
                columns = Signature::output_columns;
  const std::vector<double> pool = mixed_vectors(modes, 64);
  const int pool_size = static_cast<int>(pool.size()) / modes;
  for (int count = 0; count <= 2 * Signature::batch + 3; ++count) {
    const int first = (count * 5) % (pool_size - count);
    const double* vectors = pool.data() + first * modes;
    const std::vector<double> expected = one_at_a_time<Signature>(vectors, count);
    // One guard value past the last vector's outputs.
    std::vector<double> written(static_cast<size_t>(count + 1) * outputs * columns, -7.0);
    double* out[outputs];
    for (int r = 0; r < outputs; ++r) out[r] = written.data() + r * columns;
    calls::mode_vectors<Signature>(count, vectors, modes, 1, out, outputs * columns, 1, lanes);
    for (int k = 0; k < count; ++k)
      for (int value = 0; value < outputs * columns; ++value)
        ASSERT_TRUE(same_bits(written[k * outputs * columns + value],
                              expected[k * outputs * columns + value]))
            << Signature::name << ", " << lanes << " lanes, batch of " << count << ": vector " << k
            << " (pool vector " << first + k << "), output "
            << Signature::output_names[value / columns] << "(" << value % columns + 1 << ") is "
            << written[k * outputs * columns + value] << ", not "
            << expected[k * outputs * columns + value];
    for (int value = count * outputs * columns; value < (count + 1) * outputs * columns; ++value)
      ASSERT_EQ(written[value], -7.0) << Signature::name << ": written past the batch of " << count;
  }
}

// The vectors read with a stride between entries and backwards (a negative vector stride), and
// the outputs written over the vectors' own entries, which the header allows: each vector's
// outputs lie over its own entries and those of the vector before it. Bitwise the one-vector
// loop that reads each vector whole before it writes its outputs, in order.
template <class Signature>
void expect_overlapping_outputs_are_the_one_vector_loops(int lanes) {
  constexpr int modes = Signature::modes, outputs = Signature::output_count,
                columns = Signature::output_columns;
  // Each vector's entries at a stride of 2, the vectors spaced by the outputs' size: entries
  // and outputs of the same vector start at one place.
  constexpr int spacing = outputs * columns < 2 * modes ? 2 * modes : outputs * columns;
  for (int count : {2, 7, 8, 9, 17}) {
    const std::vector<double> pool = mixed_vectors(modes, count);
    std::vector<double> storage(static_cast<size_t>(count + 2) * spacing, 0.0);
    // Vector k at storage[(count - k) * spacing + 2 i]: the last vector first in memory.
    for (int k = 0; k < count; ++k)
      for (int i = 0; i < modes; ++i) storage[(count - k) * spacing + 2 * i] = pool[k * modes + i];
    std::vector<double> reference = storage;
    // The loop the header describes, one vector at a time: vector k's outputs over its own
    // entries, from its first on, at a stride of -spacing between vectors.
    for (int k = 0; k < count; ++k) {
      double entries[modes], values[outputs][columns];
      double* rows[outputs];
      for (int i = 0; i < modes; ++i) entries[i] = reference[(count - k) * spacing + 2 * i];
      for (int r = 0; r < outputs; ++r) rows[r] = values[r];
      Signature::compute(rows, entries);
      for (int r = 0; r < outputs; ++r)
        for (int j = 0; j < columns; ++j)
          reference[(count - k) * spacing + r * columns + j] = values[r][j];
    }
    double* out[outputs];
    for (int r = 0; r < outputs; ++r) out[r] = storage.data() + count * spacing + r * columns;
    calls::mode_vectors<Signature>(count, storage.data() + count * spacing, -spacing, 2, out,
                                   -spacing, 1, lanes);
    for (size_t i = 0; i < storage.size(); ++i)
      ASSERT_TRUE(same_bits(storage[i], reference[i]))
          << Signature::name << ", " << lanes << " lanes, " << count << " vectors: storage[" << i
          << "] is " << storage[i] << ", not " << reference[i];
  }
}

// Each module of the mode-vector form (a form of its own has no batch).
template <class Signature, class = void>
struct Batched : std::false_type {};
template <class Signature>
struct Batched<Signature, std::void_t<decltype(Signature::batch)>> : std::true_type {};
template <class Signature>
constexpr bool batched = Batched<Signature>::value;
#define FOR_MODE_VECTOR_MODULE(module, check) \
  if constexpr (batched<module##_signature>) check<module##_signature>(GetParam());

TEST_P(ModeVectorLanes, EveryBatchIsTheOneVectorBits){
#define CHECK_MODULE(module) FOR_MODE_VECTOR_MODULE(module, expect_batches_are_the_one_vector_bits)
    FOR_EACH_MODULE(CHECK_MODULE)
#undef CHECK_MODULE
}

TEST_P(ModeVectorLanes, OutputsOverTheVectorsAlreadyReadAreTheOneVectorLoops){
#define CHECK_MODULE(module) \
  FOR_MODE_VECTOR_MODULE(module, expect_overlapping_outputs_are_the_one_vector_loops)
    FOR_EACH_MODULE(CHECK_MODULE)
#undef CHECK_MODULE
}

INSTANTIATE_TEST_SUITE_P(Widths, ModeVectorLanes, testing::ValuesIn(widths),
                         [](const testing::TestParamInfo<int>& width) {
                           return std::to_string(width.param) + "Lanes";
                         });

// The widest lanes this processor has, printed; where the test is run on an emulated processor
// model, EXPECTED_VECTOR_LANES names the width that model must get.
TEST(VectorLanes, TakesTheWidestLanesOfThisProcessor) {
  std::printf("vector lanes: %d\n", vector_lanes::widest());
  RecordProperty("lanes", vector_lanes::widest());
  for (int requested : widths)
    EXPECT_EQ(vector_lanes::chosen(requested), std::min(requested, vector_lanes::widest()));
  EXPECT_EQ(vector_lanes::chosen(0), vector_lanes::widest());
  if (const char* expected = std::getenv("EXPECTED_VECTOR_LANES")) {
    EXPECT_EQ(vector_lanes::widest(), std::atoi(expected));
  }
}

}  // namespace
