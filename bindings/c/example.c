/* A first program with the legendremodes library: the end-point series of a mode vector, its
 * error measure, and the mode function tabulated at a few points from the Legendre table.
 *
 * Build and run it against an installed library (pkg-config finds it; an install outside the
 * system's library folders needs the rpath given here, LD_LIBRARY_PATH, or ldconfig):
 *   cc -std=c99 example.c $(pkg-config --cflags --libs legendremodes) \
 *     -Wl,-rpath,$(pkg-config --variable=libdir legendremodes) -o example && ./example
 */
#include <legendremodes.h>
#include <stdio.h>

int main(void) {
  /* The mode vector p: the amplitudes of P_1, P_2, ... (there is no mode of degree 0). */
  double p[LM_ENDSERIES_MODES] = {0.3, 0.2};
  double q[LM_ENDRESID_MODES] = {0.3, 0.2};
  double a[LM_ENDSERIES_COEFFICIENTS], b[LM_ENDSERIES_COEFFICIENTS];
  double c[LM_ENDSERIES_COEFFICIENTS], d[LM_ENDSERIES_COEFFICIENTS];
  enum { points = 5, degree = 2 };
  double x[points] = {0.0, 0.25, 0.5, 0.75, 1.0}, table[points * (degree + 1)];
  int i, j, status;

  printf("legendremodes %s\n", lm_version());
  lm_endseries(p, a, b, c, d);
  printf("A:");
  for (j = 0; j < LM_ENDSERIES_COEFFICIENTS; ++j) printf(" %g", a[j]);
  printf("\nerror measure of the series: %g\n", lm_endresid(q));

  /* u(x) = 0.3 P_1(2x - 1) + 0.2 P_2(2x - 1), from the columns of degrees 1 and 2. */
  status = lm_legendre(x, points, degree, table);
  if (status != LM_SUCCESS) {
    fprintf(stderr, "lm_legendre: %s\n", lm_status_text(status));
    return 1;
  }
  for (i = 0; i < points; ++i)
    printf("u(%g) = %g\n", x[i], p[0] * table[i + points] + p[1] * table[i + 2 * points]);

  /* A degree the table cannot have is refused, and the status says why. */
  status = lm_legendre(x, points, -2, table);
  printf("degree -2: %s\n", lm_status_text(status));
  return status == LM_BAD_DEGREE ? 0 : 1;
}
