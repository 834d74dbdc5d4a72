// zeltrak-jobdump: checks a captured job stream and shows what it carries.
#include "JobDump.h"
#include "KeyText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: zeltrak-jobdump [--png DIR] [--planes DIR] [--quiet] [--key BASE64] FILE|-\n"
    "  --png DIR     write small PNG previews of every page into DIR\n"
    "  --planes DIR  write every decoded plane as full-size PBM into DIR\n"
    "  --quiet       print nothing but problems\n"
    "  --key BASE64  the job key, for encrypted pages\n"
    "Exit status: 0 valid stream, 1 framing or decoding error, 2 usage error.\n";

// Every usage problem prints its reason and the usage text to stderr and exits with status 2.
int usage(const char* why)
{
    std::fprintf(stderr, "zeltrak-jobdump: %s\n%s", why, kUsage);
    return 2;
}

bool read_all(const std::string& name, std::vector<uint8_t>& data)
{
    // A lone - reads standard input, which is left open afterwards.
    FILE* fp = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (!fp)
        return false;
    uint8_t buf[65536];
    size_t n;
    // Appends in 64 KiB chunks until fread returns 0; ferror then tells a read error from end of
    // file.
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0)
        data.insert(data.end(), buf, buf + n);
    const bool ok = !std::ferror(fp);
    if (fp != stdin)
        std::fclose(fp);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    zeltrak::sim::JobDumpOptions options;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // The value check comes before argv[++i], so an option given last never reads past argv.
        const bool takes_value = a == "--png" || a == "--planes" || a == "--key";
        if (takes_value && i + 1 >= argc)
            return usage("option needs a value");
        if (a == "--png") {
            options.png_dir = argv[++i];
        } else if (a == "--planes") {
            options.planes_dir = argv[++i];
        } else if (a == "--key") {
            if (zeltrak::sim::decode_key_text(argv[++i], options.key) != 0)
                return usage("--key needs the 24-character Base64 text of a 16-byte key");
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage(("unknown option " + std::string(a)).c_str());
        } else if (!file.empty()) {
            return usage("only one stream at a time");
        } else {
            file = a;
        }
    }
    if (file.empty())
        return usage("no stream given");

    std::vector<uint8_t> data;
    if (!read_all(file, data)) {
        // errno is whatever the failing fopen or fread left; an unreadable stream also exits 2.
        std::fprintf(stderr, "zeltrak-jobdump: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
        return 2;
    }
    // The dump's own result becomes the exit status.
    return zeltrak::sim::dump_job(data, options, stdout, stderr);
}
