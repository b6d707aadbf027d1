// Writes documents of the previous format byte by byte, in either byte
// order, from a description of the header and of each object: the Windows
// form ("TRVk", little-endian) or the other platform's (big-endian, its
// longer header and records laid out as that program wrote them). The
// tests open what it writes; it also writes the seeds of the fuzz targets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace legacy_test {

using Bytes = std::vector<uint8_t>;

// One field of kind data: `width` bytes of a little-endian value; the
// other platform stores the whole field reversed.
struct Field {
  int width;
  uint64_t value;
};

inline Field F32(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return {4, bits};
}
inline Field F64(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return {8, bits};
}
inline Field U16(uint32_t v) {
  return {2, v & 0xFFFF};
}
inline Field U8(uint32_t v) {
  return {1, v & 0xFF};
}
// Two 16-bit values kept as one 4-byte unit (a point on the other platform).
inline Field Pair(int16_t first, int16_t second) {
  return {4,
          uint64_t{static_cast<uint16_t>(first)} | (uint64_t{static_cast<uint16_t>(second)} << 16)};
}

struct OldObject {
  int typeCode = 3;
  int constructionCode = 0;
  int kindCode = 1;
  int colour = 12;
  int labelShown = 0;
  int traced = 0;
  int hidden = 0;
  int weight = 0;
  int fontStyle = 0, fontSize = 0, fontNumber = 0;
  std::string label;
  int16_t bounds[4] = {0, 0, 0, 0};  // left, top, right, bottom
  float valueA = 0, valueB = 0;
  uint32_t totalSize = 0;  // Windows only; the other platform writes 0
  std::vector<Field> data;
  std::vector<uint16_t> parents;
  Bytes raw;  // written after the kind data as it stands (a damaged tail)
};

struct OldHeader {
  uint32_t count = 0;  // 0: the number of objects
  int version = 12;
  int headerSize = 326;
  int16_t left = 10, top = 20, width = 400, height = 300;  // the Windows form
  int16_t rect[4] = {40, 20, 440, 620};  // other platform: top, left, bottom, right
  int16_t position[2] = {30, 10};        // other platform: vertical, horizontal
  int narrowBar = 0;                     // other platform: byte 304
  int precisions[3] = {1, 2, 3};         // angle, distance, other
  int angleUnit = 0, distanceUnit = 1;
  int snap = 0;
};

class OldWriter {
 public:
  explicit OldWriter(bool bigEndian) : big_(bigEndian) {}

