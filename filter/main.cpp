// zeltrakfilter: CUPS raster in, the printer's job stream out.
#include "FilterProgram.h"

int main(int argc, char* argv[])
{
    return zeltrak::filter::runFilter(argc, argv);
}

#ifdef __SANITIZE_ADDRESS__
// libcups 2.4 leaks a few bytes of its PPD cache inside cupsMarkOptions when
// a job carries IPP attributes, which no caller can free. A sanitizer build
// of the filter running under cupsd must not fail every job on it; libcups
// has no frame pointers, so matching its frames needs the slow unwinder.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_ppdCacheCreateWithPPD\nleak:libcups.so\n";
}
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif
