/*
 * Turns the rows of a BMP or of a GIF's first frame into a picture of the requested size without
 * holding the source at full size. decodeRows sets up a scaler and a buffered reader, then hands
 * both to one format decoder. The decoder reads the file strictly forwards and reports rows in
 * whatever order they are stored, as full pixels, as runs of colour or as flat blocks. BoxScaler
 * adds them to per-pixel colour sums and counts how many source rows reached each target row, so
 * the order does not matter. Its image method divides only at the end, so each source row must be
 * added once.
 */
#include "toolkit/pictures/row_decoder.h"

#include "toolkit/pictures/fd_input.h"
#include "toolkit/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <gif_lib.h>

namespace tk::detail {
namespace {

const char* Undecodable() {
    return tk::tr(N_("its picture data is damaged and could not be decoded"));
}
const char* NoMemory() { return tk::tr(N_("there is not enough memory to decode it")); }
constexpr uint32_t White = 0xFFFFFF;

using Reader = piccheck::Bytes;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Blends each channel with white by alpha; the 127 rounds to nearest. Black at alpha 128 gives (0
// + 255 * 127 + 127) / 255 = 127.
uint32_t overWhite(uint32_t rgb, uint32_t a) {
    auto mix = [&](int shift) {
        return (((rgb >> shift) & 255) * a + 255 * (255 - a) + 127) / 255;
    };
    return mix(16) << 16 | mix(8) << 8 | mix(0);
}

// One channel of a BMP's bit fields, widened to 8 bits.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t most = 0;
    explicit Field(uint32_t m = 0) : mask(m) {
        // An absent channel keeps most at 0 and so reads as 0. The shift loop below needs at least
        // one set bit to stop.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        most = m >> shift;
    }
    // Scales so that the field's largest value becomes 255, rounded to nearest. Mask 0x03E0 has
    // shift 5 and most 31, so a field value of 16 gives (16 * 255 + 15) / 31 = 132.
    uint32_t operator()(uint32_t px) const {
        return most ? (((px & mask) >> shift) * 255 + most / 2) / most : 0;
    }
};

// ---- BMP ----

struct Bmp {
    int w = 0, h = 0, bpp = 0;
    bool topDown = false, rle = false;
    // Entries the file does not supply stay black, so a pixel index up to 255 can be looked up
    // without a test.
    std::array<uint32_t, 256> palette{};
    Field r, g, b, a;
    bool alpha = false;
};

// Leaves the reader at the first byte of pixel data. Size, depth, row order and RLE come from the
// facts of the earlier check; only masks, palette and the data's offset are taken from the header
// here.
bool readBmpHeader(Reader& in, Bmp& m, const piccheck::Facts& f) {
    uint8_t hdr[18];
    if (!in.read(hdr, 18)) return false;
    const uint32_t offBits = le32(hdr + 10), infoSize = le32(hdr + 14);
    // Indexed by offset within the info header. Its first four bytes, the size, were already read
    // into hdr, so reading resumes at 4. Fields beyond a short header stay zero.
    std::array<uint8_t, 124> info{};
    if (infoSize < 12 || infoSize > info.size() || !in.read(info.data() + 4, infoSize - 4))
        return false;
    m.w = f.width, m.h = f.height, m.bpp = f.bitsPerPixel, m.topDown = f.topDown, m.rle = f.rle;
    uint32_t comp = 0, clrUsed = 0;
    // The 12-byte header has neither field; zeros then mean uncompressed with a full palette.
    if (infoSize > 12) comp = le32(&info[16]), clrUsed = le32(&info[32]);
    // Counts the bytes consumed since the start of the file, so the gap before the pixel data can
    // be worked out at the end.
    uint64_t pos = 14 + infoSize;
    const bool bitfields = comp == 3 && (m.bpp == 16 || m.bpp == 32);
    if (bitfields) {
        std::array<uint8_t, 16> masks{};
        if (infoSize >= 108) {
            std::memcpy(masks.data(), &info[40], 16);
        } else {
            // Here the masks follow the header instead of lying in it, so pos must move with them.
            // The fourth mask stays zero, which means no alpha.
            if (!in.read(masks.data(), 12)) return false;
            pos += 12;
        }
        m.r = Field(le32(&masks[0])), m.g = Field(le32(&masks[4])), m.b = Field(le32(&masks[8]));
        if (infoSize >= 108) m.a = Field(le32(&masks[12]));
        m.alpha = m.a.mask != 0;
    } else if (m.bpp == 16) {
        // Without masks of its own, a 16-bit pixel is five bits a channel and its top bit is
        // ignored.
        m.r = Field(0x7C00), m.g = Field(0x03E0), m.b = Field(0x001F);
    } else if (m.bpp == 32) {
        m.r = Field(0xFF0000), m.g = Field(0xFF00), m.b = Field(0xFF);
    }
    if (m.bpp <= 8) {
        // A count of zero stands for the full table, such as 16 entries at 4 bits a pixel.
        const uint32_t colours = clrUsed ? clrUsed : 1u << m.bpp;
        // Entries are blue, green, red; all but the 12-byte header add a fourth byte, which is
        // read and ignored.
        const int entry = infoSize == 12 ? 3 : 4;
        for (uint32_t i = 0; i < colours && i < 256; ++i) {
            uint8_t c[4];
            if (!in.read(c, std::size_t(entry))) return false;
            m.palette[i] = uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
        }
        pos += uint64_t(colours) * uint64_t(entry);
    }
    if (offBits > pos && !in.skip(offBits - pos)) return false;
    return true;
}

// Rows of packed pixels, bottom up unless stored top down.
bool decodePackedBmp(Reader& in, const Bmp& m, BoxScaler& out) {
    // Stored rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 120 bits, so
    // (120 + 31) / 32 * 4 = 16 bytes.
    const std::size_t stride = (std::size_t(m.w) * std::size_t(m.bpp) + 31) / 32 * 4;
    std::vector<uint8_t> raw(stride);
    std::vector<uint32_t> row(std::size_t(m.w));
    for (int i = 0; i < m.h; ++i) {
        if (!in.read(raw.data(), stride)) return false;
        const uint8_t* p = raw.data();
        for (int x = 0; x < m.w; ++x) {
            uint32_t c;
            switch (m.bpp) {
            // The leftmost pixel sits in the highest bits: x = 10 is bit 5 of byte 1. The 4-bit
            // case likewise takes the high half for even x.
            case 1: c = m.palette[(p[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: c = m.palette[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8: c = m.palette[p[x]]; break;
            case 24:
                c = uint32_t(p[3 * x + 2]) << 16 | uint32_t(p[3 * x + 1]) << 8 | p[3 * x];
                break;
            default: {
                const uint32_t px = m.bpp == 16 ? le16(p + 2 * x) : le32(p + 4 * x);
                c = m.r(px) << 16 | m.g(px) << 8 | m.b(px);
                if (m.alpha) c = overWhite(c, m.a(px));
            }
            }
            row[std::size_t(x)] = c;
        }
        out.addRow(m.topDown ? i : m.h - 1 - i, row.data());
    }
    return true;
}

// An RLE4 or RLE8 stream. Pixels it never sets take the first colour; runs past the width,
// into the row's padding, are dropped. A row is kept as the runs it holds, so a small file that
// declares a vast picture costs what its codes say, not what its size does.
bool decodeRleBmp(Reader& in, const Bmp& m, BoxScaler& out) {
    const uint32_t background = m.palette[0];
    // The visible runs of the current row, in rising x and without overlap, as addRuns needs.
    std::vector<BoxScaler::Run> runs;
    // Keeps growing when codes run past the width, hence 64 bits; only an end-of-line code sets it
    // back to 0.
    int64_t x = 0;
    int y = 0; // counts from the bottom row
    auto endRow = [&] {
        if (runs.empty()) {
            out.addFlatRows(m.h - 1 - y, 1, background);
        } else {
            out.addRuns(m.h - 1 - y, background, runs);
            runs.clear();
        }
        ++y;
    };
    // Ends this row and the rows - 1 empty ones above it.
    auto advance = [&](int rows) {
        // Capped at the rows left, so a jump beyond the top cannot leave the picture. Zero rows
        // does nothing, which lets a purely sideways jump carry on with the current row and its
        // runs.
        rows = std::min(rows, m.h - y);
        if (rows <= 0) return;
        endRow();
        // With h = 10 and y = 2, advance(3) ends picture row 7, then fills the 2 rows from 10 - 3
        // - 2 = 5, leaving y at 5.
        if (--rows > 0) out.addFlatRows(m.h - y - rows, rows, background), y += rows;
    };
    // Stores only the part inside the width but moves x by the full n. A run that continues the
    // last one in the same colour extends it, so single-pixel codes do not each cost an entry.
    auto put = [&](int n, int index) {
        const int k = int(std::min<int64_t>(n, std::max<int64_t>(m.w - x, 0)));
        if (k > 0) {
            const uint32_t c = m.palette[std::size_t(index)];
            if (!runs.empty() && runs.back().x + runs.back().n == x && runs.back().rgb == c)
                runs.back().n += k;
            else
                runs.push_back({int(x), k, c});
        }
        x += n;
    };
    while (y < m.h) {
        // Two declarators are evaluated in order, so the count is read before the value. Running
        // out of bytes before the last row is closed or an end code is met fails the decode.
        const int n = in.get(), c = in.get();
        if (n < 0 || c < 0) return false;
        if (n > 0) {
            // A 4-bit run alternates between the two halves of the byte: count 3 with 0x12 gives
            // 1, 2, 1. Equal halves are one colour and go in as a single run.
            if (m.bpp == 8 || c >> 4 == (c & 15))
                put(n, m.bpp == 8 ? c : c & 15);
            else
                for (int i = 0; i < n; ++i) put(1, (i & 1) ? c & 15 : c >> 4);
            continue;
        }
        if (c == 0) {
            advance(1), x = 0;
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            // A jump right and up; unlike the end of a line it keeps x and adds to it.
            const int dx = in.get(), dy = in.get();
            if (dx < 0 || dy < 0) return false;
            advance(dy);
            x += dx;
        } else {
            // Literal pixels are padded to an even number of bytes: five 4-bit pixels fill 3 bytes
            // and 4 are read. The largest case, 255 pixels of 8 bits, needs exactly the 256 bytes
            // of lit.
            const int bytes = m.bpp == 8 ? c : (c + 1) / 2;
            uint8_t lit[256];
            if (!in.read(lit, std::size_t(bytes + (bytes & 1)))) return false;
            for (int i = 0; i < c; ++i)
                put(1, m.bpp == 8 ? lit[i] : (i & 1) ? lit[i / 2] & 15 : lit[i / 2] >> 4);
        }
    }
    // Flushes the row in progress and fills the ones above it after an early end code; does
    // nothing when every row is already closed.
    advance(m.h - y);
    return true;
}

// ---- GIF ----

struct GifSource {
    Reader* in;
};

// Hands giflib the bytes through UserData. A short count at the end of the file is how giflib
// learns that the data ran out.
int gifRead(GifFileType* g, GifByteType* dst, int n) {
    auto* s = static_cast<GifSource*>(g->UserData);
    return int(s->in->readSome(dst, std::size_t(std::max(n, 0))));
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        DGifCloseFile(g, &err);
    }
};

bool decodeGif(Reader& in, BoxScaler& out, int sw, int sh) {
    GifSource src{&in};
    int err = 0;
    // Declared after src, so it is closed first, while the source its UserData points to still
    // exists.
    std::unique_ptr<GifFileType, GifCloser> g(DGifOpen(&src, gifRead, &err));
    if (!g) return false;
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(g.get(), &type) == GIF_ERROR) return false;
        if (type == TERMINATE_RECORD_TYPE) return false; // the check saw a frame
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(g.get(), &code, &ext) == GIF_ERROR) return false;
            // Byte 0 is the block's length, bit 0 of byte 1 says whether there is a transparent
            // colour, and byte 4 is its index. A later block of this kind replaces an earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            // The remaining sub-blocks must be drained before the next record can be read.
            while (ext)
                if (DGifGetExtensionNext(g.get(), &ext) == GIF_ERROR) return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return false;
        if (DGifGetImageDesc(g.get()) == GIF_ERROR) return false;
        const GifImageDesc& d = g->Image;
        // The frame's own colour table wins over the global one. With neither, the colours stay
        // black apart from a transparent index.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
        std::array<uint32_t, 256> colours{};
        for (int i = 0; map && i < map->ColorCount && i < 256; ++i) {
            const GifColorType& c = map->Colors[i];
            colours[std::size_t(i)] = uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
        if (transparent >= 0) colours[std::size_t(transparent)] = White;
        // Around the frame, the screen's background colour, or white where the frame is
        // see-through or no background colour is given.
        uint32_t background = White;
        if (g->SColorMap && transparent < 0 && g->SBackGroundColor < g->SColorMap->ColorCount) {
            const GifColorType& c = g->SColorMap->Colors[g->SBackGroundColor];
            background = uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
        const int fw = d.Width, fh = d.Height;
        // With no screen stated, the frame is the picture.
        const bool ownScreen = g->SWidth <= 0 || g->SHeight <= 0;
        const int left = ownScreen ? 0 : d.Left, top = ownScreen ? 0 : d.Top;
        // The frame's columns that fall on the screen; a frame narrower than its screen is
        // added as one run a colour change, so a vast screen costs only what the frame holds.
        const int x0 = std::max(left, 0), x1 = std::min(left + fw, sw);
        const bool wide = x0 == 0 && x1 == sw;
        std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
        std::vector<uint32_t> row(wide ? std::size_t(sw) : 0);
        std::vector<BoxScaler::Run> runs;
        // Marks the screen rows the frame supplied, so the rest can be filled once afterwards
        // whatever order the rows came in.
        std::vector<bool> done(std::size_t(sh), false);
        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
        // from 2, every 2nd from 1.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        const int passes = d.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (int fy = d.Interlace ? start[pass] : 0; fy < fh;
                 fy += d.Interlace ? step[pass] : 1) {
                const int y = top + fy;
                // Rows in order past the screen's foot are never shown: no need to decode them.
                if (!d.Interlace && y >= sh) break;
                // Comes before the visibility test because the compressed rows form one stream: a
                // hidden row must be decoded to reach the next, and in an interlaced frame later
                // passes still hold visible rows.
                if (DGifGetLine(g.get(), line.data(), fw) == GIF_ERROR) return false;
                if (y < 0 || y >= sh) continue;
                const GifPixelType* px = line.data() + (x0 - left);
                if (wide) {
                    for (int x = 0; x < sw; ++x) row[std::size_t(x)] = colours[px[x]];
                    out.addRow(y, row.data());
                } else {
                    runs.clear();
                    for (int x = x0; x < x1; ++x) {
                        const uint32_t c = colours[px[x - x0]];
                        if (!runs.empty() && runs.back().rgb == c)
                            ++runs.back().n;
                        else
                            runs.push_back({x, 1, c});
                    }
                    out.addRuns(y, background, runs);
                }
                done[std::size_t(y)] = true;
            }
        }
        // Fills each gap as one block. The extra 1 steps over the finished row that ended the gap:
        // with only row 3 of 6 done, rows 0 to 2 are filled, then 4 and 5.
        for (int y = 0; y < sh;) {
            int n = 0;
            while (y + n < sh && !done[std::size_t(y + n)]) ++n;
            if (n > 0) out.addFlatRows(y, n, background);
            y += n + 1;
        }
        return true;
    }
}

} // namespace

BoxScaler::BoxScaler(int sw, int sh, int w, int h)
    : sw_(sw), sh_(sh), w_(w), h_(h), colN_(std::size_t(w), 0), colStart_(std::size_t(w) + 1, 0),
      rowN_(std::size_t(h), 0) {
    // Counts the source columns that fall in each target column; colStart_ then holds their
    // running total. Ten columns into 4 gives counts 3, 2, 3, 2 and starts 0, 3, 5, 8, 10.
    for (int x = 0; x < sw; ++x) ++colN_[std::size_t(int64_t(x) * w / sw)];
    for (int tx = 0; tx < w; ++tx)
        colStart_[std::size_t(tx) + 1] = colStart_[std::size_t(tx)] + int(colN_[std::size_t(tx)]);
    sums_.assign(std::size_t(w) * std::size_t(h) * 3, 0);
}

void BoxScaler::addRow(int y, const uint32_t* rgb) {
    if (y < 0 || y >= sh_) return;
    const int ty = int(int64_t(y) * h_ / sh_);
    uint64_t* s = sums_.data() + std::size_t(ty) * std::size_t(w_) * 3;
    // Each target column takes a run of neighbouring source columns.
    const uint32_t* p = rgb;
    for (int tx = 0; tx < w_; ++tx) {
        uint32_t r = 0, g = 0, b = 0; // at most 65535 columns of 255
        for (const uint32_t* end = p + colN_[std::size_t(tx)]; p < end; ++p)
            r += *p >> 16 & 255, g += *p >> 8 & 255, b += *p & 255;
        s[3 * tx] += r, s[3 * tx + 1] += g, s[3 * tx + 2] += b;
    }
    // The divisor used by image grows with the sums; a row added twice would weigh double.
    ++rowN_[std::size_t(ty)];
}

// Costs a pass over the target width plus the runs, not the source width. Runs must not overlap,
// since each one takes the background out of the columns it covers.
void BoxScaler::addRuns(int y, uint32_t background, const std::vector<Run>& runs) {
    if (y < 0 || y >= sh_) return;
    const int ty = int(int64_t(y) * h_ / sh_);
    uint64_t* s = sums_.data() + std::size_t(ty) * std::size_t(w_) * 3;
    const int64_t br = background >> 16 & 255, bg = background >> 8 & 255, bb = background & 255;
    for (int tx = 0; tx < w_; ++tx) {
        const int64_t n = colN_[std::size_t(tx)];
        s[3 * tx] += uint64_t(br * n), s[3 * tx + 1] += uint64_t(bg * n),
            s[3 * tx + 2] += uint64_t(bb * n);
    }
    // Each run swaps its share of background for its own colour. The sums may dip below zero
    // part way only in unsigned wrap-around, which the next terms undo exactly.
    for (const Run& run : runs) {
        int x = std::max(run.x, 0);
        const int64_t last = std::min(int64_t(run.x) + run.n, int64_t(sw_));
        if (last <= x) continue;
        const int end = int(last);
        const int64_t dr = int64_t(run.rgb >> 16 & 255) - br, dg = int64_t(run.rgb >> 8 & 255) - bg,
                      db = int64_t(run.rgb & 255) - bb;
        // Splits the run at target column borders. With 10 columns into 4, a run over columns 4 to
        // 8 puts 1 in target 1, 3 in target 2 and 1 in target 3.
        for (int tx = int(int64_t(x) * w_ / sw_); x < end; ++tx) {
            const int stop = std::min(end, colStart_[std::size_t(tx) + 1]);
            const int64_t k = stop - x;
            // Over 3 columns of background 255, a black run of 2 adds 2 * -255 to 765 and leaves
            // 255, the one column still white.
            s[3 * tx] += uint64_t(k * dr), s[3 * tx + 1] += uint64_t(k * dg),
                s[3 * tx + 2] += uint64_t(k * db);
            x = stop;
        }
    }
    ++rowN_[std::size_t(ty)];
}

// Works one target row at a time, so a tall empty stretch costs no more than the target's height.
// Rows outside the source are cut off first.
void BoxScaler::addFlatRows(int y, int count, uint32_t rgb) {
    const int from = std::max(y, 0), to = int(std::min<int64_t>(int64_t(y) + count, sh_));
    const uint64_t r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    for (int at = from; at < to;) {
        const int ty = int(int64_t(at) * h_ / sh_);
        // The first source row of the next target row.
        const int next = int(std::min<int64_t>((int64_t(ty + 1) * sh_ + h_ - 1) / h_, to));
        // The rounded-up division above inverts the row mapping: with 10 rows into 4, target 0
        // ends before (10 + 3) / 4 = 3, so rows 0 to 2 are added together.
        const uint64_t rows = uint64_t(next - at);
        uint64_t* s = sums_.data() + std::size_t(ty) * std::size_t(w_) * 3;
        for (int tx = 0; tx < w_; ++tx) {
            const uint64_t n = colN_[std::size_t(tx)] * rows;
            s[3 * tx] += r * n, s[3 * tx + 1] += g * n, s[3 * tx + 2] += b * n;
        }
        rowN_[std::size_t(ty)] += uint32_t(rows);
        at = next;
    }
}

QImage BoxScaler::image() const {
    QImage img(w_, h_, QImage::Format_RGB32);
    if (img.isNull()) return img;
    for (int ty = 0; ty < h_; ++ty) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(ty));
        const uint64_t* s = sums_.data() + std::size_t(ty) * std::size_t(w_) * 3;
        for (int tx = 0; tx < w_; ++tx) {
            // The number of source pixels summed here. Zero means nothing was added, and black is
            // written rather than dividing by it.
            const uint64_t n = uint64_t(colN_[std::size_t(tx)]) * rowN_[std::size_t(ty)];
            if (n == 0) {
                px[tx] = qRgb(0, 0, 0);
                continue;
            }
            // Adding half the divisor rounds to nearest: a sum of 500 over 3 pixels gives 501 / 3
            // = 167.
            px[tx] = qRgb(int((s[3 * tx] + n / 2) / n), int((s[3 * tx + 1] + n / 2) / n),
                          int((s[3 * tx + 2] + n / 2) / n));
        }
    }
    return img;
}

