// Binary PBM (P4) files, as zeltrak-jobdump --planes writes the planes.
#include "PbmFile.h"

#include <fstream>
#include <string>

namespace bench {

bool readPbm(const char* path, Pbm& pbm)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    if (!(in >> magic) || magic != "P4")
        return false;
    auto number = [&](int& v) {
        in >> std::ws;
        while (in.peek() == '#')
            in.ignore(1 << 20, '\n') >> std::ws;
        return bool(in >> v);
    };
    if (!number(pbm.width) || !number(pbm.height) || pbm.width <= 0 || pbm.height <= 0)
        return false;
    in.get();  // the one white-space byte before the bits
    pbm.bits.resize((size_t(pbm.width) + 7) / 8 * size_t(pbm.height));
    return bool(in.read(reinterpret_cast<char*>(pbm.bits.data()), std::streamsize(pbm.bits.size())));
}

}  // namespace bench
