// The own JBIG encoder against JBIG-KIT's on real planes, one thread each:
// CPU ns per pixel of both, and whether their bytes agree.
//   jbig_bench [--reps N] PLANE.pbm...   (binary PBM, P4)
// The filter's planes come from `zeltrak-jobdump --planes DIR JOB`;
// filter_bench.sh runs this on the planes of every case it measures.
#include "filter/JbigPlane.h"
#include "PbmFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <vector>

using namespace zeltrak::filter;
using bench::Pbm;
using bench::readPbm;

namespace {

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Best CPU time of this thread over `reps` runs, in seconds: other work on
// the machine lengthens the wall time, much less the CPU time.
template <class F>
double best(int reps, F&& run)
{
    double t = 1e30;
    for (int i = 0; i < reps; ++i) {
        const double a = threadSeconds();
        run();
        t = std::min(t, threadSeconds() - a);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    int reps = 3;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--reps") == 0) {
        reps = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: jbig_bench [--reps N] PLANE.pbm...\n");
        return 2;
    }
    std::printf("%-40s %11s %9s %9s %7s %10s  %s\n", "plane", "pixels", "jbig-kit", "own", "speed", "bytes",
                "identical");
    std::printf("%-40s %11s %9s %9s %7s %10s\n", "", "", "ns/px", "ns/px", "", "");
    int differ = 0;
    double sumTheirs = 0, sumOurs = 0, pixels = 0;
    for (int i = first; i < argc; ++i) {
        Pbm pbm;
        if (!readPbm(argv[i], pbm)) {
            std::fprintf(stderr, "jbig_bench: %s is not a binary PBM\n", argv[i]);
            return 2;
        }
        const JbigSettings settings;
        JbigStream ours, theirs;
        const double tTheirs =
            best(reps, [&] { jbigKitEncodePlane(pbm.width, pbm.height, pbm.bits.data(), settings, theirs); });
        const double tOurs = best(reps, [&] { encodeJbigPlane(pbm.width, pbm.height, pbm.bits.data(), settings, ours); });
        const double n = double(pbm.width) * pbm.height;
        const bool same = ours == theirs;
        differ += !same;
        sumTheirs += tTheirs;
        sumOurs += tOurs;
        pixels += n;
        // The folder and the file: the case and the page's plane.
        std::string name = argv[i];
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            const size_t before = name.rfind('/', slash - 1);
            if (before != std::string::npos)
                name = name.substr(before + 1);
        }
        if (name.size() > 40)
            name = "..." + name.substr(name.size() - 37);
        std::printf("%-40s %11.0f %9.3f %9.3f %6.1fx %10zu  %s\n", name.c_str(), n, tTheirs / n * 1e9, tOurs / n * 1e9,
                    tTheirs / tOurs, ours.size(), same ? "yes" : "NO");
    }
    std::printf("%-40s %11.0f %9.3f %9.3f %6.1fx\n", "all planes", pixels, sumTheirs / pixels * 1e9,
                sumOurs / pixels * 1e9, sumTheirs / sumOurs);
    if (differ)
        std::printf("%d plane(s) where the streams differ\n", differ);
    return differ ? 1 : 0;
}
