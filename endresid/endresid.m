## -*- texinfo -*-
## @deftypefn {} {[@var{E}, @var{k}] =} endresid (@var{first}, @var{q})
## Truncation-error measure of the end-point series of @code{endseries}.
##
## @var{q} is a real double array whose first 16 elements are the amplitudes q_0 @dots{} q_15
## of the Legendre modes of degree 1 to 16, taken in storage order whatever the shape of
## @var{q}; further elements are ignored.  @var{first} exists for the calling convention of
## this family of functions and is never read: pass any value, for example 0.
##
## @var{E} is the largest of |r_A|, |r_B|, |r_D|, 2|r_C| and three tolerance terms, where r_X
## adds up the terms of series X that lie in the two order weights just above its budget,
## weighted by w_k = 1/(2k+1)!!.  Comparisons are ordered: a NaN |r_B| makes @var{E} NaN, any
## other NaN candidate is passed over.  @var{k} is always 15.
##
## Example:
## @example
## endresid (0, [zeros(1, 15), 1])   @result{} 0.05
## @end example
##
## Errors: endresid:notEnoughInputs, endresid:tooManyOutputs, endresid:notRealDouble and
## endresid:tooFewValues (@var{q} must be a real, full double array of at least 16 values).
## @end deftypefn
