/* A filter hook library for the tests: records the job record it is given
 * and returns a chosen result. Variants leave out entry points. */
#include <stdio.h>
#include <stdlib.h>

#ifndef HOOK_RESULT
#define HOOK_RESULT 3
#endif

#ifndef OMIT_FILTERLIB
int filterlib(void* record)
{
    const char* path = getenv("ZELTRAK_HOOK_RECORD");
    if (path) {
        FILE* f = fopen(path, "wb");
        if (f) {
            fwrite(record, 1, 780, f);
            fclose(f);
        }
    }
    return HOOK_RESULT;
}
#endif

#ifndef OMIT_ABORT
int filterlib_abort(void) { return 0; }
#endif

#ifndef OMIT_EXIT
int filterlib_exit(void)
{
    const char* path = getenv("ZELTRAK_HOOK_EXITED");
    if (path) {
        FILE* f = fopen(path, "w");
        if (f)
            fclose(f);
    }
    return 0;
}
#endif
