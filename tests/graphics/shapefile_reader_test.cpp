/*
 * Builds shapefiles byte by byte, feeds them to LuShapeFileReader through an in-memory SDL stream
 * and checks the sub-shapes that come out. PolygonContent makes the content of one record,
 * ShapeFile puts the header and the numbered records around such contents, and Read runs the
 * reader over the result. One test takes its input from shapelib's command-line tools instead, so
 * the reader also meets a file these helpers did not make. Damaged files are judged by how many
 * shapes survive.
 */
#include "graphics/shapefile_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The format mixes byte orders: the file code, the lengths and the record headers are big-endian,
// the remaining fields little-endian, so each field needs the right writer.
void Be32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Le32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void LeDouble(Bytes& b, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

struct Polygon {
  std::vector<uint32_t> parts;
  std::vector<std::pair<double, double>> points;
};

Bytes PolygonContent(const Polygon& p) {
  Bytes c;
  Le32(c, 5);
  for (int i = 0; i < 4; ++i) LeDouble(c, 0);
  Le32(c, static_cast<uint32_t>(p.parts.size()));
  Le32(c, static_cast<uint32_t>(p.points.size()));
  for (uint32_t i : p.parts) Le32(c, i);
  for (auto& pt : p.points) {
    LeDouble(c, pt.first);
    LeDouble(c, pt.second);
  }
  return c;
}

// A main file of the given record contents, numbered from 1; the header's
// length says `declaredWords` when not 0.
Bytes ShapeFile(const std::vector<Bytes>& contents, uint32_t declaredWords = 0) {
  Bytes records;
  uint32_t number = 1;
  for (const Bytes& c : contents) {
    Be32(records, number++);
    // Record lengths count 16-bit words and leave out the 8-byte record header: kSquare's content
    // is 128 bytes, so 64 is written.
    Be32(records, static_cast<uint32_t>(c.size() / 2));
    records.insert(records.end(), c.begin(), c.end());
  }
  Bytes f;
  Be32(f, 9994);
  for (int i = 0; i < 5; ++i) Be32(f, 0);
  // The file length is in 16-bit words too, but includes the 100-byte header: one kSquare record
  // gives (100 + 8 + 128) / 2 = 118.
  Be32(f, declaredWords ? declaredWords : static_cast<uint32_t>((100 + records.size()) / 2));
  Le32(f, 1000);
  Le32(f, 5);
  for (int i = 0; i < 8; ++i) LeDouble(f, 0);
  f.insert(f.end(), records.begin(), records.end());
  return f;
}

Luvector<FlashSubShape> Read(const Bytes& file) {
  Luvector<FlashSubShape> shapes;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  // The constructor does all the reading, so the stream can be closed straight afterwards. The
  // stream reads from the caller's bytes without copying them.
  LuShapeFileReader reader(rw, shapes);
  SDL_RWclose(rw);
  return shapes;
}

// A ring repeats its first point at the end, so these five points make four edges.
const Polygon kSquare{{0}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}};

}  // namespace

