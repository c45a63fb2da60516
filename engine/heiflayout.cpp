/*
 * Walks the boxes of a HEIF file held in memory and refuses it when a picture it describes would
 * not fit the budget, without decoding pixels. CheckHeifLayout lists boxes with Children, picks
 * them with Find and gathers item types, tile references and data locations into maps keyed by
 * item id. TooBig judges property sizes on the way; grid and overlay canvases come last, as they
 * need all three maps. Reader and BitReader keep a bad flag once a read fails, so callers can do
 * several reads and test it afterwards.
 */
#include "heiflayout.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A byte range with bounds-checked big-endian reads; a read past the end
// marks the reader bad and gives 0.
struct Reader {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  bool bad = false;

  // Widths may come straight from the file: 0 reads nothing and gives 0, which suits optional
  // fields. Get, Skip and Children keep at no greater than n, so n - at cannot wrap; a failed read
  // moves to the end.
  uint64_t Get(int bytes) {
    if (bytes == 0) return 0;
    if (bytes < 0 || n - at < static_cast<size_t>(bytes) || at > n) {
      bad = true;
      at = n;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[at++];
    return v;
  }
  void Skip(size_t bytes) {
    if (n - at < bytes) {
      bad = true;
      at = n;
    } else {
      at += bytes;
    }
  }
};

struct Box {
  uint32_t type = 0;
  // Points just past the header into the buffer the box was read from. Nothing is copied or owned,
  // so that buffer must outlive the Box.
  const uint8_t* body = nullptr;
  size_t size = 0;
};

constexpr uint32_t FourCC(const char (&s)[5]) {
  return static_cast<uint32_t>(s[0]) << 24 | static_cast<uint32_t>(s[1]) << 16 |
         static_cast<uint32_t>(s[2]) << 8 | static_cast<uint32_t>(s[3]);
}

// The boxes directly inside [p, p + n); false when one runs past the end.
bool Children(const uint8_t* p, size_t n, std::vector<Box>& boxes) {
  Reader r{p, n};
  while (r.at < n) {
    const size_t start = r.at;
    uint64_t size = r.Get(4);
    const uint32_t type = static_cast<uint32_t>(r.Get(4));
    // A 32-bit size of 1 means that a 64-bit size follows the type, giving a header of 16 bytes
    // instead of 8; 0 means the box reaches the end of its parent.
    if (size == 1) size = r.Get(8);
    else if (size == 0) size = n - start;
    const size_t header = r.at - start;
    // The size includes the header, so a smaller one is refused; this also moves every round on by
    // at least 8 bytes, without which a bad size could loop for ever. Fewer than 8 stray bytes at
    // the end fail too.
    if (r.bad || size < header || size > n - start) return false;
    boxes.push_back({type, p + r.at, static_cast<size_t>(size - header)});
    r.at = start + static_cast<size_t>(size);
  }
  return true;
}

const Box* Find(const std::vector<Box>& boxes, uint32_t type) {
  for (const Box& b : boxes)
    if (b.type == type) return &b;
  return nullptr;
}

struct Extent {
  uint64_t offset;
  uint64_t length;
};

struct Location {
  int method = 0;  // 0: in the file; 1: in the idat box
  uint64_t base = 0;
  std::vector<Extent> extents;
};

bool Fail(std::string& strError, const std::string& why) {
  strError = "HEIF: " + why;
  return false;
}

bool TooBig(uint64_t w, uint64_t h, uint64_t nBudget, uint64_t nBytesPerPixel, const char* what,
            std::string& strError) {
  if (w == 0 || h == 0) return !Fail(strError, std::string(what) + " has no pixels");
  // The sides are tested first, which keeps w * h below 2^32 in the product test. At 3 bytes a
  // pixel, 40000x30000 needs 3600000000 bytes, reported as 3434 MB. CImg::LoadFileScaled looks for
  // the words "memory budget" in error texts, so keep them in this one.
  if (w > 65535 || h > 65535 || w * h * nBytesPerPixel > nBudget) {
    strError = std::string("HEIF ") + what + " of " + std::to_string(w) + "x" + std::to_string(h) +
               " pixels needs " + std::to_string((w * h * nBytesPerPixel >> 20) + 1) +
               " MB, more than the memory budget of " + std::to_string(nBudget >> 20) + " MB";
    return true;
  }
  return false;
}

// Reads the bits of an HEVC parameter set (emulation prevention bytes
// already removed).
struct BitReader {
  const std::vector<uint8_t>& b;
  size_t bit = 0;
  bool bad = false;

