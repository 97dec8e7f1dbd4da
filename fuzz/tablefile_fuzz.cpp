// The solver's data file as the game reads it, from any bytes: the header and the table of
// contents are checked, the tables verified and looked up, and nothing is read out of bounds.
#include "core/tablefile.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("tables", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
    const auto file = tablefile::File::open("/proc/self/fd/" + std::to_string(fd));
    if (!file) return 0;
    file->verify();
    for (const auto& e : file->entries())
        if (const uint8_t* t = file->table(e.name, size_t(e.length)))
            if (e.length > 0) (void)*(volatile const uint8_t*)(t + e.length - 1);
    return 0;
}
