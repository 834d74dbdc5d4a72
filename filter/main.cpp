// zeltrakfilter: CUPS raster in, the printer's job stream out.
#include "FilterJob.h"

int main(int argc, char* argv[])
{
    return zeltrak::filter::runFilter(argc, argv);
}