  // Takes the top bit of each byte first. A count above 32 serves for skipping, as Bits(96) does
  // in SpsSize: earlier bits shift out and the last 32 remain.
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (bit >= b.size() * 8) {
        bad = true;
        return 0;
      }
      v = v << 1 | ((b[bit / 8] >> (7 - bit % 8)) & 1);
      ++bit;
    }
    return v;
  }
  // An unsigned Exp-Golomb number: count the zeros before the first 1, then read that many bits
  // after it. In 00101 there are two zeros and the tail 01, so the value is 4 - 1 + 1 = 4.
  // Allowing at most 31 zeros keeps the result within 32 bits.
  uint32_t Golomb() {
    int zeros = 0;
    while (!bad && Bits(1) == 0) {
      if (++zeros > 31) bad = true;
    }
    if (bad) return 0;
    return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + Bits(zeros));
  }
};

// The picture size a sequence parameter set gives the decoder, which sizes
// its buffers by it whatever the file declares. False when it is broken.
bool SpsSize(const uint8_t* p, size_t n, uint64_t& w, uint64_t& h) {
  std::vector<uint8_t> rbsp;
  rbsp.reserve(n);
  for (size_t i = 2; i < n; ++i) {  // after the two bytes of the NAL header
    // 00 00 03: the 03 only keeps a start code out of the data.
    if (p[i] == 3 && rbsp.size() >= 2 && rbsp[rbsp.size() - 1] == 0 && rbsp[rbsp.size() - 2] == 0)
      continue;
    rbsp.push_back(p[i]);
  }
  BitReader r{rbsp};
  r.Bits(4);  // the video parameter set's number
  const uint32_t subLayers = r.Bits(3);
  r.Bits(1);
  r.Bits(96);  // the general profile, tier and level
  bool profile[8] = {}, level[8] = {};
  for (uint32_t i = 0; i < subLayers; ++i) {
    profile[i] = r.Bits(1) != 0;
    level[i] = r.Bits(1) != 0;
  }
  // With any sub-layer the flags fill 16 bits: 2 sub-layers take 4 bits of flags and 6 pairs of
  // padding. A miscount here would shift every later field, the size included.
  if (subLayers > 0)
    for (uint32_t i = subLayers; i < 8; ++i) r.Bits(2);
  for (uint32_t i = 0; i < subLayers; ++i) {
    if (profile[i]) r.Bits(88);
    if (level[i]) r.Bits(8);
  }
  r.Golomb();  // the parameter set's number
  if (r.Golomb() == 3) r.Bits(1);  // 4:4:4 with separate planes
  w = r.Golomb();
  h = r.Golomb();
  return !r.bad;
}

// Every sequence parameter set of an HEVC configuration (hvcC) fits.
bool CheckHevcConfig(const Box& b, uint64_t nBudget, uint64_t nBytesPerPixel, std::string& strError) {
  Reader r{b.body, b.size};
  r.Skip(22);
  const uint64_t arrays = r.Get(1);
  for (uint64_t a = 0; a < arrays && !r.bad; ++a) {
    const int type = static_cast<int>(r.Get(1) & 63);
    const uint64_t count = r.Get(2);
    for (uint64_t i = 0; i < count && !r.bad; ++i) {
      const size_t len = static_cast<size_t>(r.Get(2));
      // Kept before Skip moves on; only when Skip succeeds do len bytes from here lie inside the
      // box. Type 33 is the sequence parameter set; units of other types are passed over.
      const size_t at = r.at;
      r.Skip(len);
      if (r.bad || type != 33) continue;
      uint64_t w = 0, h = 0;
      if (!SpsSize(b.body + at, len, w, h)) return Fail(strError, "coded picture has a broken header");
      if (TooBig(w, h, nBudget, nBytesPerPixel, "coded picture", strError)) return false;
    }
  }
  if (r.bad) return Fail(strError, "coding configuration is broken");
  return true;
}

