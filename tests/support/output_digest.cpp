// One line that stands for every output bit of the compute routines over many inputs: 20,000
// mode vectors drawn from a fixed sequence (magnitudes across the correctly rounded domain,
// with zeros, signs and a few entries outside it, where the plain sums are returned), each
// through every mode-vector module of the module list, in its order, by its signature; and
// three Legendre tables. Two systems whose lines agree computed the same bits; the line is
// printed as a 64-bit FNV-1a hash of every output double's bits, in a fixed order.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "modules/module_list.h"
#include "modules/module_signatures.h"

namespace {

class Digest {
 public:
  void add(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int byte = 0; byte < 8; ++byte) {
      hash_ = (hash_ ^ ((bits >> (8 * byte)) & 0xff)) * 0x100000001b3u;
    }
  }
  void add(const double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) add(values[i]);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// mt19937_64 is the same sequence in every standard library; the doubles are made from its
// bits here, not by a distribution, whose algorithm each library chooses.
class Draws {
 public:
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  // Mostly an amplitude between 2^-40 and 2^4 with either sign, sometimes 0, and now and then
  // a magnitude outside the correctly rounded domain, where the plain sums are returned.
  double entry() {
    const int kind = below(64);
    if (kind < 6) return 0.0;
    const double sign = below(2) ? -1.0 : 1.0;
    if (kind == 6) return sign * std::ldexp(1.0 + unit(), -200);
    if (kind == 7) return sign * std::ldexp(1.0 + unit(), 160);
    return sign * std::ldexp(1.0 + unit(), below(45) - 40);
  }

 private:
  std::mt19937_64 engine_{20270101};
};

// The entries a module of the mode-vector form reads; 0 for a module of a form of its own.
template <class Signature>
constexpr int modes_read() {
  if constexpr (requires { Signature::modes; })
    return Signature::modes;
  else
    return 0;
}

// Every output of a mode-vector module for the mode vector p; nothing for another form.
template <class Signature>
void add_outputs(Digest& digest, const double* p) {
  if constexpr (requires { Signature::modes; }) {
    double values[Signature::output_count][Signature::output_columns] = {};
    double* outputs[Signature::output_count];
    for (int i = 0; i < Signature::output_count; ++i) outputs[i] = values[i];
    Signature::compute(outputs, p);
    digest.add(&values[0][0], sizeof values / sizeof(double));
  }
}

#define MODES_READ(module) modes_read<module##_signature>(),
constexpr int most_modes = std::max({0, FOR_EACH_MODULE(MODES_READ)});
#undef MODES_READ

}  // namespace

int main() {
  Digest digest;
  Draws draws;
  double p[most_modes];
  for (int call = 0; call < 20000; ++call) {
    for (double& entry : p) entry = draws.entry();
#define ADD_OUTPUTS(module) add_outputs<module##_signature>(digest, p);
    FOR_EACH_MODULE(ADD_OUTPUTS)
#undef ADD_OUTPUTS
  }
  // legendre, whose table takes its shape from its inputs: the unit interval, points beyond
  // it, and a high degree.
  const int point_counts[] = {1001, 37, 64};
  const double degrees[] = {12, 5, 200};
  for (int table = 0; table < 3; ++table) {
    const int n = point_counts[table];
    std::vector<double> points(n);
    for (int i = 0; i < n; ++i) {
      points[i] = table == 1 ? -3.0 + 7.0 * draws.unit() : static_cast<double>(i) / (n - 1);
    }
    std::vector<double> values(static_cast<std::size_t>(n) *
                               legendre::legendre_column_count(degrees[table]));
    legendre::legendre_table(points.data(), n, degrees[table], values.data());
    digest.add(values.data(), values.size());
  }
  std::printf("%016" PRIx64 "\n", digest.value());
  return 0;
}
