/* The C library's floor for Wine's own host code, put before the C library
   (LD_PRELOAD) by tools/fuzz. Wine's text and drawing code rounds with
   floor many thousand times a painted page; the 32-bit C library makes it
   with the x87 unit, saving and loading the unit's whole environment, which
   costs about 240 ns a call on a virtual machine. SSE4.1's rounding gives
   the same result for every double (integers, halves, negative zero,
   infinities and NaNs alike) in a few. Built with -msse4.1 -mfpmath=sse,
   so that the builtin becomes the instruction and never a call of itself. */
double floor(double x)
{
    return __builtin_floor(x);
}
