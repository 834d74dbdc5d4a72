// zeltrak-printersim: a printer's raw port on loopback that keeps every job.
#include "Options.h"
#include "PrinterServer.h"
#include "StopSignal.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    using namespace zeltrak::sim;

    PrinterSimOptions options;
    std::string error;
    int parsed = parse_options(argc, argv, options, error);
    if (parsed == 1)
        return 0;
    if (parsed != 0) {
        std::fprintf(stderr, "zeltrak-printersim: %s\n", error.c_str());
        print_usage(argv[0]);
        return 2;
    }
    // One line per job, readable while the printer keeps running.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (install_stop_handlers() != 0) {
        std::perror("zeltrak-printersim: sigaction");
        return 1;
    }
    return PrinterServer(options).run();
}
