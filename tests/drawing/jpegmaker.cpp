/*
 * Builds a JPEG in memory by hand, marker segment by marker segment, and can save it. flatBlocks
 * writes the headers and tables first, then a scan holding just the DC value of each block, then,
 * for a progressive file, scans that say the remaining coefficients are zero. Headers go through
 * segment; coded data goes through Bits, which appends to the same vector, so a scan's bits must
 * be finished before the next marker is added. The Huffman tables written to the file and the
 * codes put into the scans must agree.
 */
#include "drawing/jpegmaker.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace jpegmaker {
namespace {

// Packs codes into bytes, highest bit first.
class Bits {
public:
    explicit Bits(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t code, int len) {
        for (int i = len - 1; i >= 0; --i) {
            acc_ = uint8_t(acc_ << 1 | ((code >> i) & 1));
            if (++n_ == 8) flushByte();
        }
    }
    // Fills the last byte with 1 bits, as JPEG asks before a marker; adds nothing when already on
    // a byte boundary.
    void finish() {
        while (n_ != 0) put(1, 1);
    }

private:
    void flushByte() {
        out_.push_back(acc_);
        // A 0xFF in coded data would read as the start of a marker, so a zero byte follows it.
        if (acc_ == 0xFF) out_.push_back(0x00);
        acc_ = 0, n_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint8_t acc_ = 0;
    int n_ = 0;
};

void be16(std::vector<uint8_t>& o, int v) {
    o.push_back(uint8_t(v >> 8));
    o.push_back(uint8_t(v));
}

void segment(std::vector<uint8_t>& o, int marker, const std::vector<uint8_t>& body) {
    o.push_back(0xFF);
    o.push_back(uint8_t(marker));
    // The length counts its own two bytes but not the marker.
    be16(o, int(body.size()) + 2);
    o.insert(o.end(), body.begin(), body.end());
}

// The usual luminance DC table: categories 0..11.
const uint8_t DcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// These follow from DcCounts: one code of 2 bits, five of 3, then one each of 4 to 9 bits. Change
// them together.
const uint32_t DcCode[12] = {0b00,   0b010,   0b011,    0b100,     0b101,      0b110,
                             0b1110, 0b11110, 0b111110, 0b1111110, 0b11111110, 0b111111110};
const int DcLen[12] = {2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9};

// The number of bits in |v|: 0 gives 0, and both 5 and -5 give 3.
int category(int v) {
    int c = 0;
    for (int a = std::abs(v); a; a >>= 1) ++c;
    return c;
}

void putValue(Bits& b, int v) {
    const int c = category(v);
    b.put(DcCode[c], DcLen[c]);
    // Negative values are shifted to start with a 0 bit: 5 is sent as 101, -5 as -5 + 8 - 1 = 2,
    // or 010.
    if (c) b.put(uint32_t(v >= 0 ? v : v + (1 << c) - 1), c);
}

} // namespace

std::vector<uint8_t> flatBlocks(int w, int h, const Colour& colour, int orientation, int scans) {
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) throw std::invalid_argument("size");
    const bool progressive = scans > 1;
    std::vector<uint8_t> o = {0xFF, 0xD8};
    if (orientation) {
        // A little-endian TIFF header and a directory with one entry, tag 0x0112, holding the
        // orientation as a 16-bit number.
        std::vector<uint8_t> exif = {'E', 'x',  'i',  'f', 0,
                                     0,   'I',  'I',  42,  0,
                                     8,   0,    0,    0,   1,
                                     0,   0x12, 0x01, 3,   0,
                                     1,   0,    0,    0,   uint8_t(orientation),
                                     0,   0,    0,    0,   0,
                                     0,   0};
        segment(o, 0xE1, exif);
    }
    std::vector<uint8_t> dqt = {0};
    dqt.push_back(16); // the DC step; the rest never matter
    dqt.insert(dqt.end(), 63, 1);
    segment(o, 0xDB, dqt);
    std::vector<uint8_t> sof = {8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 3};
    for (uint8_t id = 1; id <= 3; ++id) sof.insert(sof.end(), {id, 0x11, 0});
    segment(o, progressive ? 0xC2 : 0xC0, sof);
    std::vector<uint8_t> dht = {0x00};
    dht.insert(dht.end(), DcCounts, DcCounts + 16);
    for (uint8_t v = 0; v < 12; ++v) dht.push_back(v);
    // AC: a baseline block is only its end of block; a progressive band is only runs of them
    // (EOB0 .. EOB14, four bits each).
    dht.push_back(0x10);
    if (progressive) {
        // Fifteen codes of four bits, 0000 to 1110, so the code for EOBr is r itself; the scans
        // below rely on this.
        const uint8_t counts[16] = {0, 0, 0, 15};
        dht.insert(dht.end(), counts, counts + 16);
        for (uint8_t r = 0; r < 15; ++r) dht.push_back(uint8_t(r << 4));
    } else {
        const uint8_t counts[16] = {1};
        dht.insert(dht.end(), counts, counts + 16);
        dht.push_back(0x00);
    }
    segment(o, 0xC4, dht);

    // Rounded up, so a partial block at an edge is still coded: a height of 60 gives 8 rows.
    const int bw = (w + 7) / 8, bh = (h + 7) / 8;
    std::vector<uint8_t> sos = {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, uint8_t(progressive ? 0 : 63), 0};
    segment(o, 0xDA, sos);
    {
        Bits bits(o);
        int prev[3] = {0, 0, 0};
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                const uint32_t c = colour(bx * 8, by * 8);
                const double r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                const double ycc[3] = {0.299 * r + 0.587 * g + 0.114 * b,
                                       -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                                       0.5 * r - 0.418688 * g - 0.081312 * b + 128};
                for (int k = 0; k < 3; ++k) {
                    // DC = 8 × (mean − 128), over the step of 16.
                    const int dc = int(std::lround((ycc[k] - 128) / 2));
                    // Only the change from the previous block of the same component is stored. A
                    // repeated colour costs two bits here, plus one for the end of block in a
                    // baseline file.
                    putValue(bits, dc - prev[k]);
                    prev[k] = dc;
                    if (!progressive) bits.put(0, 1);
                }
            }
        }
        bits.finish();
    }
    const long blocks = long(bw) * bh;
    for (int s = 1; s < scans; ++s) {
        // A progressive AC scan may carry one component only, so scans 1 to 3 take coefficient 1
        // of each component, scans 4 to 6 coefficient 2, and so on.
        const int comp = (s - 1) % 3;
        const int k = ((s - 1) / 3) % 63 + 1;
        std::vector<uint8_t> band = {1, uint8_t(comp + 1), 0x00, uint8_t(k), uint8_t(k), 0};
        segment(o, 0xDA, band);
        Bits bits(o);
        for (long left = blocks; left > 0;) {
            // EOB14 with 14 extra bits reaches 32767 blocks at most, so longer stretches are
            // split.
            const long run = std::min(left, 32767L);
            int r = 0;
            while ((2L << r) <= run) ++r;
            // r is the largest power of two within the run, and the extra bits hold the rest: 100
            // blocks give r = 6, then 36 in six bits.
            bits.put(uint32_t(r), 4);
            if (r) bits.put(uint32_t(run - (1L << r)), r);
            left -= run;
        }
        bits.finish();
    }
    o.push_back(0xFF);
    o.push_back(0xD9);
    return o;
}

void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream failed as well, so it is reported here too.
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

} // namespace jpegmaker
