#include "core/tablefile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablefile {

namespace {

constexpr uint64_t K = 0x9E3779B97F4A7C15ull;

uint64_t getLe(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void putLe(std::vector<uint8_t>& out, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Reads exactly `size` bytes at `offset`, through interruptions and short reads.
bool readAt(int fd, uint8_t* into, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, size, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got, size -= size_t(got), offset += uint64_t(got);
    }
    return true;
}

} // namespace

void Checksum::word(uint64_t w) {
    h_ = (h_ ^ w) * K;
    h_ = h_ << 31 | h_ >> 33;
}

void Checksum::add(const uint8_t* bytes, size_t size) {
    total_ += size;
    while (size > 0 && tailBytes_ > 0) {
        tail_ |= uint64_t(*bytes++) << (8 * tailBytes_), --size;
        if (++tailBytes_ == 8) word(tail_), tail_ = 0, tailBytes_ = 0;
    }
    for (; size >= 8; bytes += 8, size -= 8) {
        uint64_t w;
        std::memcpy(&w, bytes, 8);
        if constexpr (std::endian::native == std::endian::big) w = getLe(bytes, 8);
        word(w);
    }
    for (; size > 0; --size) tail_ |= uint64_t(*bytes++) << (8 * tailBytes_++);
}

uint64_t Checksum::value() const {
    Checksum c = *this;
    if (c.tailBytes_ > 0) c.word(c.tail_);
    c.word(c.total_);
    return c.h_ ^ c.h_ >> 29;
}

uint64_t checksum(const uint8_t* bytes, size_t size) {
    Checksum c;
    c.add(bytes, size);
    return c.value();
}

bool write(const std::string& path,
           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& tables) {
    const size_t toc = HeaderBytes + EntryBytes * tables.size();
    std::vector<uint8_t> head(toc, 0);
    std::memcpy(head.data(), Magic, sizeof Magic);
    putLe(head, 8, Version, 4);
    putLe(head, 12, tables.size(), 4);
    uint64_t at = (toc + Align - 1) / Align * Align;
    for (size_t i = 0; i < tables.size(); ++i) {
        const auto& [name, bytes] = tables[i];
        if (name.empty() || name.size() >= NameBytes) return false;
        const size_t e = HeaderBytes + EntryBytes * i;
        std::memcpy(&head[e], name.data(), name.size());
        putLe(head, e + NameBytes, at, 8);
        putLe(head, e + NameBytes + 8, bytes.size(), 8);
        putLe(head, e + NameBytes + 16, checksum(bytes.data(), bytes.size()), 8);
        at = (at + bytes.size() + Align - 1) / Align * Align;
    }
    if (at > MaxBytes) return false;
    putLe(head, 16, checksum(head.data() + HeaderBytes, toc - HeaderBytes), 8);

    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    auto put = [fd](const uint8_t* p, size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w, n -= size_t(w);
        }
        return true;
    };
    bool ok = put(head.data(), head.size());
    uint64_t written = head.size();
    const std::vector<uint8_t> zeros(Align, 0);
    for (const auto& [name, bytes] : tables) {
        const uint64_t pad = (Align - written % Align) % Align;
        ok = ok && put(zeros.data(), size_t(pad)) && put(bytes.data(), bytes.size());
        written += pad + bytes.size();
    }
    ok = ok && put(zeros.data(), size_t((Align - written % Align) % Align));
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(part.c_str());
    return ok;
}

std::unique_ptr<File> File::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<File> f(new File);
    f->fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) < HeaderBytes ||
        uint64_t(st.st_size) > MaxBytes)
        return nullptr;
    const uint64_t size = uint64_t(st.st_size);
    uint8_t head[HeaderBytes];
    if (!readAt(fd, head, HeaderBytes, 0) || std::memcmp(head, Magic, sizeof Magic) != 0 ||
        getLe(head + 8, 4) != Version)
        return nullptr;
    const uint64_t count = getLe(head + 12, 4);
    if (HeaderBytes + count * EntryBytes > size) return nullptr;
    std::vector<uint8_t> toc(size_t(count * EntryBytes));
    if (!readAt(fd, toc.data(), toc.size(), HeaderBytes) ||
        checksum(toc.data(), toc.size()) != getLe(head + 16, 8))
        return nullptr;
    const uint64_t tablesFrom = HeaderBytes + toc.size();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = &toc[i * EntryBytes];
        Entry entry;
        entry.name.assign(reinterpret_cast<const char*>(e),
                          strnlen(reinterpret_cast<const char*>(e), NameBytes));
        entry.offset = getLe(e + NameBytes, 8);
        entry.length = getLe(e + NameBytes + 8, 8);
        entry.checksum = getLe(e + NameBytes + 16, 8);
        if (entry.offset < tablesFrom || entry.offset > size || entry.length > size - entry.offset)
            return nullptr;
        f->entries_.push_back(std::move(entry));
    }
    void* map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return nullptr;
    f->map_ = static_cast<const uint8_t*>(map);
    f->size_ = size_t(size);
    f->good_.assign(f->entries_.size(), false);
    return f;
}

File::~File() {
    if (map_) ::munmap(const_cast<uint8_t*>(map_), size_);
    if (fd_ >= 0) ::close(fd_);
}

void File::verify() {
    std::vector<uint8_t> buffer(size_t(1) << 16);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        Checksum sum;
        bool read = true;
        for (uint64_t done = 0; read && done < e.length;) {
            const size_t n = size_t(std::min<uint64_t>(buffer.size(), e.length - done));
            read = readAt(fd_, buffer.data(), n, e.offset + done);
            sum.add(buffer.data(), n);
            done += n;
        }
        good_[i] = read && sum.value() == e.checksum;
    }
}

const uint8_t* File::table(std::string_view name, size_t length) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name)
            return good_[i] && entries_[i].length == length ? map_ + entries_[i].offset : nullptr;
    return nullptr;
}

namespace {

std::mutex pathLock;
std::string chosen = "zolta.tables";

// The running program's folder, from the kernel's own link.
std::string programFolder() {
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || size_t(n) >= exe.size()) return {};
    exe.resize(size_t(n));
    const std::string deleted = " (deleted)";
    if (exe.ends_with(deleted)) exe.resize(exe.size() - deleted.size());
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

} // namespace

void setPath(const std::string& p) {
    const std::lock_guard lock(pathLock);
    chosen = p;
}

std::string path() {
    const std::lock_guard lock(pathLock);
    if (chosen.starts_with('/')) return chosen;
    const std::string folder = programFolder();
    return folder.empty() ? std::string() : folder + "/" + chosen;
}

const File* game() {
    // Never unmapped: a search thread may still read it while the program's statics go.
    static std::once_flag once;
    static File* file = nullptr;
    std::call_once(once, [] {
        const std::string p = path();
        auto opened = p.empty() ? nullptr : File::open(p);
        if (opened) opened->verify();
        file = opened.release();
    });
    return file;
}

} // namespace tablefile
