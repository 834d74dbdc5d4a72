// zeltrak-drvgen FILE: writes the PPD compiler source of the models.
#include "DrvSource.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeltrak-drvgen FILE\n");
        return 2;
    }
    const std::string text = zeltrak::models::drvSource();
    FILE* f = std::fopen(argv[1], "w");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