// The first bytes of an item's data (up to cbWant), gathered from its extents.
bool ItemData(const Location& loc, const uint8_t* file, size_t cbFile, const Box* idat,
              size_t cbWant, std::vector<uint8_t>& out) {
  const uint8_t* src = loc.method == 0 ? file : (idat ? idat->body : nullptr);
  const size_t cbSrc = loc.method == 0 ? cbFile : (idat ? idat->size : 0);
  if (!src || (loc.method != 0 && loc.method != 1)) return false;
  for (const Extent& e : loc.extents) {
    if (out.size() >= cbWant) break;
    // Both numbers come from the file and their sum can wrap around 64 bits; a start below the
    // base reveals that.
    const uint64_t start = loc.base + e.offset;
    if (start < loc.base || start > cbSrc) return false;
    // Length 0 means everything up to the end of the source. The length is tested before it is cut
    // to what is still wanted, so an extent running past the end fails even if only its first
    // bytes are needed.
    uint64_t len = e.length == 0 ? cbSrc - start : e.length;
    if (len > cbSrc - start) return false;
    len = std::min<uint64_t>(len, cbWant - out.size());
    out.insert(out.end(), src + start, src + start + len);
  }
  // Short extents can leave fewer than cbWant bytes and still give true; the caller's Reader then
  // goes bad at the first field that is missing.
  return true;
}

}  // namespace

