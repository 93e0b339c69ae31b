// Draws the two window icons and writes them as 128x128 32-bit ICO files.
// Usage: draw_icons <toolbox.ico> <dummy.ico>
// Shapes are signed distance functions (negative inside, in pixels); each pixel
// takes 4x4 samples, so edges come out anti-aliased with real alpha.
#undef NDEBUG  // the byte-layout checks below must run in the -O2 build too
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 128;
constexpr int kSamples = 4;  // per axis

struct Vec {
  float x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float length(Vec a) { return std::sqrt(dot(a, a)); }
Vec normalize(Vec a) { return a * (1.0f / length(a)); }

struct Colour {
  float r, g, b;
};
Colour hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}
Colour mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

using Shape = std::function<float(Vec)>;
using Paint = std::function<Colour(Vec)>;

Shape circle(Vec c, float r) {
  return [=](Vec p) { return length(p - c) - r; };
}

Shape roundRect(float x0, float y0, float x1, float y1, float r) {
  const Vec c{(x0 + x1) / 2, (y0 + y1) / 2};
  const Vec half{(x1 - x0) / 2 - r, (y1 - y0) / 2 - r};
  return [=](Vec p) {
    const float qx = std::fabs(p.x - c.x) - half.x, qy = std::fabs(p.y - c.y) - half.y;
    return length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

// A stroke from a to b with round ends.
Shape capsule(Vec a, Vec b, float r) {
  return [=](Vec p) {
    const Vec ab = b - a;
    const float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
    return length(p - (a + ab * t)) - r;
  };
}

// A rectangle lying along a to b with square ends, for cut-outs that are not axis aligned.
Shape bar(Vec a, Vec b, float halfWidth) {
  const Vec u = normalize(b - a), n{-u.y, u.x}, c = (a + b) * 0.5f;
  const float halfLength = length(b - a) / 2;
  return [=](Vec p) {
    const Vec d = p - c;
    const float qx = std::fabs(dot(d, u)) - halfLength, qy = std::fabs(dot(d, n)) - halfWidth;
    return length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f);
  };
}

Shape unite(Shape a, Shape b) {
  return [=](Vec p) { return std::min(a(p), b(p)); };
}
Shape cut(Shape a, Shape b) {
  return [=](Vec p) { return std::max(a(p), -b(p)); };
}
Shape grow(Shape s, float w) {
  return [=](Vec p) { return s(p) - w; };
}

// One light for every part: from the top left, slightly more from above.
const Vec kLight = normalize({-0.6f, -1.0f});

// Base colour with a rim that brightens where the outline faces the light and
// darkens on the far side, plus a gentle top-to-bottom falloff over the whole icon.
Paint lit(Shape s, Colour base, float rim = 5.0f, float strength = 1.0f) {
  return [=](Vec p) {
    const float d = s(p), e = 0.35f;
    const Vec g{s({p.x + e, p.y}) - s({p.x - e, p.y}), s({p.x, p.y + e}) - s({p.x, p.y - e})};
    const float gl = length(g);
    const float facing = gl > 1e-6f ? dot(g * (1.0f / gl), kLight) : 0.0f;
    const float edge = std::clamp(1.0f + d / rim, 0.0f, 1.0f);
    Colour c = mix(base, hex(0xffffff), 0.10f * (1.0f - p.y / kSize));
    c = mix(c, hex(0x000000), 0.14f * (p.y / kSize));
    if (facing > 0)
      return mix(c, hex(0xffffff), std::min(0.55f, 0.5f * facing * edge * strength));
    return mix(c, hex(0x000000), std::min(0.45f, -0.35f * facing * edge * strength));
  };
}

Paint flat(Colour c) {
  return [=](Vec) { return c; };
}

class Canvas {
 public:
  Canvas() : px_(kSize * kSize * 4, 0.0f) {}

  // Composites paint over what is there, weighted by how much of each pixel the shape covers.
  void fill(const Shape& s, const Paint& paint) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        int hits = 0;
        Colour sum{0, 0, 0};
        for (int j = 0; j < kSamples; ++j)
          for (int i = 0; i < kSamples; ++i) {
            const Vec p{x + (i + 0.5f) / kSamples, y + (j + 0.5f) / kSamples};
            if (s(p) < 0) {
              const Colour c = paint(p);
              sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
              ++hits;
            }
          }
        if (hits == 0) continue;
        const float a = float(hits) / (kSamples * kSamples);
        float* q = &px_[(y * kSize + x) * 4];  // premultiplied, so "over" is a plain blend
        q[0] = sum.r / hits * a + q[0] * (1 - a);
        q[1] = sum.g / hits * a + q[1] * (1 - a);
        q[2] = sum.b / hits * a + q[2] * (1 - a);
        q[3] = a + q[3] * (1 - a);
      }
  }

  // A border of width w, then the shape's own paint inside it.
  void outlined(const Shape& s, const Paint& border, const Paint& inside, float w = 2.5f) {
    fill(s, border);
    fill(grow(s, -w), inside);
  }
  void outlined(const Shape& s, Colour border, const Paint& inside, float w = 2.5f) {
    outlined(s, flat(border), inside, w);
  }

  // Straight (not premultiplied) 8-bit BGRA, top row first.
  std::vector<std::uint8_t> bgra() const {
    std::vector<std::uint8_t> out(kSize * kSize * 4, 0);
    for (int i = 0; i < kSize * kSize; ++i) {
      const float* q = &px_[i * 4];
      const int a = int(std::lround(std::clamp(q[3], 0.0f, 1.0f) * 255));
      if (a == 0) continue;  // fully transparent pixels stay black
      auto channel = [&](float v) { return std::uint8_t(std::lround(std::clamp(v / q[3], 0.0f, 1.0f) * 255)); };
      out[i * 4 + 0] = channel(q[2]);
      out[i * 4 + 1] = channel(q[1]);
      out[i * 4 + 2] = channel(q[0]);
      out[i * 4 + 3] = std::uint8_t(a);
    }
    return out;
  }

 private:
  std::vector<float> px_;
};

