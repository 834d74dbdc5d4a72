// zeltrak-probe: support command over libzeltrak, one subcommand per run.
#include "ProbeResult.h"
#include "Subcommand.h"

#include "common/SafeText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Per subcommand: the name, then a space and the usage only when usage is non-empty, then the
// summary on an indented line.
void print_usage(std::FILE* out)
{
    std::fprintf(out, "usage: zeltrak-probe SUBCOMMAND [ARGS]\n\nsubcommands:\n");
    size_t count = 0;
    const probe::Subcommand* table = probe::subcommands(&count);
    for (size_t i = 0; i < count; ++i)
        std::fprintf(out, "  %s%s%s\n      %s\n", table[i].name, *table[i].usage ? " " : "", table[i].usage,
                     table[i].summary);
    std::fprintf(out, "\nexit status: 0 on success, 2 for bad arguments, 1 for any other failure; the error line\n"
                      "on standard error names the result code (a transport's own code, e.g. 106 in use).\n");
}

// Prints the one error line, with the context and ": " left out when the context is empty. Only
// kUsageError (64) exits 2. Any other code, e.g. a transport's 106, exits 1.
int fail(const char* name, int code)
{
    const std::string& context = probe::failure_context();
    std::fprintf(stderr, "zeltrak-probe: %s: %s%serror %d: %s\n", name, context.c_str(), context.empty() ? "" : ": ",
                 code, probe::result_meaning(code));
    return code == probe::kUsageError ? 2 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without a subcommand: usage on stderr and exit status 2.
    if (argc < 2) {
        print_usage(stderr);
        return fail("", probe::kUsageError);
    }
    // Any of the three help forms prints usage on stdout and exits 0.
    if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
        print_usage(stdout);
        return 0;
    }
    size_t count = 0;
    const probe::Subcommand* table = probe::subcommands(&count);
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(argv[1], table[i].name) != 0)
            continue;
        // argv is shifted, so the subcommand sees its own name as argv[0].
        int code = table[i].run(argc - 1, argv + 1);
        if (code == 0)
            return 0;
        // Only a usage error adds the subcommand's own usage line before the error line.
        if (code == probe::kUsageError)
            std::fprintf(stderr, "usage: zeltrak-probe %s%s%s\n", table[i].name, *table[i].usage ? " " : "",
                         table[i].usage);
        return fail(table[i].name, code);
    }
    // The unknown name passes through safe_text capped at 256 before it is quoted.
    std::fprintf(stderr, "zeltrak-probe: unknown subcommand \"%s\"\n", zeltrak::safe_text(argv[1], 256).c_str());
    print_usage(stderr);
    return fail(argv[1], probe::kUsageError);
}