// Expects the descriptor at the start of the file and facts from a check of that same file.
// Returns exactly w by h pixels, or a null image with the reason in error; a kind other than BMP
// or GIF is refused as undecodable.
QImage decodeRows(int fd, const piccheck::Facts& facts, int w, int h, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return QImage();
    };
    const int sw = facts.width, sh = facts.height;
    // The scaler divides by the source size, so zero must not get past here.
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return fail(Undecodable());
    // Averaged down to at most the size asked for; a smaller picture is smoothed up after.
    const int bw = std::min(w, sw), bh = std::min(h, sh);
    BoxScaler out(sw, sh, bw, bh);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(Undecodable());
    FdInput file(fd, st.st_size);
    Reader in(file, 64 * 1024);
    bool ok = false;
    if (facts.kind == piccheck::Kind::Bmp) {
        Bmp m;
        ok = readBmpHeader(in, m, facts) &&
             (m.rle ? decodeRleBmp(in, m, out) : decodePackedBmp(in, m, out));
    } else if (facts.kind == piccheck::Kind::Gif) {
        ok = decodeGif(in, out, sw, sh);
    }
    // A read error discards the picture even when the decoder finished.
    if (!ok || file.err) return fail(Undecodable());
    QImage img = out.image();
    if (img.isNull()) return fail(NoMemory());
    // Each side is capped on its own, so a 100 by 1000 source asked for at 400 by 400 is averaged
    // to 100 by 400 and then stretched sideways.
    if (bw != w || bh != h) img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace tk::detail
