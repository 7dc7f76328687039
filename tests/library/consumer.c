/* A program that uses the installed C library, as a user's would: built as C99 through
 * pkg-config, as C99 with the static library and as C++ through find_package. It checks that
 * the library, the header's version macros (and, given PACKAGE_VERSION, the CMake package) state
 * one version, which `consumer --version` prints; otherwise it prints every input and result as
 * the bits of the doubles, in hexadecimal, one call a line:
 *   endseries <14 entries> : <A B C D, 32 values>
 *   endresid <16 entries> : <E>
 *   legendre <degree> <n> <points> : <table, column-major>
 * so that another host can check each result from its inputs. */
#include <legendremodes.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Doubles exact on every platform: a linear congruential sequence, scaled by powers of two. */
static uint64_t state = 20261221u;
static double next_value(int scale) {
  double value;
  state = state * 6364136223846793005u + 1442695040888963407u;
  value = (double)((int64_t)(state >> 40) - ((int64_t)1 << 23)) / (double)(1 << 23);
  for (; scale > 0; --scale) value *= 2.0;
  for (; scale < 0; ++scale) value *= 0.5;
  return value;
}

static void print_values(const double* values, size_t count) {
  size_t i;
  for (i = 0; i < count; ++i) {
    uint64_t bits;
    memcpy(&bits, &values[i], sizeof bits);
    printf(" %016llx", (unsigned long long)bits);
  }
}

int main(int argc, char** argv) {
  int call, i;
  char macros[40];
  snprintf(macros, sizeof macros, "%d.%d.%d", LM_VERSION_MAJOR, LM_VERSION_MINOR,
           LM_VERSION_PATCH);
  if (strcmp(lm_version(), LM_VERSION) != 0 || strcmp(macros, LM_VERSION) != 0) {
    fprintf(stderr, "library %s, header %s, its macros %s\n", lm_version(), LM_VERSION, macros);
    return 1;
  }
#if defined(PACKAGE_VERSION)
  if (strcmp(PACKAGE_VERSION, LM_VERSION) != 0) {
    fprintf(stderr, "CMake package %s, header %s\n", PACKAGE_VERSION, LM_VERSION);
    return 1;
  }
#endif
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("%s\n", lm_version());
    return 0;
  }
  for (call = 0; call < 24; ++call) {
    double p[LM_ENDSERIES_MODES], rows[4][LM_ENDSERIES_COEFFICIENTS];
    for (i = 0; i < LM_ENDSERIES_MODES; ++i) p[i] = next_value(call % 6 - 3);
    if (call == 0) {
      for (i = 0; i < LM_ENDSERIES_MODES; ++i) p[i] = i == 0 ? 1.0 : 0.0;
    }
    lm_endseries(p, rows[0], rows[1], rows[2], rows[3]);
    printf("endseries");
    print_values(p, LM_ENDSERIES_MODES);
    printf(" :");
    print_values(&rows[0][0], 4 * LM_ENDSERIES_COEFFICIENTS);
    printf("\n");
  }
  for (call = 0; call < 24; ++call) {
    double q[LM_ENDRESID_MODES], e;
    for (i = 0; i < LM_ENDRESID_MODES; ++i) q[i] = next_value(call % 5 - 3);
    e = lm_endresid(q);
    printf("endresid");
    print_values(q, LM_ENDRESID_MODES);
    printf(" :");
    print_values(&e, 1);
    printf("\n");
  }
  for (call = 0; call < 4; ++call) {
    enum { points = 7 };
    const int degree = 10 * call;
    double x[points], table[points * 31];
    for (i = 0; i < points; ++i) x[i] = 0.5 + 0.75 * next_value(0);
    if (lm_legendre(x, points, degree, table) != LM_SUCCESS) return 1;
    printf("legendre %d %d", degree, (int)points);
    print_values(x, points);
    printf(" :");
    print_values(table, (size_t)points * (size_t)(degree + 1));
    printf("\n");
  }
  return 0;
}