  OldWriter& Value(int width, uint64_t v) {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (big_ ? width - 1 - i : i);
      bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }
    return *this;
  }
  OldWriter& Raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }

  Bytes Document(const OldHeader& h, const std::vector<OldObject>& objects, bool trailer = true) {
    bytes_.clear();
    const uint32_t count = h.count ? h.count : static_cast<uint32_t>(objects.size());
    if (big_) {
      BigHeader(h, count);
    } else {
      WindowsHeader(h, count);
    }
    for (const OldObject& o : objects) Object(o);
    if (!big_ && trailer) Raw(blocks_).Value(2, 0).Value(4, 0);
    return bytes_;
  }

  // The record, kind data and parents of one object.
  void Object(const OldObject& o) {
    if (big_) {
      BigRecord(o);
    } else {
      WindowsRecord(o);
    }
    for (const Field& f : o.data) Value(f.width, f.value);
    Raw(o.raw);
    for (uint16_t p : o.parents) Value(2, p);
  }

  const Bytes& Get() const { return bytes_; }

  // Windows: a trailing block before the end block (none by default).
  OldWriter& Block(uint16_t tag, const Bytes& body) {
    for (int i = 0; i < 2; ++i) blocks_.push_back(static_cast<uint8_t>(tag >> (8 * i)));
    const uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) blocks_.push_back(static_cast<uint8_t>(n >> (8 * i)));
    blocks_.insert(blocks_.end(), body.begin(), body.end());
    return *this;
  }
  // The font table's body: {old number, 32-byte face} for each font.
  static Bytes FontTable(const std::vector<std::pair<uint16_t, std::string>>& fonts) {
    Bytes b;
    for (const auto& [number, face] : fonts) {
      b.push_back(static_cast<uint8_t>(number));
      b.push_back(static_cast<uint8_t>(number >> 8));
      Bytes name(32, 0);
      std::memcpy(name.data(), face.data(), face.size() < 31 ? face.size() : 31);
      b.insert(b.end(), name.begin(), name.end());
    }
    return b;
  }

 private:
  void Put(Bytes& b, size_t at, int width, uint64_t v) {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (big_ ? width - 1 - i : i);
      b[at + i] = static_cast<uint8_t>(v >> shift);
    }
  }
  static uint64_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
  }

  void WindowsHeader(const OldHeader& h, uint32_t count) {
    Bytes b(322, 0);
    Put(b, 0, 4, count);
    Put(b, 4, 2, h.version);
    Put(b, 8, 2, h.headerSize);
    Put(b, 10, 2, static_cast<uint16_t>(h.left));
    Put(b, 12, 2, static_cast<uint16_t>(h.top));
    Put(b, 14, 2, static_cast<uint16_t>(h.width));
    Put(b, 16, 2, static_cast<uint16_t>(h.height));
    Put(b, 312, 2, h.precisions[0]);
    Put(b, 314, 2, h.precisions[1]);
    Put(b, 316, 2, h.precisions[2]);
    b[318] = static_cast<uint8_t>(h.angleUnit);
    b[319] = static_cast<uint8_t>(h.distanceUnit);
    b[320] = static_cast<uint8_t>(h.snap);
    bytes_ = {'T', 'R', 'V', 'k'};
    Raw(b);
  }

  void BigHeader(const OldHeader& h, uint32_t count) {
    Value(4, count);
    Bytes b(356, 0);
    Put(b, 0, 2, h.version);
    for (int i = 0; i < 4; ++i) Put(b, 2 + 2 * i, 2, static_cast<uint16_t>(h.rect[i]));
    b[19] = static_cast<uint8_t>(h.narrowBar);
    Put(b, 20, 2, static_cast<uint16_t>(h.position[0]));
    Put(b, 22, 2, static_cast<uint16_t>(h.position[1]));
    b[321] = static_cast<uint8_t>(h.snap);
    for (int i = 0; i < 3; ++i) Put(b, 328 + 2 * i, 2, h.precisions[i]);
    b[334] = static_cast<uint8_t>(h.angleUnit);
    b[335] = static_cast<uint8_t>(h.distanceUnit);
    Raw(b);
  }

  void WindowsRecord(const OldObject& o) {
    Bytes b(116, 0);
    Put(b, 0, 2, o.typeCode);
    Put(b, 2, 4, o.totalSize);
    for (int i = 0; i < 4; ++i) Put(b, 8 + 2 * i, 2, static_cast<uint16_t>(o.bounds[i]));
    Put(b, 16, 2, o.parents.size());
    Put(b, 18, 4, Bits(o.valueA));
    Put(b, 22, 2, o.fontStyle);
    Put(b, 24, 2, o.fontNumber);
    Put(b, 26, 2, o.fontSize);
    b[28] = static_cast<uint8_t>(o.kindCode);
    b[29] = static_cast<uint8_t>(o.colour);
    b[30] = static_cast<uint8_t>(o.constructionCode);
    b[31] = static_cast<uint8_t>(o.labelShown);
    b[32] = static_cast<uint8_t>(o.traced);
    b[33] = static_cast<uint8_t>(o.hidden);
    b[34] = static_cast<uint8_t>(o.weight);
    Put(b, 36, 4, Bits(o.valueB));
    std::memcpy(b.data() + 41, o.label.data(), o.label.size() < 32 ? o.label.size() : 32);
    Raw(b);
  }

  // The bounds as {top, left, bottom, right}, the texts length-prefixed.
  void BigRecord(const OldObject& o) {
    Bytes b(136, 0);
    const int16_t* r = o.bounds;
    const int16_t order[4] = {r[1], r[0], r[3], r[2]};
    for (int i = 0; i < 4; ++i) Put(b, 2 * i, 2, static_cast<uint16_t>(order[i]));
    Put(b, 8, 2, o.parents.size());
    Put(b, 10, 4, Bits(o.valueA));
    Put(b, 14, 2, o.typeCode);
    b[16] = static_cast<uint8_t>(o.fontStyle);
    Put(b, 18, 2, o.fontNumber);
    Put(b, 20, 2, o.fontSize);
    b[39] = static_cast<uint8_t>(o.colour);
    b[40] = static_cast<uint8_t>(o.constructionCode);
    b[43] = static_cast<uint8_t>(o.kindCode);
    b[46] = static_cast<uint8_t>(o.labelShown);
    b[47] = static_cast<uint8_t>(o.traced);
    b[48] = static_cast<uint8_t>(o.hidden);
    b[49] = static_cast<uint8_t>(o.weight);
    Put(b, 52, 4, Bits(o.valueB));
    const size_t n = o.label.size() < 32 ? o.label.size() : 32;
    b[58] = static_cast<uint8_t>(n);
    std::memcpy(b.data() + 59, o.label.data(), n);
    Raw(b);
  }

  bool big_;
  Bytes bytes_;
  Bytes blocks_;
};

