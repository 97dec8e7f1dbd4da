#include "toolkit/pictures/picture_check.h"
#include "toolkit/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace tk::piccheck {
namespace {

const char* NotAPicture() { return tk::tr(N_("it is not a JPEG, GIF or BMP picture")); }
const char* EmptyFile() { return tk::tr(N_("the file is empty")); }
const char* Incomplete() {
    return tk::tr(N_("the file ends before the picture does, so it is incomplete"));
}
const char* NoPicture() { return tk::tr(N_("the file holds no picture")); }

// The details below are given in English and said here in the player's language.
std::string damaged(const std::string& detail) {
    // TRANSLATORS: %1 is a detail such as "a marker is missing".
    return tk::fill(tk::tr("the picture is damaged (%1)"), {tk::tr(detail.c_str())});
}

std::string size(uint64_t w, uint64_t h) {
    // TRANSLATORS: a picture's size, "4000 × 3000 pixels".
    return tk::fill(tk::tr("%1 × %2 pixels"), {std::to_string(w), std::to_string(h)});
}

std::string tooLarge(uint64_t w, uint64_t h) {
    // TRANSLATORS: %1 is the picture's size, "4000 × 3000 pixels".
    return tk::fill(tk::tr("the picture is %1, more than the game can open"), {size(w, h)});
}

std::string megabytes(uint64_t bytes) {
    return tk::fill(tk::tr("%1 MB"), {std::to_string((bytes + (1u << 20) - 1) >> 20)});
}

std::string tooMuchExtra(uint64_t cap) {
    return tk::fill(
        tk::tr("the file holds more comments and camera data (over %1) than a picture needs"),
        {megabytes(cap)});
}

const char* Overlong() {
    return tk::tr(N_("its coded data runs on far past what the picture can hold"));
}

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// ---- JPEG ----

struct Component {
    int id, h, v;
    uint64_t blocks; // as the decoder stores them, padded to whole MCUs
};

Verdict checkJpeg(Bytes& in, const Limits& lim) {
    Verdict v;
    Facts& f = v.facts;
    f.kind = Kind::Jpeg;
    std::vector<Component> comps;
    uint64_t blocks = 0, visits = 0, extra = 0;
    bool sof = false;
    int pending = -1; // a marker found at the end of a scan's coded data
    std::array<uint8_t, 2 + 255 * 3 + 6> seg{};

    for (;;) {
        int m = pending;
        pending = -1;
        if (m < 0) {
            // Every segment is followed at once by the next marker (0xFF may be repeated as
            // fill). Anything else is damage, and searching on for a marker would walk the
            // whole file.
            const int b = in.get();
            if (b < 0) return v.problem = Incomplete(), v;
            if (b != 0xFF) return v.problem = damaged("a marker is missing"), v;
            do m = in.get();
            while (m == 0xFF);
            if (m < 0) return v.problem = Incomplete(), v;
        }
        if (m == 0xD9) { // end of picture
            if (f.scans == 0) v.problem = NoPicture();
            // Judged once all scans are counted: a file of too many says so first.
            else if (visits > lim.jpegVisitsPerBlock * blocks)
                v.problem = tk::tr("it is a progressive JPEG built of too many passes over its "
                                   "picture to decode quickly");
            return v;
        }
        if (m == 0xD8) return v.problem = damaged("it starts twice"), v;
        if (m == 0x00) return v.problem = damaged("a marker is missing"), v;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue; // no length
        uint8_t len[2];
        if (!in.read(len, 2)) return v.problem = Incomplete(), v;
        const int length = be16(len);
        if (length < 2) return v.problem = damaged("a segment has an impossible length"), v;
        const int body = length - 2;

        const bool isSof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (isSof) {
            if (sof) return v.problem = damaged("it describes its frame twice"), v;
            sof = true;
            if (body < 6 || body > int(seg.size())) return v.problem = damaged("bad frame"), v;
            if (!in.read(seg.data(), std::size_t(body))) return v.problem = Incomplete(), v;
            if (m == 0xC3 || (m >= 0xC5 && m <= 0xC7) || m >= 0xCB)
                return v.problem = tk::tr("it is a lossless or hierarchical JPEG, a kind the "
                                          "game cannot read"),
                       v;
            if (seg[0] != 8)
                return v.problem = tk::fill(tk::tr("it is a %1-bit JPEG, a kind the game "
                                                   "cannot read"),
                                            {std::to_string(seg[0])}),
                       v;
            f.height = be16(&seg[1]);
            f.width = be16(&seg[3]);
            const int n = seg[5];
            f.progressive = m == 0xC2 || m == 0xCA;
            if (f.width == 0 || f.height == 0)
                return v.problem = damaged("its size is zero or left unstated"), v;
            if (!(n == 1 || n == 3 || n == 4) || body != 6 + 3 * n)
                return v.problem = damaged("it has an unusable number of colour channels"), v;
            if (uint64_t(f.width) * uint64_t(f.height) > lim.pixels)
                return v.problem = tooLarge(f.width, f.height), v;
            int hmax = 1, vmax = 1;
            for (int i = 0; i < n; ++i) {
                const int hs = seg[6 + 3 * i + 1] >> 4, vs = seg[6 + 3 * i + 1] & 15;
                if (hs < 1 || hs > 4 || vs < 1 || vs > 4)
                    return v.problem = damaged("bad colour sampling"), v;
                hmax = std::max(hmax, hs), vmax = std::max(vmax, vs);
                comps.push_back({seg[6 + 3 * i], hs, vs, 0});
            }
            for (Component& c : comps) {
                const uint64_t bw = ceilDiv(uint64_t(f.width) * c.h, 8ull * hmax);
                const uint64_t bh = ceilDiv(uint64_t(f.height) * c.v, 8ull * vmax);
                c.blocks = ceilDiv(bw, c.h) * c.h * ceilDiv(bh, c.v) * c.v;
                blocks += c.blocks;
            }
            // The coefficients a progressive decode keeps, 64 of 2 bytes a block.
            if (f.progressive && blocks * 128 > lim.jpegMemory)
                // TRANSLATORS: %1 is the picture's size, "4000 × 3000 pixels".
                return v.problem = tk::fill(tk::tr("it is a progressive JPEG of %1, more than "
                                                   "the game has memory to decode (saved as a "
                                                   "standard JPEG it would open)"),
                                            {size(f.width, f.height)}),
                       v;
            continue;
        }

        if (m == 0xDA) { // a scan
            if (!sof) return v.problem = damaged("a scan comes before the frame"), v;
            if (body < 1 || body > int(seg.size())) return v.problem = damaged("bad scan"), v;
            if (!in.read(seg.data(), std::size_t(body))) return v.problem = Incomplete(), v;
            const int n = seg[0];
            if (n < 1 || n > 4 || body != 1 + 2 * n + 3) return v.problem = damaged("bad scan"), v;
            if (++f.scans > lim.jpegScans)
                return v.problem = tk::fill(tk::tr("it is a progressive JPEG built of more "
                                                   "than %1 passes, too many to decode quickly"),
                                            {std::to_string(lim.jpegScans)}),
                       v;
            uint64_t scanBlocks = 0;
            for (int i = 0; i < n; ++i) {
                auto c = std::find_if(comps.begin(), comps.end(),
                                      [&](const Component& k) { return k.id == seg[1 + 2 * i]; });
                if (c == comps.end()) return v.problem = damaged("a scan names no channel"), v;
                scanBlocks += c->blocks;
            }
            visits += scanBlocks;
            const int ss = f.progressive ? seg[1 + 2 * n] : 0;
            const int se = f.progressive ? seg[2 + 2 * n] : 63;
            if (ss > 63 || se > 63 || se < ss) return v.problem = damaged("bad scan"), v;
            const uint64_t limit = in.pos() + mostScanBytes(scanBlocks, ss, se);
            // The coded data runs to the next marker other than a restart; 0xFF 0x00 is a
            // stuffed data byte.
            for (;;) {
                const Bytes::Search s = in.toNextFF(limit);
                if (s == Bytes::End) return v.problem = Incomplete(), v;
                if (s == Bytes::Beyond) return v.problem = damaged(Overlong()), v;
                int b = in.get();
                while (b == 0xFF) b = in.get();
                if (b < 0) return v.problem = Incomplete(), v;
                if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) continue;
                pending = b;
                break;
            }
        } else {
            // Tables are a few hundred bytes; the rest is comments and camera data.
            if ((extra += uint64_t(body)) > lim.extraBytes)
                return v.problem = tooMuchExtra(lim.extraBytes), v;
            if (!in.skip(uint64_t(body))) return v.problem = Incomplete(), v;
        }
    }
}