void put16(std::vector<std::uint8_t>& f, unsigned v) {
  f.push_back(v & 255);
  f.push_back((v >> 8) & 255);
}
void put32(std::vector<std::uint8_t>& f, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f.push_back((v >> (8 * i)) & 255);
}

// One 128x128 32-bit image: header, bottom-up BGRA rows, then the AND mask that
// older systems use instead of alpha (set bit = transparent).
bool writeIco(const char* path, const Canvas& canvas, std::uint32_t pelsPerMeter) {
  const std::vector<std::uint8_t> pixels = canvas.bgra();
  std::vector<std::uint8_t> f;
  put16(f, 0);  // reserved
  put16(f, 1);  // icon
  put16(f, 1);  // one image
  f.push_back(kSize);
  f.push_back(kSize);
  f.push_back(0);  // no palette
  f.push_back(0);
  put16(f, 1);   // planes
  put16(f, 32);  // bits per pixel
  put32(f, 40 + kSize * kSize * 4 + kSize * kSize / 8);
  put32(f, 22);
  assert(f.size() == 22);

  put32(f, 40);
  put32(f, kSize);
  put32(f, kSize * 2);  // colour rows plus mask rows
  put16(f, 1);
  put16(f, 32);
  put32(f, 0);  // BI_RGB
  put32(f, kSize * kSize * 4);
  put32(f, pelsPerMeter);
  put32(f, pelsPerMeter);
  put32(f, 0);
  put32(f, 0);
  assert(f.size() == 22 + 40);

  for (int y = kSize - 1; y >= 0; --y)
    f.insert(f.end(), pixels.begin() + y * kSize * 4, pixels.begin() + (y + 1) * kSize * 4);
  assert(f.size() == 22 + 40 + 65536);

  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 8) {
      std::uint8_t bits = 0;
      for (int b = 0; b < 8; ++b)
        if (pixels[(y * kSize + x + b) * 4 + 3] == 0) bits |= 0x80 >> b;
      f.push_back(bits);
    }
  assert(f.size() == 67646);

  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  const bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
  return std::fclose(out) == 0 && ok;
}