TEST(ShapeFileReader, ReadsPolygonsWithHolesMadeByShapelib) {
  TempFolder folder;
  const std::string base = folder.File("world");
  const std::string commands = "shpcreate '" + base + "' polygon && shpadd '" + base +
                               "' 0 0 90 0 90 45 0 45 0 0 && shpadd '" + base +
                               "' 0 0 20 0 20 20 0 20 0 0 + 5 5 5 15 15 15 15 5 5 5 >/dev/null";
  ASSERT_EQ(std::system(commands.c_str()), 0) << "shapelib's tools are installed";
  std::string bytes = TempFolder::Read(base + ".shp");
  Luvector<FlashSubShape> shapes = Read(Bytes(bytes.begin(), bytes.end()));
  ASSERT_EQ(shapes.size, 2u);
  const FlashSubShape& first = shapes[0];
  ASSERT_EQ(first.edges.size, 4u);
  EXPECT_EQ(first.edges[0].x2, 10240) << "90 degrees span 512 pixels of 20 twips";
  // 45 degrees at the same scale are 256 pixels, or 5120 twips; the sign is negative because y
  // grows downwards.
  EXPECT_EQ(first.edges[1].y2, -5120) << "north up";
  for (const FlashEdge& e : first.edges) EXPECT_EQ(e.lineStyle, 1);
  ASSERT_EQ(first.fillStyles.size, 1u);
  // The colour comes from the record number: red is its low byte and green is 255 minus that, so
  // record 1 gives 1 and 254.
  EXPECT_EQ(first.fillStyles[0].color.r, 1);
  EXPECT_EQ(first.fillStyles[0].color.g, 254);
  ASSERT_EQ(first.lineStyles.size, 1u);
  EXPECT_EQ(first.lineStyles[0].width, 1);
  // Two rings of five points give 4 + 4 edges; a line drawn from one ring to the other would make
  // it 9.
  EXPECT_EQ(shapes[1].edges.size, 8u) << "the outer ring and the hole, not joined";
  EXPECT_EQ(shapes[1].fillStyles[0].color.r, 2);
}

TEST(ShapeFileReader, RecordNumbersColourAndEndTheReading) {
  std::vector<Bytes> contents(301, PolygonContent(kSquare));
  Luvector<FlashSubShape> shapes = Read(ShapeFile(contents));
  ASSERT_EQ(shapes.size, 300u) << "record 301 is read and dropped";
  EXPECT_EQ(shapes[255].fillStyles[0].color.r, 0) << "record 256";
  EXPECT_EQ(shapes[255].fillStyles[0].color.g, 255);

  Bytes nullShape;
  Le32(nullShape, 0);
  // A null record still yields a shape, only without edges.
  shapes = Read(ShapeFile({nullShape}));
  ASSERT_EQ(shapes.size, 1u);
  EXPECT_EQ(shapes[0].edges.size, 0u);
}

TEST(ShapeFileReader, BrokenFilesEndTheReadingWithWhatWasRead) {
  const Bytes good = PolygonContent(kSquare);
  Polygon tooManyPoints = kSquare;
  Bytes lying = PolygonContent(tooManyPoints);
  lying[44] = 0xFF;  // point count far beyond the record
  lying[45] = 0xFF;
  // A part runs from its own index to the next one, so 0, 4, 2 would end the middle part before it
  // starts.
  Polygon descending{{0, 4, 2}, kSquare.points};
  Polygon pastTheEnd{{0, 9}, kSquare.points};
  Bytes manyParts = PolygonContent(kSquare);
  manyParts[40] = manyParts[41] = manyParts[42] = 0x7F;

  struct Case {
    const char* what;
    Bytes file;
    unsigned shapes;
  };
  Bytes badCode = ShapeFile({good});
  // 9994 is 0x270A in big-endian order, so changing byte 3 alters its low byte and gives 9985.
  badCode[3] = 1;
  Bytes headerOnly = ShapeFile({});
  Bytes truncated = ShapeFile({good, good});
  // A record takes 8 + 128 bytes, so losing 30 cuts into the second one's points and leaves the
  // first whole.
  truncated.resize(truncated.size() - 30);
  // The last column counts the shapes read before the damage. A broken record adds none, and a
  // good one behind it is not reached.
  const Case cases[] = {
      {"bad file code", badCode, 0},
      {"header only", headerOnly, 0},
      {"second record cut short", truncated, 1},
      {"declared length beyond the stream", ShapeFile({good}, 100000), 1},
      {"point count beyond the record", ShapeFile({good, lying, good}), 1},
      {"part indices descending", ShapeFile({PolygonContent(descending)}), 0},
      {"part index past the points", ShapeFile({PolygonContent(pastTheEnd)}), 0},
      {"huge part count", ShapeFile({manyParts}), 0},
      {"empty stream", Bytes(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.file).size, c.shapes) << c.what;
  Luvector<FlashSubShape> none;
  LuShapeFileReader nothing(nullptr, none);
  EXPECT_EQ(none.size, 0u);
}
