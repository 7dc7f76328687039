/*
 * Checks the substitute host through small gateways and direct array calls: the number of output
 * slots, the error text, scalar conversion and the fill byte of new data.
 */
#include "tests/substitute_host/substitute_host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A gateway that writes every slot it is given and records how many it saw.
int slots_seen = -1;
// Records the slot count by the same max(nlhs, 1) rule that call() uses, and writes them all, so a
// slot array that is too short would be overrun here.
void fill_slots(int nlhs, mxArray* plhs[], int, const mxArray*[]) {
  slots_seen = nlhs > 1 ? nlhs : 1;
  for (int i = 0; i < slots_seen; ++i) plhs[i] = mxCreateDoubleMatrix(1, 1, mxREAL);
}

// Creates an output before it fails, so that call() has an array to free on the error path.
void raise(int, mxArray* plhs[], int, const mxArray*[]) {
  plhs[0] = mxCreateDoubleMatrix(2, 2, mxREAL);
  mexErrMsgIdAndTxt("mod:bad", "value %d is not allowed", 7);
}

TEST(SubstituteHost, GivesMaxOfNlhsAndOneSlots) {
  // 0 and 1 must both give one slot; 3 shows that larger counts are kept.
  for (int nlhs : {0, 1, 3}) {
    auto outputs = substitute_host::call(fill_slots, nlhs, {});
    EXPECT_EQ(outputs.size(), static_cast<std::size_t>(nlhs > 1 ? nlhs : 1));
    EXPECT_EQ(slots_seen, static_cast<int>(outputs.size()));
  }
}

TEST(SubstituteHost, ErrorsCarryIdentifierAndFormattedMessage) {
  try {
    substitute_host::call(raise, 1, {});
    FAIL() << "no error raised";
  } catch (const substitute_host::HostError& error) {
    EXPECT_EQ(error.identifier, "mod:bad");
    EXPECT_STREQ(error.what(), "value 7 is not allowed");
  }
}

TEST(SubstituteHost, ScalarConvertsByClassAndEmptyIsZero) {
  using substitute_host::ArrayClass;
  // The conversion to Int32 drops the fraction, so -3.7 reads back as -3 and not -4.
  EXPECT_EQ(
      mxGetScalar(
          substitute_host::make_array(ArrayClass::Int32, 1, 2, false, false, {-3.7, 4}).get()),
      -3.0);
  EXPECT_EQ(
      mxGetScalar(substitute_host::make_array(ArrayClass::Single, 1, 1, false, false, {0.5}).get()),
      0.5);
  EXPECT_EQ(mxGetScalar(substitute_host::real_matrix(0, 3, {}).get()), 0.0);
}

// Every byte of a new matrix's data is the fill byte set, 0x7f unless set: what a check for
// unwritten elements compares with.
TEST(SubstituteHost, NewDataHoldsTheFillByteSet) {
  const auto every_byte_is = [](unsigned char byte) {
    // Made outside call(), so no set records it and this Array is its only owner.
    const substitute_host::Array made(mxCreateDoubleMatrix(3, 2, mxREAL));
    unsigned char expected[6 * sizeof(double)];
    std::memset(expected, byte, sizeof expected);
    return std::memcmp(mxGetPr(made.get()), expected, sizeof expected) == 0;
  };
  EXPECT_TRUE(every_byte_is(0x7f));
  substitute_host::set_new_data_byte(0xa5);
  EXPECT_TRUE(every_byte_is(0xa5));
  // The byte is global, so it is put back for whatever test runs next in this process.
  substitute_host::set_new_data_byte(substitute_host::default_new_data_byte);
  EXPECT_TRUE(every_byte_is(0x7f));
}

}  // namespace
