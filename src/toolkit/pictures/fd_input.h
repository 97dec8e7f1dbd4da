// A picture file open at a descriptor, as the byte check and the row decoders read it: reads
// retry when interrupted, skips seek, and the first error is kept.
#pragma once

#include "toolkit/pictures/picture_check.h"

#include <algorithm>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace tk::detail {

struct FdInput : piccheck::Input {
    FdInput(int f, off_t size, bool holes = false) : fd(f), end(size), sparse(holes) {}
    int fd;
    off_t end;   // the file's size: a skip past it fails
    bool sparse; // fewer blocks on disk than bytes: it may have holes
    int err = 0;
    bool skip(uint64_t n) override {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0) return Input::skip(n);
        const bool within = n <= uint64_t(end - std::min(at, end));
        if (::lseek(fd, within ? at + off_t(n) : end, SEEK_SET) < 0) {
            err = errno;
            return false;
        }
        return within;
    }
    // A hole reads as zeros; one that runs to the end of the file is no data at all.
    uint64_t zerosAhead() override {
        if (!sparse) return 0;
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0 || at >= end) return 0;
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        const off_t next = data >= 0 ? data : errno == ENXIO ? end : at;
        if (::lseek(fd, at, SEEK_SET) < 0) err = errno;
        return uint64_t(std::min(next, end) - at);
    }
    std::size_t read(uint8_t* dst, std::size_t n) override {
        for (;;) {
            const ssize_t k = ::read(fd, dst, n);
            if (k >= 0) return std::size_t(k);
            if (errno != EINTR) {
                err = errno;
                return 0;
            }
        }
    }
};

} // namespace tk::detail