// Kind data of the kinds the import reads.
inline std::vector<Field> PointData(float x, float y, int16_t labelX = 0, int16_t labelY = 0) {
  return {F32(x), F32(y), Pair(labelX, labelY)};
}
// form: 0 line, 1 ray, 2 segment.
inline std::vector<Field> StraightData(int form, double anchor = 0.5) {
  return {F64(0), F64(0), F64(anchor), Pair(3, 4), U8(0), U8(form)};
}
inline std::vector<Field> CircleData(float labelX, float labelY) {
  return {F32(0), F32(0), F32(0), F32(labelX), F32(labelY)};
}
// Interiors of version 11 and 12, with their vertices.
inline std::vector<Field> InteriorData(int vertices, float a, float b) {
  std::vector<Field> f = {U16(vertices), F32(a), F32(b)};
  for (int i = 0; i < vertices; ++i) {
    f.push_back(F32(0));
    f.push_back(F32(0));
  }
  return f;
}

// A table of one column of one row on its parent value: the block's
// length, its 17-byte header with the counts and the second block's
// length, then the second block: the column's entry and the value.
inline OldObject Table(float value, const std::vector<uint16_t>& parents) {
  OldObject o;
  o.typeCode = 3;
  o.kindCode = 4;
  o.constructionCode = 27;
  o.bounds[0] = 300;
  o.bounds[1] = 20;
  o.labelShown = 1;
  o.data = {{4, 17}, {4, 0},  U16(1), U16(1), U8(0), U8(0), U8(0),      U8(0),
            U8(0),   {4, 10}, U16(1), U8(0),  U8(0), U8(0), F32(value), U8(0)};
  o.parents = parents;
  return o;
}

// One target of an old animate button.
struct AnimateEntry {
  uint32_t target, path;
  int speed, direction;
};

// An action button: its stated length (`slack` more than it holds), the
// 10-byte header with its code and word, the animate entries and `extra`
// bytes after them.
inline OldObject Button(int code, uint32_t word, const std::vector<uint16_t>& parents,
                        const std::vector<AnimateEntry>& entries = {}, uint32_t extra = 0,
                        int32_t slack = 0) {
  OldObject o;
  o.typeCode = 18;  // a button
  o.kindCode = 7;
  o.constructionCode = 28;
  o.bounds[0] = 40;
  o.bounds[1] = 50;
  o.labelShown = 1;
  o.label = "Go";
  const uint32_t length = 10 + 16 * static_cast<uint32_t>(entries.size()) + extra;
  o.data = {{4, length + slack}, U8(code), U8(0), U16(word)};
  for (int i = 0; i < 6; ++i) o.data.push_back(U8(0));
  for (const AnimateEntry& e : entries) {
    o.data.push_back({4, e.target});
    o.data.push_back({4, e.path});
    for (int i = 0; i < 3; ++i) o.data.push_back(U16(0));
    o.data.push_back(U8(e.speed));
    o.data.push_back(U8(e.direction));
  }
  for (uint32_t i = 0; i < extra; ++i) o.data.push_back(U8(0xEE));
  o.parents = parents;
  return o;
}

// An arc's stored geometry (nine floats, four more on the other platform),
// a word and a byte (two there).
inline std::vector<Field> ArcData(bool big) {
  std::vector<Field> f;
  for (int i = 0; i < (big ? 13 : 9); ++i) f.push_back(F32(static_cast<float>(i)));
  f.push_back({4, 0});
  f.push_back(U8(1));
  if (big) f.push_back(U8(0));
  return f;
}