// ---- GIF ----

// Skips data sub-blocks up to their terminator, no further than `limit`; says why it could not.
std::string skipSubBlocks(Bytes& in, uint64_t limit, const std::string& beyond) {
    for (;;) {
        const int n = in.get();
        if (n < 0) return Incomplete();
        if (n == 0) return {};
        if (!in.skip(uint64_t(n))) return Incomplete();
        if (in.pos() > limit) return beyond;
    }
}

Verdict checkGif(Bytes& in, const Limits& lim) {
    Verdict v;
    Facts& f = v.facts;
    f.kind = Kind::Gif;
    uint8_t screen[7];
    if (!in.read(screen, 7)) return v.problem = Incomplete(), v;
    const int sw = le16(screen), sh = le16(screen + 2);
    const bool globalColours = screen[4] & 0x80;
    if (globalColours && !in.skip(3u << ((screen[4] & 7) + 1))) return v.problem = Incomplete(), v;
    const uint64_t extraEnd = in.pos() + lim.extraBytes;
    for (;;) {
        const int b = in.get();
        if (b < 0) return v.problem = Incomplete(), v;
        if (b == 0x3B) return v.problem = NoPicture(), v;
        if (b == 0x21) {
            const int label = in.get();
            if (label < 0) return v.problem = Incomplete(), v;
            if (label == 0xF9 || label == 0xFF) {
                // The decoder reads a frame control or application block's first sub-block
                // as its header: without one it would read the rest of the file out of step.
                const int n = in.get();
                if (n < 0) return v.problem = Incomplete(), v;
                if (n == 0) return v.problem = damaged("an empty extension block"), v;
                if (!in.skip(uint64_t(n))) return v.problem = Incomplete(), v;
            }
            v.problem = skipSubBlocks(in, extraEnd, tooMuchExtra(lim.extraBytes));
            if (!v.ok()) return v;
            continue;
        }
        if (b != 0x2C) return v.problem = damaged("an unknown block"), v;
        uint8_t d[9];
        if (!in.read(d, 9)) return v.problem = Incomplete(), v;
        const int fw = le16(d + 4), fh = le16(d + 6);
        if (fw == 0 || fh == 0) return v.problem = damaged("its first frame is empty"), v;
        const bool localColours = d[8] & 0x80;
        if (localColours && !in.skip(3u << ((d[8] & 7) + 1))) return v.problem = Incomplete(), v;
        const int codeSize = in.get();
        if (codeSize < 0) return v.problem = Incomplete(), v;
        if (codeSize < 1 || codeSize > 11) return v.problem = damaged("bad code size"), v;
        // The frame is shown on its screen, or on its own when the screen is unstated.
        f.width = sw > 0 && sh > 0 ? sw : fw;
        f.height = sw > 0 && sh > 0 ? sh : fh;
        if (uint64_t(f.width) * uint64_t(f.height) > lim.pixels)
            return v.problem = tooLarge(f.width, f.height), v;
        // A frame's rows are decoded even where they fall off the screen: a vast frame on a
        // small screen costs what its own size does.
        if (uint64_t(fw) * uint64_t(fh) > lim.pixels) return v.problem = tooLarge(fw, fh), v;
        // Only the first frame is shown; it must be whole. Its codes are at most 12 bits a
        // pixel, with room for an encoder that clears its table often.
        const uint64_t most = uint64_t(fw) * uint64_t(fh) * 3 + 65536;
        v.problem = skipSubBlocks(in, in.pos() + most, damaged(Overlong()));
        return v;
    }
}