// A red toolbox: black carrying handle, lid band over the body, two metal clasps.
Canvas drawToolbox() {
  Canvas c;
  const Colour red = hex(0xd42a2a), redEdge = hex(0x5a0c0e);
  // Black parts get a grey rim, lit like the rest, so they still show on a dark taskbar.
  const Colour black = hex(0x1e1e1e), blackRim = hex(0x6c6c6c);
  const Colour steel = hex(0xc9cdd3), steelEdge = hex(0x3c4048);

  // The handle's legs run down behind the lid, so only the arch shows.
  const Shape handle = cut(roundRect(32, 8, 96, 56, 15), roundRect(45, 21, 83, 70, 6));
  c.outlined(handle, lit(handle, blackRim, 3, 1.6f), lit(handle, black, 3, 0.8f), 2);

  const Shape body = roundRect(12, 58, 116, 120, 10);
  c.outlined(body, redEdge, lit(body, red));
  // A darker groove near the bottom edge, so the front does not read as a flat slab.
  c.fill(roundRect(17, 104, 111, 107, 1.5f), flat(hex(0x8f1518)));

  const Shape lid = roundRect(8, 40, 120, 72, 9);
  c.outlined(lid, redEdge, lit(lid, mix(red, hex(0xffffff), 0.06f)), 3);

  for (float x : {25.0f, 83.0f}) {
    const Shape clasp = roundRect(x, 60, x + 20, 84, 4.5f);
    c.outlined(clasp, steelEdge, lit(clasp, steel, 5, 1.2f), 2);
    c.fill(roundRect(x + 7, 73, x + 13, 79, 1.5f), flat(hex(0x4a4f57)));  // the latch slot
  }
  return c;
}

// A yellow crash-test dummy facing us, a black spanner raised in its left hand.
Canvas drawDummy() {
  Canvas c;
  const Colour yellow = hex(0xf6c417), yellowEdge = hex(0x3d2a00);
  const Colour black = hex(0x1e1e1e), blackRim = hex(0x6c6c6c);

  auto part = [&](const Shape& s) { c.outlined(s, yellowEdge, lit(s, yellow, 4.5f)); };

  // Back to front: hanging arm, legs, body, head, then the raised arm and its spanner.
  part(capsule({28, 56}, {18, 76}, 8.5f));
  part(capsule({18, 76}, {16, 95}, 8));
  part(circle({16, 101}, 8));

  part(capsule({38, 88}, {34, 114}, 10));
  part(capsule({58, 88}, {62, 114}, 10));
  part(roundRect(15, 109, 46, 121, 6));
  part(roundRect(50, 109, 81, 121, 6));

  part(capsule({47, 38}, {47, 50}, 7));
  part(roundRect(24, 44, 72, 94, 13));
  part(circle({47, 25}, 18));

  // The quartered target marker on the chest.
  const Vec mark{48, 67};
  c.fill(circle(mark, 12), flat(yellowEdge));
  c.fill(circle(mark, 9.5f), [=](Vec p) {
    return ((p.x < mark.x) == (p.y < mark.y)) ? hex(0x1a1a1a) : yellow;
  });

  // The spanner runs diagonally up to the right, open jaw at the top.
  const Vec tail{80, 66}, jaw{103, 24};
  const Vec along = normalize(jaw - tail);
  const Shape spanner = cut(unite(capsule(tail, jaw, 7), circle(jaw, 15.5f)),
                            unite(bar(jaw, jaw + along * 24, 6.5f), circle(jaw, 6.5f)));
  c.outlined(spanner, lit(spanner, blackRim, 3, 1.6f), lit(spanner, black, 3, 0.8f), 2);

  part(capsule({66, 54}, {82, 62}, 8.5f));
  part(capsule({82, 62}, {88, 49}, 8));
  part(circle(tail + along * 19, 9));  // the fist wraps over the shaft
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <toolbox.ico> <dummy.ico>\n", argv[0]);
    return 2;
  }
  // Pixels-per-metre: the toolbox never carried a resolution, the dummy was saved at 72 dpi.
  if (!writeIco(argv[1], drawToolbox(), 0) || !writeIco(argv[2], drawDummy(), 2835)) {
    std::perror("draw_icons");
    return 1;
  }
  return 0;
}