// A text box's data: on Windows {0, 0, length} and the text; on the other
// platform the size of what follows it, five words whose fourth is a count
// n (1 here), n + 1 words whose last is the length, the text and `rest`
// bytes more; `slack` is added to the stored size.
inline void SetTextBox(OldObject* o, bool big, const std::string& text, uint32_t rest = 0,
                       int32_t slack = 0) {
  const uint32_t n = static_cast<uint32_t>(text.size());
  o->kindCode = 0;
  o->typeCode = 13;  // a text
  if (big) {
    o->data = {
        {4, 10 + 4 + n + rest + slack}, U16(0), U16(0), U16(0), U16(1), U16(0), U16(0), U16(n)};
  } else {
    o->data = {U16(0), U16(0), U16(n)};
  }
  o->raw.assign(text.begin(), text.end());
  o->raw.resize(o->raw.size() + (big ? rest : 0), 0);
}

// A measurement's data: the 7-byte block with its sub-code and not-a-label
// flag (a pad byte more on the other platform), then three length-prefixed
// texts, of fixed room on the other platform.
inline std::vector<Field> MeasureData(bool big, int subCode, const std::string& text,
                                      const std::string& third = "", int notLabel = 0) {
  std::vector<Field> f = {U8(0), U8(0), U8(0), U8(0), U8(subCode), U8(0), U8(notLabel)};
  if (big) f.push_back(U8(0));
  const std::string texts[3] = {"", text, third};
  const size_t rooms[3] = {255, 251, 251};
  for (int i = 0; i < 3; ++i) {
    f.push_back(U8(static_cast<uint32_t>(texts[i].size())));
    for (char c : texts[i]) f.push_back(U8(static_cast<uint8_t>(c)));
    if (big) {
      for (size_t j = texts[i].size(); j < rooms[i]; ++j) f.push_back(U8(0));
    }
  }
  return f;
}

// A calculation: sub-code 12, its text, then the expression's 5-byte head
// (a pad byte more on the other platform), the code count and the codes.
inline OldObject Calculation(bool big, const std::vector<uint16_t>& codes,
                             const std::vector<uint16_t>& parents, const std::string& text = "") {
  OldObject o;
  o.typeCode = 14;  // a measurement
  o.kindCode = 6;
  o.constructionCode = parents.empty() ? 0 : 3;
  o.data = MeasureData(big, 12, text);
  for (int i = 0; i < (big ? 6 : 5); ++i) o.data.push_back(U8(0));
  o.data.push_back(U16(static_cast<uint32_t>(codes.size())));
  for (uint16_t c : codes) o.data.push_back(U16(c));
  o.parents = parents;
  return o;
}

// A measurement of the sub-code's measure on the parents.
inline OldObject Measurement(bool big, int subCode, const std::vector<uint16_t>& parents,
                             const std::string& text = "", const std::string& third = "") {
  OldObject o;
  o.typeCode = 14;
  o.kindCode = 6;
  o.constructionCode = 3;
  o.bounds[0] = 30;
  o.bounds[1] = 40;
  o.data = MeasureData(big, subCode, text, third);
  o.parents = parents;
  return o;
}

inline OldObject FreePoint(float x, float y, const std::string& label = "", int colour = 12) {
  OldObject o;
  o.typeCode = 3;
  o.kindCode = 1;
  o.colour = colour;
  o.label = label;
  o.labelShown = label.empty() ? 0 : 1;
  o.data = PointData(x, y, 5, -7);
  return o;
}

// The construction codes of the old program used here.
enum : int {
  kOldMidpoint = 1,
  kOldStraightOfTwoPoints = 2,
  kOldCircleByCentreAndPoint = 8,
  kOldPolygon = 18,
  kOldPointOnObject = 9,
};

// A circle by its centre and a point through it, the two given by number,
// its label at (labelX, 0).
inline OldObject OldCircle(float labelX, uint16_t centre, uint16_t through) {
  OldObject o;
  o.typeCode = 0;
  o.kindCode = 3;
  o.constructionCode = kOldCircleByCentreAndPoint;
  o.data = CircleData(labelX, 0);
  o.parents = {centre, through};
  return o;
}

// A point on the path given by number, stored at (x, y).
inline OldObject OldPointOn(float x, float y, uint16_t path) {
  OldObject o;
  o.constructionCode = kOldPointOnObject;
  o.data = PointData(x, y);
  o.parents = {path};
  return o;
}

inline OldObject Straight(int form, uint16_t a, uint16_t b) {
  OldObject o;
  o.typeCode = 8;
  o.kindCode = 2;
  o.constructionCode = kOldStraightOfTwoPoints;
  o.data = StraightData(form);
  o.parents = {a, b};
  return o;
}

}  // namespace legacy_test