// ---- BMP ----

// Walks an RLE4 or RLE8 stream as the decoder will, refusing what would leave it writing
// outside its rows or reading past the end of the file.
std::string walkRle(Bytes& in, int bpp, int w, int h, bool& holes) {
    const std::string outside = damaged("its pixel runs reach outside the picture");
    // Encoders (ImageMagick's among them) may run pixels on into a row's padding, up to the
    // row's stored width; what lies past the picture's width is dropped.
    const int stored = int((uint64_t(w) * uint64_t(bpp) + 31) / 32 * 32 / uint64_t(bpp));
    uint64_t written = 0;
    int x = 0, y = 0;
    auto put = [&](int n) { written += uint64_t(std::min(x + n, w) - std::min(x, w)), x += n; };
    // Even a wasteful encoder needs at most a few bytes a pixel; more is a stream that only
    // marks time.
    const uint64_t start = in.pos(), most = 4 * uint64_t(w) * uint64_t(h) + 4 * uint64_t(h) + 16;
    while (y < h) {
        if (in.pos() - start > most) return damaged("its compressed data is far too long");
        const int b = in.get();
        if (b < 0) return Incomplete();
        if (b > 0) { // a run of one value (two alternating for RLE4)
            if (in.get() < 0) return Incomplete();
            if (x + b > stored) return outside;
            put(b);
            continue;
        }
        const int c = in.get();
        if (c < 0) return Incomplete();
        if (c == 0) { // end of line
            x = 0, ++y;
        } else if (c == 1) { // end of picture
            break;
        } else if (c == 2) { // jump
            const int dx = in.get(), dy = in.get();
            if (dx < 0 || dy < 0) return Incomplete();
            if (x + dx > w || y + dy >= h) return outside;
            x += dx, y += dy;
        } else { // c literal pixels, padded to a 16-bit boundary
            if (x + c > stored) return outside;
            uint64_t n = bpp == 8 ? uint64_t(c) : uint64_t(c + 1) / 2;
            if (!in.skip(n + (n & 1))) return Incomplete();
            put(c);
        }
    }
    holes = written < uint64_t(w) * uint64_t(h);
    return {};
}