bool CheckHeifLayout(const uint8_t* p, size_t n, uint64_t nBudget, uint64_t nBytesPerPixel,
                     std::string& strError) {
  std::vector<Box> top;
  if (!Children(p, n, top)) return Fail(strError, "boxes run past the end of the file");
  const Box* meta = Find(top, FourCC("meta"));
  if (!meta || meta->size < 4) return Fail(strError, "has no meta box");
  std::vector<Box> boxes;
  // Version and flags fill the first 4 bytes of meta, before its child boxes; the size test above
  // keeps this subtraction from wrapping.
  if (!Children(meta->body + 4, meta->size - 4, boxes))
    return Fail(strError, "meta boxes run past their end");

  // Item types.
  std::map<uint32_t, uint32_t> types;
  if (const Box* iinf = Find(boxes, FourCC("iinf"))) {
    Reader r{iinf->body, iinf->size};
    const int version = static_cast<int>(r.Get(1));
    r.Skip(3);
    r.Get(version == 0 ? 2 : 4);
    std::vector<Box> entries;
    if (r.bad || !Children(iinf->body + r.at, iinf->size - r.at, entries))
      return Fail(strError, "item list is broken");
    for (const Box& e : entries) {
      if (e.type != FourCC("infe")) continue;
      Reader er{e.body, e.size};
      const int v = static_cast<int>(er.Get(1));
      er.Skip(3);
      if (v < 2) continue;
      const uint32_t id = static_cast<uint32_t>(er.Get(v == 2 ? 2 : 4));
      er.Get(2);
      const uint32_t type = static_cast<uint32_t>(er.Get(4));
      if (er.bad) return Fail(strError, "item entry is broken");
      types[id] = type;
    }
  }

  // Every declared size (ispe), wherever it is used.
  if (const Box* iprp = Find(boxes, FourCC("iprp"))) {
    std::vector<Box> parts, props;
    if (!Children(iprp->body, iprp->size, parts)) return Fail(strError, "properties are broken");
    if (const Box* ipco = Find(parts, FourCC("ipco"))) {
      if (!Children(ipco->body, ipco->size, props)) return Fail(strError, "properties are broken");
      for (const Box& b : props) {
        if (b.type == FourCC("hvcC") && !CheckHevcConfig(b, nBudget, nBytesPerPixel, strError))
          return false;
        if (b.type != FourCC("ispe")) continue;
        Reader r{b.body, b.size};
        r.Skip(4);
        const uint64_t w = r.Get(4), h = r.Get(4);
        if (r.bad) return Fail(strError, "size property is broken");
        if (TooBig(w, h, nBudget, nBytesPerPixel, "picture", strError)) return false;
      }
    }
  }

  // Tile references of derived pictures (dimg).
  std::map<uint32_t, uint64_t> tileCount;
  if (const Box* iref = Find(boxes, FourCC("iref"))) {
    Reader r{iref->body, iref->size};
    const int version = static_cast<int>(r.Get(1));
    r.Skip(3);
    std::vector<Box> refs;
    if (r.bad || !Children(iref->body + 4, iref->size - 4, refs))
      return Fail(strError, "item references are broken");
    const int idBytes = version == 0 ? 2 : 4;
    for (const Box& ref : refs) {
      if (ref.type != FourCC("dimg")) continue;
      Reader rr{ref.body, ref.size};
      const uint32_t from = static_cast<uint32_t>(rr.Get(idBytes));
      const uint64_t count = rr.Get(2);
      if (rr.bad) return Fail(strError, "item references are broken");
      tileCount[from] += count;
    }
  }

  // Where the data of each grid and overlay lies.
  std::map<uint32_t, Location> locations;
  if (const Box* iloc = Find(boxes, FourCC("iloc"))) {
    Reader r{iloc->body, iloc->size};
    const int version = static_cast<int>(r.Get(1));
    r.Skip(3);
    const int a = static_cast<int>(r.Get(1)), b = static_cast<int>(r.Get(1));
    const int offsetSize = a >> 4, lengthSize = a & 15, baseSize = b >> 4;
    // Each size is half a byte, so a = 0x44 means 4-byte offsets and 4-byte lengths. Outside
    // versions 1 and 2 there is no index field, and size 0 makes Get read nothing for it.
    const int indexSize = (version == 1 || version == 2) ? (b & 15) : 0;
    const uint64_t count = r.Get(version < 2 ? 2 : 4);
    for (uint64_t i = 0; i < count && !r.bad; ++i) {
      const uint32_t id = static_cast<uint32_t>(r.Get(version < 2 ? 2 : 4));
      Location loc;
      if (version == 1 || version == 2) loc.method = static_cast<int>(r.Get(2) & 15);
      r.Get(2);
      loc.base = r.Get(baseSize);
      const uint64_t extents = r.Get(2);
      for (uint64_t e = 0; e < extents && !r.bad; ++e) {
        r.Get(indexSize);
        const uint64_t off = r.Get(offsetSize);
        const uint64_t len = r.Get(lengthSize);
        // Only the first extents of the few derived items are ever read.
        if (loc.extents.size() < 16) loc.extents.push_back({off, len});
      }
      // Needs the types map to be complete by now. Other items are dropped, and a repeated id
      // keeps its last entry.
      auto it = types.find(id);
      if (it != types.end() && (it->second == FourCC("grid") || it->second == FourCC("iovl")))
        locations[id] = std::move(loc);
    }
    if (r.bad) return Fail(strError, "item locations are broken");
  }

  const Box* idat = Find(boxes, FourCC("idat"));
  for (const auto& [id, type] : types) {
    const bool bGrid = type == FourCC("grid");
    if (!bGrid && type != FourCC("iovl")) continue;
    auto loc = locations.find(id);
    std::vector<uint8_t> data;
    // 20 bytes cover both kinds: a grid header takes at most 12 (four single bytes and two 4-byte
    // sides), the overlay fields read here at most 18 (two bytes, 8 of colour, two 4-byte sides).
    if (loc == locations.end() || !ItemData(loc->second, p, n, idat, 20, data))
      return Fail(strError, bGrid ? "grid has no data" : "overlay has no data");
    Reader r{data.data(), data.size()};
    r.Get(1);
    const int flags = static_cast<int>(r.Get(1));
    const int fieldBytes = (flags & 1) ? 4 : 2;
    uint64_t tiles = 0;
    if (bGrid) {
      // Both counts are stored minus one: bytes 5 and 7 mean 6 rows of 8 columns, 48 tiles, which
      // must equal the number of dimg references.
      const uint64_t rows = r.Get(1) + 1, columns = r.Get(1) + 1;
      tiles = rows * columns;
    } else {
      r.Skip(8);  // the fill colour
    }
    const uint64_t w = r.Get(fieldBytes), h = r.Get(fieldBytes);
    if (r.bad) return Fail(strError, bGrid ? "grid is broken" : "overlay is broken");
    if (TooBig(w, h, nBudget, nBytesPerPixel, bGrid ? "grid" : "overlay", strError)) return false;
    const uint64_t refs = tileCount.count(id) ? tileCount[id] : 0;
    if (bGrid && tiles != refs)
      return Fail(strError, "grid of " + std::to_string(tiles) + " tiles refers to " +
                                std::to_string(refs) + " pictures");
    if (refs > kMaxHeifGridTiles)
      return Fail(strError, "picture of " + std::to_string(refs) + " tiles has more than " +
                                std::to_string(kMaxHeifGridTiles));
  }
  return true;
}