Verdict checkBmp(Bytes& in, const Limits& lim) {
    Verdict v;
    Facts& f = v.facts;
    f.kind = Kind::Bmp;
    uint8_t hdr[12 + 4];
    if (!in.read(hdr, 16)) return v.problem = Incomplete(), v;
    const uint32_t offBits = le32(hdr + 8);
    const uint32_t infoSize = le32(hdr + 12);
    // The header sizes this decoder reads: OS/2 1.x, Windows 3, OS/2 2.x, Windows 4 and 5.
    if (infoSize != 12 && infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return v.problem = damaged("an unknown kind of BMP header"), v;
    std::array<uint8_t, 124> info{};
    if (!in.read(info.data() + 4, infoSize - 4)) return v.problem = Incomplete(), v;
    int64_t w, h;
    int planes, bpp;
    uint32_t comp = 0, clrUsed = 0;
    if (infoSize == 12) {
        w = int16_t(le16(&info[4])), h = int16_t(le16(&info[6]));
        planes = le16(&info[8]), bpp = le16(&info[10]);
    } else {
        w = int32_t(le32(&info[4])), h = int32_t(le32(&info[8]));
        planes = le16(&info[12]), bpp = le16(&info[14]);
        comp = le32(&info[16]), clrUsed = le32(&info[32]);
    }
    f.bitsPerPixel = bpp;
    if (planes != 1 || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32))
        return v.problem = damaged("its header names an unknown colour depth"), v;
    const bool bitfields = comp == 3 && (bpp == 16 || bpp == 32);
    f.rle = (comp == 1 && bpp == 8) || (comp == 2 && bpp == 4);
    if (!(comp == 0 || f.rle || bitfields))
        return v.problem = damaged("its header names an unknown compression"), v;
    f.topDown = h < 0;
    h = h < 0 ? -h : h;
    if (w <= 0 || h == 0) return v.problem = damaged("its size is zero or negative"), v;
    if (f.topDown && f.rle) return v.problem = damaged("a compressed picture stored top down"), v;
    if (uint64_t(w) * uint64_t(h) > lim.pixels)
        return v.problem = tooLarge(uint64_t(w), uint64_t(h)), v;
    f.width = int(w), f.height = int(h);

    uint64_t pos = 14 + infoSize;
    if (infoSize >= 108 || bitfields) {
        std::array<uint8_t, 12> masks{};
        if (infoSize >= 108) {
            std::memcpy(masks.data(), &info[40], 12);
        } else {
            if (!in.read(masks.data(), 12)) return v.problem = Incomplete(), v;
            pos += 12;
        }
        for (int i = 0; i < 3 && bitfields; ++i)
            if (le32(&masks[std::size_t(i) * 4]) == 0xFFFFFFFFu)
                return v.problem = damaged("bad colour masks"), v;
    }
    if (bpp <= 8) {
        const uint64_t colours = clrUsed ? clrUsed : 1u << bpp;
        if (colours > 256) return v.problem = damaged("a colour table of over 256 colours"), v;
        const uint64_t table = colours * (infoSize == 12 ? 3 : 4);
        if (!in.skip(table)) return v.problem = Incomplete(), v;
        pos += table;
    }
    // The pixels start where the header says, unless that points back into the header.
    if (offBits > pos) {
        if (!in.skip(offBits - pos)) return v.problem = Incomplete(), v;
        pos = offBits;
    }
    if (f.rle) {
        v.problem = walkRle(in, bpp, f.width, f.height, f.rleHoles);
        return v;
    }
    const uint64_t stride = (uint64_t(w) * uint64_t(bpp) + 31) / 32 * 4;
    const uint64_t need = stride * uint64_t(h);
    if (!in.skip(need)) v.problem = Incomplete();
    return v;
}

} // namespace

bool Input::skip(uint64_t n) {
    uint8_t sink[4096];
    while (n > 0) {
        const std::size_t k = read(sink, std::size_t(std::min<uint64_t>(n, sizeof sink)));
        if (k == 0) return false;
        n -= k;
    }
    return true;
}

uint64_t mostScanBytes(uint64_t blocks, int ss, int se) {
    // A DC difference takes a code of up to 16 bits and 11 more; an AC coefficient up to 16
    // and 10; and a block one end-of-band code. Every 0xFF byte is followed by a stuffed 0,
    // and a restart marker with its padding takes 3 bytes.
    const uint64_t bits = (ss == 0 ? 27 : 0) + uint64_t(se - std::max(ss, 1) + 1) * 26 + 32;
    return blocks * (ceilDiv(bits * 2, 8) + 3) + 1024;
}

Verdict check(Input& input, const Limits& limits) {
    Bytes in(input);
    uint8_t magic[6] = {};
    const std::size_t got = in.peek(magic, 6);
    Verdict v;
    if (got == 0) return v.problem = EmptyFile(), v;
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        in.skip(2);
        return checkJpeg(in, limits);
    }
    if (got == 6 &&
        (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0)) {
        in.skip(6);
        return checkGif(in, limits);
    }
    if (got >= 2 && magic[0] == 'B' && magic[1] == 'M') {
        in.skip(2);
        return checkBmp(in, limits);
    }
    v.problem = NotAPicture();
    return v;
}

Verdict check(const uint8_t* data, std::size_t size, const Limits& limits) {
    struct Memory : Input {
        const uint8_t* p;
        std::size_t left;
        Memory(const uint8_t* d, std::size_t n) : p(d), left(n) {}
        std::size_t read(uint8_t* dst, std::size_t n) override {
            const std::size_t k = std::min(n, left);
            if (k) std::memcpy(dst, p, k);
            p += k, left -= k;
            return k;
        }
        bool skip(uint64_t n) override {
            if (n > left) {
                p += left, left = 0;
                return false;
            }
            p += n, left -= std::size_t(n);
            return true;
        }
    } mem(data, size);
    return check(mem, limits);
}

} // namespace tk::piccheck
