/*
 * Checks a canvas that turns drawing calls into PDF operators, at three levels: the text Content()
 * holds while the canvas is open, the objects and decoded streams of the finished file, and the
 * pixels pdftoppm makes of it. The fixture gives each test its own file and removes it afterwards;
 * tests that read the file first let the canvas go out of scope. Objects are looked up by number,
 * so the expectations depend on the fixed order in which the canvas numbers them. Checks by
 * outside programs come last in a test, since a missing program ends it as skipped.
 */
#include "graphics/pdf_canvas.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/pdf_encoders.h"
#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "graphics/vector_shape.h"

namespace {

// At 72 dpi this page renders to 200 by 150 pixels, so drawing coordinates double as pixel
// coordinates in the render test. The height 150 is also the offset in the page flip that the
// expected content starts with.
const LuRect kPage(0, 0, 200, 150);

// A font that only carries a name and a height, as the PDF canvas reads.
class NamedFont : public LuFont {
 public:
  NamedFont(const char* fontName, int h) {
    name = fontName;
    height = h;
  }
  // Each character counts as 10 wide. "a long text" in the ellipsis test thus measures 110 against
  // a limit of 5, and must still be written whole.
  short TextWidth(const char* text, unsigned int, unsigned int length) override {
    return static_cast<short>(std::min<size_t>(strlen(text), length) * 10);
  }
};

// The process id keeps test processes that run side by side from overwriting each other's files.
std::string TempPath(const std::string& stem) {
  return ::testing::TempDir() + "lupdf_" + stem + "_" + std::to_string(getpid()) + ".pdf";
}

// Binary mode matters: the xref checks compare byte offsets with positions in this string. A file
// that can't be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shell's "command -v" exits with 0 when it finds the program; what it prints is thrown away.
bool HaveTool(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs a shell command; its output (stdout and stderr) in output.
int RunTool(const std::string& command, std::string& output) {
  // The log's name depends on the process alone, so two commands must not run at once within one
  // process.
  std::string log = ::testing::TempDir() + "lupdf_tool_" + std::to_string(getpid()) + ".txt";
  // The log redirection has to stand before 2>&1, or stderr would still go to the terminal. The
  // value returned is the raw status from std::system, which callers compare with 0 and nothing
  // else.
  int rc = std::system((command + " >" + log + " 2>&1").c_str());
  output = ReadFile(log);
  std::remove(log.c_str());
  return rc;
}

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body, after
// the checks that can do without the tool.
#define REQUIRE_TOOL(name)                                                           \
  if (!HaveTool(name))                                                               \
  GTEST_SKIP() << name << " is not installed (apt-get install qpdf poppler-utils); " \
               << "the check by a real PDF tool is skipped"

// The decoded data of the stream of object `number`: ASCII85, then zlib.
std::string StreamOf(const std::string& pdf, int number) {
  // The leading newline stops a search for "1 0 obj " from matching inside "21 0 obj ". Failures
  // below come back as text in angle brackets, so a failed comparison in the caller shows the
  // reason.
  std::string head = "\n" + std::to_string(number) + " 0 obj ";
  size_t at = pdf.find(head);
  if (at == std::string::npos) return "<no object>";
  size_t start = pdf.find(">> stream\n", at);
  size_t end = pdf.find("endstream", start);
  if (start == std::string::npos || end == std::string::npos) return "<no stream>";
  // Skips the 10 characters of ">> stream\n".
  start += 10;
  std::string text = pdf.substr(start, end - start);

  // The RWops reads straight from text's memory without copying it, so text must stay alive and
  // unchanged until the stream is closed.
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  std::string compressed;
  {
    // The inner block destroys the decoder before the stream it reads from is closed.
    FilterASCII85Decode decoder(rw, false);
    char buffer[4096];
    unsigned int n;
    while ((n = decoder.Read(buffer, sizeof buffer)) > 0) compressed.append(buffer, n);
  }
  SDL_RWclose(rw);

  std::string out;
  // Zeroing the struct leaves the allocator pointers null, which makes zlib use its own allocation
  // functions.
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(&compressed[0]);
  z.avail_in = static_cast<uInt>(compressed.size());
  char buffer[4096];
  int rc;
  // inflate returns Z_OK as long as it makes progress, so output larger than the buffer is
  // collected piece by piece. Empty or truncated input ends the loop with Z_BUF_ERROR instead of
  // Z_STREAM_END and is reported as bad data.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return "<bad flate data>";
  return out;
}

// The text of object `number` up to "endobj".
std::string ObjectText(const std::string& pdf, int number) {
  // The result starts at the object number and keeps the space before "endobj", so a length object
  // reads like "22 0 obj 57 ". An unknown number gives an empty string.
  std::string head = std::to_string(number) + " 0 obj ";
  size_t at = pdf.find("\n" + head);
  if (at == std::string::npos) return "";
  size_t end = pdf.find("endobj", at);
  return pdf.substr(at + 1, end - at - 1);
}

// The xref table's offsets, each checked to point at its "N 0 obj".
void ExpectConsistentXref(const std::string& pdf, int expectedObjects) {
  // The ASSERT macros here leave this helper but not the test that called it, which carries on
  // with the failure recorded.
  size_t startxref = pdf.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  // The offset follows the 10 characters of "startxref\n"; atol stops at the line break after it.
  long xref = std::atol(pdf.c_str() + startxref + 10);
  ASSERT_EQ(pdf.compare(xref, 7, "xref\n0 "), 0);
  // The count sits after the 7 characters "xref\n0 ". It includes the free entry 0, hence one more
  // than the number of objects.
  int count = std::atoi(pdf.c_str() + xref + 7);
  EXPECT_EQ(count, expectedObjects + 1);
  // Searching from xref + 5 starts at the "0 23" line, so line becomes the position of the first
  // entry.
  size_t line = pdf.find('\n', xref + 5) + 1;
  EXPECT_EQ(pdf.substr(line, 20), "0000000000 65535 f \n");
  for (int n = 1; n < count; ++n) {
    // Entries are exactly 20 bytes long, line end included, so entry n begins 20 * n bytes after
    // entry 0. A shorter line end would shift all later entries.
    std::string entry = pdf.substr(line + 20 * n, 20);
    long offset = std::atol(entry.c_str());
    std::string head = std::to_string(n) + " 0 obj ";
    EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << n;
  }
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "\n%%EOF\n");
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, top row first
};

// Renders page 1 at 72 dpi (one pixel a point) with pdftoppm.
bool Render(const std::string& pdf, Image& image, std::string& error) {
  // On success error holds whatever pdftoppm printed, so the caller can still look for complaints
  // in it. With -singlefile the tool adds ".ppm" to the stem and no page number.
  std::string stem = pdf + "_render";
  if (RunTool("pdftoppm -r 72 -singlefile " + pdf + " " + stem, error) != 0) return false;
  std::string data = ReadFile(stem + ".ppm");
  std::remove((stem + ".ppm").c_str());
  std::istringstream in(data);
  std::string magic;
  int maxValue;
  in >> magic >> image.w >> image.h >> maxValue;
  // Exactly one whitespace byte separates the maximum value from the binary pixels. Skipping with
  // >> could swallow pixel bytes that look like whitespace.
  in.get();
  if (magic != "P6" || maxValue != 255) {
    error = "not a P6 image";
    return false;
  }
  image.rgb.resize(static_cast<size_t>(image.w) * image.h * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  // A short read means the file was cut off; the image is then rejected rather than compared with
  // zero-filled pixels.
  return in.gcount() == static_cast<std::streamsize>(image.rgb.size());
}

::testing::AssertionResult PixelNear(const Image& image, int x, int y, int r, int g, int b, int tolerance = 24) {
  // A point outside the image becomes a test failure, not a read past the end of rgb.
  if (x < 0 || y < 0 || x >= image.w || y >= image.h) return ::testing::AssertionFailure() << "outside";
  const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.w + x) * 3];
  if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " "
                                       << int(p[2]) << ", expected " << r << " " << g << " " << b;
}

// Pixels in the box that are darker than mid grey.
int DarkPixels(const Image& image, int x0, int y0, int x1, int y1) {
  // x1 and y1 are exclusive, and the box must lie inside the image since nothing is checked here.
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.w + x) * 3];
      // The three channels are added up, so a strong pure colour counts as dark too: blue (0, 0,
      // 255) sums to 255, below the limit of 384, while magenta sums to 510.
      if (p[0] + p[1] + p[2] < 3 * 128) ++n;
    }
  return n;
}

// 32-bit image: left half opaque magenta, right half fully transparent.
SDL_Surface* MakeHalfImage(int w, int h) {
  // The caller owns the surface and hands it to a LuSurfacePtr.
  SDL_Surface* s = CreateSurface(w, h, 0);
  // Bits 16 to 23 hold green in this surface's format: 0xFF00FFFF is read back as red 255, green
  // 0, blue 255. The transparent half keeps a colour of its own, green, so a test can tell the
  // colour data from the alpha data.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) putpixel(s, x, y, x < w / 2 ? 0xFF00FFFFu : 0x00FF0000u);
  return s;
}

// A square outline in pixel coordinates with fill style 1 and line style 1.
void AddSquare(FlashSubShape& shape, int x0, int y0, int x1, int y1) {
  // Shape coordinates are twentieths of a pixel, hence the factor 20. Each edge starts where the
  // one before it ended and the last returns to the first point, so the four form one closed path.
  shape.AddEdge(x0 * 20, y0 * 20, x1 * 20, y0 * 20);
  shape.AddEdge(x1 * 20, y0 * 20, x1 * 20, y1 * 20);
  shape.AddEdge(x1 * 20, y1 * 20, x0 * 20, y1 * 20);
  shape.AddEdge(x0 * 20, y1 * 20, x0 * 20, y0 * 20);
  // This covers the edges already in the shape as well, so call it on a shape whose other edges
  // may take line style 1 too.
  for (unsigned i = 0; i < shape.edges.size; ++i) shape.edges[i].lineStyle = 1;
}

class PDFCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the file after the running test keeps the tests of this fixture apart.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = TempPath(info->name());
  }
  void TearDown() override { std::remove(path.c_str()); }

  // The file is complete once the canvas has finished or been destroyed, so a test that reads path
  // has to end the canvas's scope first.
  std::unique_ptr<LuPDFCanvas> Open(const char* title = "Title", const char* subject = "Subject",
                                    const char* author = "Author") {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    // An ASSERT can't be used here, because it returns without a value and this function returns a
    // pointer.
    EXPECT_NE(rw, nullptr);
    return std::unique_ptr<LuPDFCanvas>(new LuPDFCanvas(rw, kPage, title, subject, author));
  }

  std::string path;
};

TEST_F(PDFCanvasTest, EmptyPageIsAValidFileWithOnlyTheFlip) {
  {
    auto canvas = Open();
    EXPECT_FALSE(canvas->IsOpenGL());
    EXPECT_FALSE(canvas->IsD3D());
    EXPECT_TRUE(canvas->Finish());
  }
  // Without any image the numbering is fixed: 1 is the info, 2 the root, 4 the page's parent, 5
  // the page, 6 to 19 the fonts F1 to F14, 20 the image resources, 21 the content and 22 its
  // length. Font n is therefore object n + 5.
  std::string pdf = ReadFile(path);
  EXPECT_EQ(pdf.compare(0, 9, "%PDF-1.3\n"), 0);
  EXPECT_NE(pdf.find("\n1 0 obj << /Type /Info /Title (Title) /Subject (Subject) /Author (Author) "
                     "/Creator (Lumora) /Producer (Lumora) >> endobj\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("\n5 0 obj << /Type /Page /Parent 4 0 R /MediaBox [0 0 200 150] /Contents 21 0 R "
                     "/Resources << /XObject 20 0 R /ProcSet [/PDF /Text /ImageC] /Font << /F1 6 0 R "),
            std::string::npos);
  EXPECT_NE(pdf.find("\n19 0 obj << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats "
                     "/Encoding /WinAnsiEncoding >> endobj\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("\n20 0 obj <<  >> endobj\n"), std::string::npos);
  EXPECT_NE(pdf.find("\n21 0 obj << /Length 22 0 R /Filter [/ASCII85Decode /FlateDecode] >> stream\n"),
            std::string::npos);
  // The matrix maps y to 150 - y: the canvas counts from the top down, PDF from the bottom up.
  EXPECT_EQ(StreamOf(pdf, 21), "1 0 0 -1 0 150 cm\n");
  // /Size counts the free entry 0 as well, so 22 objects give 23.
  EXPECT_NE(pdf.find("trailer << /Size 23 /Root 2 0 R /Info 1 0 R >>\nstartxref\n"), std::string::npos);
  ExpectConsistentXref(pdf, 22);

  // The content length object holds the encoded length.
  std::string head = "stream\n";
  // Measures the encoded bytes between "stream\n" and "endstream" directly, to compare them with
  // the number stored in object 22.
  size_t start = pdf.find(head, pdf.find("\n21 0 obj ")) + head.size();
  size_t end = pdf.find("endstream endobj\n", start);
  EXPECT_EQ(ObjectText(pdf, 22), "22 0 obj " + std::to_string(end - start) + " ");

  REQUIRE_TOOL("qpdf");
  std::string output;
  EXPECT_EQ(RunTool("qpdf --check " + path, output), 0) << output;
}

TEST_F(PDFCanvasTest, FragmentsCarryTransformationAndVisibleArea) {
  auto canvas = Open();
  // Each drawing call is wrapped in q and Q with its own matrix and clip, so no state leaks into
  // the next one. Colour channels are divided by 255: 51 becomes 0.2.
  canvas->DrawRect(LuRect(1, 2, 3, 4), LuColor(255, 0, 51));
  EXPECT_EQ(std::string(canvas->Content().c_str()),
            "1 0 0 -1 0 150 cm\n"
            "q\n1.0 0.0 0.0 1.0 0 0 cm\n0 0 200 150 re W n\n1.0 0.0 0.2 rg\n1 2 3 4 re F\nQ\n");

  // Under a translation and scaling the clip is given in the caller's
  // coordinates; translations are written as integers.
  canvas->PushTransformation(LuFloatTransformation(10.7, 20, 2, 0, 0, 2));
  canvas->DrawLine(0, 0, 5, 5, LuColor(0, 0, 0));
  canvas->PopTransformation();
  std::string content = canvas->Content().c_str();
  // The offset 10.7 is cut to 10, not rounded to 11.
  EXPECT_NE(content.find("q\n2.0 0.0 0.0 2.0 10 20 cm\n"), std::string::npos) << content;
  EXPECT_NE(content.find("0.0 0.0 0.0 RG\n0 0 m 5 5 l S\nQ\n"), std::string::npos) << content;

  // A transformation (x, y) -> (a x + b y, c x + d y) is written as [a c b d].
  canvas->PushTransformation(LuFloatTransformation(0, 0, 1, 0.5, 0.25, 1));
  // A null point array must be tolerated. The length is taken after this call, so the checks below
  // see just the second polygon.
  canvas->DrawPolygon(nullptr, 3, LuColor());
  LuPoint points[3] = {LuPoint(1, 1), LuPoint(9, 1), LuPoint(5, 8)};
  size_t before = canvas->Content().length();
  canvas->DrawPolygon(points, 3, LuColor(0, 255, 0));
  canvas->PopTransformation();
  std::string polygon = std::string(canvas->Content().c_str()).substr(before);
  // Here a = 1, b = 0.5, c = 0.25 and d = 1, which gives 1.0 0.25 0.5 1.0. The unequal b and c
  // would expose a swapped order.
  EXPECT_EQ(polygon.find("q\n1.0 0.25 0.5 1.0 0 0 cm\n"), 0u) << polygon;
  // The first point appears three times: as the move, as the first line and as the line that
  // closes the outline.
  EXPECT_NE(polygon.find("0.0 1.0 0.0 rg\n1 1 m\n1 1 l\n9 1 l\n5 8 l\n1 1 l\nf\nQ\n"), std::string::npos) << polygon;
}

TEST_F(PDFCanvasTest, DegenerateTransformationDrawsNothing) {
  auto canvas = Open();
  size_t before = canvas->Content().length();
  // Scaling by 0 has no inverse, so the visible area can't be expressed in the caller's
  // coordinates. Not even an empty q/Q pair may be written, for rectangles and shapes alike.
  canvas->PushTransformation(LuFloatTransformation::Scaling(0, 0));
  canvas->DrawRect(LuRect(0, 0, 10, 10), LuColor());
  FlashSubShape shape(LuRect(), LuColor(255, 0, 0));
  AddSquare(shape, 1, 1, 5, 5);
  canvas->DrawFlashSubShape(&shape);
  canvas->PopTransformation();
  EXPECT_EQ(canvas->Content().length(), before);
}

TEST(PDFCanvasFonts, NumbersFromNames) {
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"Courier", 1},     {"Helvetica", 5}, {"Helvetica-Bold", 6},
               {"Times-Roman", 9}, {"Symbol", 13},   {"ZapfDingbats", 14},
               {"Arial", 6},       {"", 6},          {"times-roman", 6}};
  // Names must match exactly, including case. Anything unknown, such as "Arial", "times-roman" or
  // the empty name, falls back to 6, the number of Helvetica-Bold.
  for (const Case& c : cases) EXPECT_EQ(LuPDFCanvas::GetFontNumberFromName(c.name), c.number) << c.name;
}

TEST_F(PDFCanvasTest, TextIsEscapedAndNeverShortened) {
  auto canvas = Open();
  NamedFont font("Times-Roman", 20);
  // The size written is the font's height times this factor: 20 * 0.75 = 15.0.
  canvas->fontScale = 0.75f;
  canvas->DrawText(&font, 10, 40, LuFill(LuColor(255, 0, 0)), "a(b)c\\d\n\xe9", false, 0, kAllText, false);
  std::string content = canvas->Content().c_str();
  // The text matrix flips y once more, since glyphs would otherwise stand upside down on the
  // flipped page; that is why y = 40 is written as -40. Parentheses and backslashes get a
  // backslash, other special bytes three octal digits: 0xe9 becomes \351. The colour is 0 0 0
  // although the fill passed in is red.
  EXPECT_NE(content.find("0 0 0 rg\nBT\n1 0 0 -1 0 0 Tm /F9 15.0 Tf 10 -40 Td\n"
                         "(a\\(b\\)c\\\\d\\012\\351) Tj\nET\nQ\n"),
            std::string::npos)
      << content;

  // The span: from start, at most length, never past the NUL.
  size_t before = content.size();
  // Start 2 and length 3 give "cde". The next call starts at 5, past the end of "ab", and writes
  // an empty string; the one after it has no font and writes nothing.
  canvas->DrawText(&font, 0, 0, LuFill(), "abcdef", false, 2, 3, false);
  canvas->DrawText(&font, 0, 0, LuFill(), "ab", false, 5, 3, false);
  canvas->DrawText(nullptr, 0, 0, LuFill(), "no font", false, 0, kAllText, false);
  content = canvas->Content().c_str();
  std::string tail = content.substr(before);
  EXPECT_NE(tail.find("(cde) Tj"), std::string::npos) << tail;
  EXPECT_NE(tail.find("() Tj"), std::string::npos) << tail;
  EXPECT_EQ(tail.find("no font"), std::string::npos);

  // With ellipses: the whole text, whatever the width.
  canvas->DrawTextWithEllipses(5, &font, 0, 0, LuColor(), "a long text", false, 0, kAllText, false);
  EXPECT_NE(std::string(canvas->Content().c_str()).find("(a long text) Tj"), std::string::npos);

  // The flag variant picks the font from its flags and writes the colour.
  struct Case {
    // The two families don't order their styles alike: bold italic is 7 and italic 8 without
    // serifs, but italic is 11 and bold italic 12 with them. The number can't be had by adding a
    // fixed amount for each flag.
    bool bold, italic, serif;
    int number;
  } cases[] = {{false, false, false, 5}, {false, true, false, 8}, {true, false, false, 6}, {true, true, false, 7},
               {false, false, true, 9},  {false, true, true, 11}, {true, false, true, 10}, {true, true, true, 12}};
  for (const Case& c : cases) {
    size_t at = canvas->Content().length();
    canvas->DrawText(12, 3, 4, LuColor(0, 0, 255), "x", c.bold, c.italic, c.serif, false, 0, kAllText, false);
    std::string piece = std::string(canvas->Content().c_str()).substr(at);
    EXPECT_NE(piece.find("0.0 0.0 1.0 rg\nBT\n1 0 0 -1 0 0 Tm /F" + std::to_string(c.number) +
                         " 12.0 Tf 3 -4 Td\n(x) Tj\nET\n"),
              std::string::npos)
        << piece;
  }
}

TEST_F(PDFCanvasTest, InfoStringsWithParenthesesAndBackslashesSurvive) {
  // The last parenthesis has no partner. Left unescaped, it would end the PDF string too early.
  const char* title = "Dump (of the view) \\ with ((nested)) parts)";
  { auto canvas = Open(title, "a\\)b", "Eve (\x01)"); }
  // Finish() wasn't called; the end of the canvas's block completed the file.
  std::string pdf = ReadFile(path);
  // Balanced parentheses are escaped as well, so no pairing has to be tracked. The subject a\)b
  // becomes a\\\)b: one backslash doubled, then the escaped parenthesis.
  EXPECT_NE(pdf.find("/Title (Dump \\(of the view\\) \\\\ with \\(\\(nested\\)\\) parts\\)) "
                     "/Subject (a\\\\\\)b) /Author (Eve \\(\\001\\))"),
            std::string::npos);

  REQUIRE_TOOL("qpdf");
  std::string output;
  EXPECT_EQ(RunTool("qpdf --check " + path, output), 0) << output;
  REQUIRE_TOOL("pdfinfo");
  ASSERT_EQ(RunTool("pdfinfo " + path, output), 0) << output;
  EXPECT_NE(output.find(std::string("Title:")), std::string::npos);
  // pdfinfo undoes the escapes, so the text as originally passed has to come back.
  EXPECT_NE(output.find("Dump (of the view) \\ with ((nested)) parts)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("a\\)b\n"), std::string::npos) << output;
}

TEST_F(PDFCanvasTest, ImagesDeclareTheSizeOfTheBytesWritten) {
  SDL_Surface* image = MakeHalfImage(8, 6);
  // Frees the surface at the end of the test, after the canvas's block has closed.
  LuSurfacePtr keep(image);
  {
    auto canvas = Open();
    canvas->DrawRect(image, LuRect(0, 0, 8, 6), LuRect(10, 20, 16, 12));
    // A source reaching past the image: only its inside part is written,
    // on the matching part of the destination.
    canvas->DrawRect(image, LuRect(4, 3, 8, 6), LuRect(50, 50, 16, 12));
    // Wholly outside, or empty: nothing at all.
    canvas->DrawRect(image, LuRect(8, 0, 4, 4), LuRect(0, 0, 4, 4));
    canvas->DrawRect(image, LuRect(0, 0, 0, 4), LuRect(0, 0, 4, 4));
    std::string content = canvas->Content().c_str();
    // An image fills the unit square with its top at y = 1. With -12 and 32 that top lands on 32 -
    // 12 = 20 and the bottom on 32, which is the destination's y range and cancels the page flip.
    EXPECT_NE(content.find("16 0 0 -12 10 32 cm\n/Image2 Do\n"), std::string::npos) << content;
    // Of the 8 by 6 source at (4, 3), a 4 by 3 part lies inside the image. The destination is
    // twice the source size, so that part covers 8 by 6 points at (50, 50), and the lower edge is
    // 56.
    EXPECT_NE(content.find("8 0 0 -6 50 56 cm\n/Image4 Do\n"), std::string::npos) << content;
    // An image takes two names, an odd one for its alpha and an even one for its colours, so a
    // third drawn image would have been Image6.
    EXPECT_EQ(content.find("/Image6"), std::string::npos);
  }
  std::string pdf = ReadFile(path);
  // Each of the two parts takes two object numbers, the stream and its length, starting right
  // after the content object 21: 22 and 24 for the first image, 26 and 28 for the second.
  EXPECT_NE(pdf.find("/Image1 22 0 R\n/Image2 24 0 R\n/Image3 26 0 R\n/Image4 28 0 R\n"), std::string::npos);
  EXPECT_EQ(ObjectText(pdf, 22).find("22 0 obj << /Type /XObject /Subtype /Image\n/Width 8\n/Height 6\n"
                                     "/BitsPerComponent 8\n/ColorSpace /DeviceGray\n"
                                     "/Filter [/ASCII85Decode /FlateDecode]\n/Length 23 0 R\n>> stream\n"),
            0u);
  // The colour part refers to the grey one as its soft mask, so painting Image2 applies Image1's
  // alpha.
  EXPECT_NE(ObjectText(pdf, 24).find("/ColorSpace /DeviceRGB\n/SMask 22 0 R\n"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, 26).find("/Width 4\n/Height 3\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Contents 21 0 R"), std::string::npos);
  // The content's length object gets its number after the images: 22 to 29 are taken here, so it
  // is 30 and not 22 as on an empty page.
  EXPECT_NE(pdf.find("<< /Length 30 0 R"), std::string::npos);

  std::string alpha = StreamOf(pdf, 22);
  std::string rgb = StreamOf(pdf, 24);
  ASSERT_EQ(alpha.size(), 8u * 6u);
  ASSERT_EQ(rgb.size(), 8u * 6u * 3u);
  EXPECT_EQ(static_cast<unsigned char>(alpha[0]), 255);
  // Index 7 is the last pixel of the top row, in the transparent half; in the colour data the same
  // pixel starts at 7 * 3 = 21.
  EXPECT_EQ(static_cast<unsigned char>(alpha[7]), 0);
  // The explicit length is needed because the expected bytes contain a zero, which would end a
  // plain C string.
  EXPECT_EQ(rgb.substr(0, 3), std::string("\xff\x00\xff", 3));
  EXPECT_EQ(rgb.substr(21, 3), std::string("\x00\xff\x00", 3));
  EXPECT_EQ(StreamOf(pdf, 26).size(), 4u * 3u);
  EXPECT_EQ(StreamOf(pdf, 28).size(), 4u * 3u * 3u);
  ExpectConsistentXref(pdf, 30);

  REQUIRE_TOOL("qpdf");
  std::string output;
  EXPECT_EQ(RunTool("qpdf --check " + path, output), 0) << output;
}

TEST_F(PDFCanvasTest, ImageWithoutAlphaChannelIsOpaque) {
  // The alpha mask of 0 tells SDL that the surface has no alpha channel.
  LuSurfacePtr image(SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 24, 0xFF0000, 0xFF00, 0xFF, 0));
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) putpixel(image, x, y, 0x102030);
  {
    auto canvas = Open();
    canvas->DrawRect(image, LuRect(0, 0, 3, 2), LuRect(0, 0, 3, 2));
  }
  std::string pdf = ReadFile(path);
  // A mask is written here too, one byte of 255 for each of the 3 * 2 pixels, so the object
  // numbers are the same as for an image with alpha.
  EXPECT_EQ(StreamOf(pdf, 22), std::string(6, '\xff'));
  EXPECT_EQ(StreamOf(pdf, 24).substr(0, 3), "\x10\x20\x30");
}

TEST(PDFCanvasShapes, ReorderChainsEdges) {
  struct Case {
    std::vector<std::vector<int>> in;  // x1 y1 x2 y2
    std::vector<int> order;            // indices of `in` after reordering
  } cases[] = {
      {{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, {0, 1, 2}},
      {{{0, 0, 1, 0}, {1, 1, 0, 0}, {1, 0, 1, 1}}, {0, 2, 1}},
      // Two separate loops stay where they are when no continuation exists.
      {{{0, 0, 1, 0}, {5, 5, 6, 5}, {1, 0, 0, 0}, {6, 5, 5, 5}}, {0, 2, 1, 3}},
      {{{0, 0, 1, 0}, {7, 7, 8, 8}}, {0, 1}},
      {{}, {}},
  };
  // An edge that starts where the previous one ends is moved up behind it. In the third case edge
  // 0 ends at (1, 0), where edge 2 starts, so the order becomes 0, 2, 1, 3; in the fourth nothing
  // fits and the order stays.
  for (const Case& c : cases) {
    Luvector<FlashEdge> edges;
    for (const auto& e : c.in) {
      FlashEdge edge;
      edge.x1 = e[0];
      edge.y1 = e[1];
      edge.x2 = e[2];
      edge.y2 = e[3];
      edges.push_back(edge);
    }
    LuPDFCanvas::ReorderCurve(edges);
    ASSERT_EQ(edges.size, c.order.size());
    for (unsigned i = 0; i < edges.size; ++i) {
      // Comparing start points is enough to identify an edge, since no two edges of a case share
      // one.
      EXPECT_EQ(edges[i].x1, c.in[c.order[i]][0]) << "edge " << i;
      EXPECT_EQ(edges[i].y1, c.in[c.order[i]][1]) << "edge " << i;
    }
  }
}

TEST_F(PDFCanvasTest, ShapesBecomePaths) {
  auto canvas = Open();
  FlashSubShape shape(LuRect(), LuColor(255, 0, 0));
  shape.AddEdge(0, 0, 200, 0);
  shape.AddEdge(200, 200, 0, 0);  // out of order: chained after the next one
  shape.AddEdge(200, 0, 200, 200);
  shape.AddEdge(400, 400, 600, 400);  // a new path: does not continue the last
  shape.edges[3].lineStyle = 1;
  shape.edges[3].fillStyle1 = 0;
  shape.AddEdge(0, 0, 20, 20);  // out-of-range styles count as none
  shape.edges[4].lineStyle = 9;
  shape.edges[4].fillStyle0 = 0;
  shape.edges[4].fillStyle1 = 7;
  size_t before = canvas->Content().length();
  canvas->DrawFlashSubShape(&shape);
  std::string piece = std::string(canvas->Content().c_str()).substr(before);
  // Chaining gives the order 0, 2, 1, 4, 3: edge 1 ends at (0, 0), where edge 4 starts, so edge 4
  // comes before edge 3. Its styles differ from edge 1's, though, so a new path begins. Having no
  // valid style it ends with n, which paints nothing, while edge 3 is stroked with S. Coordinates
  // are divided by 20: 200 becomes 10.0.
  EXPECT_EQ(piece,
            "q\n1.0 0.0 0.0 1.0 0 0 cm\n0 0 200 150 re W n\n"
            "1.0 0.0 0.0 rg\n0.0 0.0 m\n10.0 0.0 l\n10.0 10.0 l\n0.0 0.0 l\nF\n"
            "0.0 0.0 m\n1.0 1.0 l\nn\n"
            "1.0 0.0 0.0 RG\n20.0 20.0 m\n30.0 20.0 l\nS\nQ\n");
  // The reordering happens in the caller's shape itself: what was edge 2 is now at index 1.
  EXPECT_EQ(shape.edges[1].x1, 200);
  EXPECT_EQ(shape.edges[1].y1, 0);

  // The first path's line width is in device pixels, also under a quarter
  // turn (where the matrix's a is 0) and a mirror.
  struct Case {
    LuFloatTransformation t;
    // The matrix also scales the pen, so the width is divided by the scale: a quarter turn keeps
    // 1.0, and a scale of 2 needs 0.5 to end up one pixel wide.
    const char* width;
  } cases[] = {{LuFloatTransformation(0, 0, 0, -1, 1, 0), "\n1.0 w\n"},
               {LuFloatTransformation(0, 0, -2, 0, 0, 2), "\n0.5 w\n"}};
  for (const Case& c : cases) {
    FlashSubShape outlined(LuRect(), LuColor(0, 0, 255));
    AddSquare(outlined, 1, 1, 4, 4);
    canvas->PushTransformation(c.t);
    before = canvas->Content().length();
    canvas->DrawFlashSubShape(&outlined);
    canvas->PopTransformation();
    piece = std::string(canvas->Content().c_str()).substr(before);
    EXPECT_NE(piece.find(c.width), std::string::npos) << piece;
    // A division by the matrix's a, which is 0 in the first case, would show up here as "inf" or
    // "nan".
    EXPECT_EQ(piece.find("inf"), std::string::npos) << piece;
    EXPECT_EQ(piece.find("nan"), std::string::npos) << piece;
    // The edges have both a fill and a line style, so one path is filled and stroked together with
    // B.
    EXPECT_NE(piece.find("l\nB\nQ\n"), std::string::npos) << piece;
  }
}

TEST_F(PDFCanvasTest, RenderedPageShowsEveryShapeInPlace) {
  SDL_Surface* image = MakeHalfImage(20, 20);
  LuSurfacePtr keep(image);
  {
    auto canvas = Open();
    canvas->DrawRect(LuRect(10, 10, 40, 30), LuColor(255, 0, 0));
    canvas->DrawLine(10, 60, 100, 60, LuColor(0, 0, 255));
    canvas->DrawWideAntiAliasedLine(LuPoint(10, 75), LuPoint(100, 75), 6, LuColor(0, 128, 0));
    LuPoint triangle[3] = {LuPoint(60, 10), LuPoint(100, 10), LuPoint(60, 50)};
    canvas->DrawPolygon(triangle, 3, LuColor(0, 255, 0));
    FlashSubShape shape(LuRect(), LuColor(255, 255, 0));
    AddSquare(shape, 20, 90, 60, 130);
    shape.lineStyles[0].color = LuColor(0, 0, 0);
    shape.lineStyles[0].width = 4;
    canvas->DrawFlashSubShape(&shape);
    // The image: its left half magenta, its right half transparent.
    canvas->DrawRect(image, LuRect(0, 0, 20, 20), LuRect(120, 10, 40, 40));
    NamedFont font("Helvetica-Bold", 40);
    canvas->DrawText(&font, 120, 130, LuFill(LuColor()), "HH", false, 0, kAllText, false);
    // Under a translation and a scaling.
    canvas->PushTransformation(LuFloatTransformation(150, 60, 2, 0, 0, 2));
    canvas->DrawRect(LuRect(0, 0, 10, 5), LuColor(0, 255, 255));
    canvas->PopTransformation();
    // Under a quarter turn: (x, y) -> (195 - y, 10 + x).
    canvas->PushTransformation(LuFloatTransformation(195, 10, 0, -1, 1, 0));
    canvas->DrawRect(LuRect(0, 0, 10, 4), LuColor(255, 128, 0));
    canvas->PopTransformation();
    // A clip limits later drawing.
    canvas->PushClipRect(LuRect(0, 140, 5, 5));
    // The rectangle spans the page's whole width from y = 135 down, but the clip leaves just x 0
    // to 5 and y 140 to 145 of it.
    canvas->DrawRect(LuRect(0, 135, 200, 15), LuColor(0, 0, 255));
    canvas->PopClipRect();
    EXPECT_TRUE(canvas->Finish());
  }

  REQUIRE_TOOL("qpdf");
  std::string output;
  EXPECT_EQ(RunTool("qpdf --check " + path, output), 0) << output;
  REQUIRE_TOOL("pdftoppm");
  Image page;
  ASSERT_TRUE(Render(path, page, output)) << output;
  // Leaving out the first letter matches both "Error" and "error".
  EXPECT_EQ(output.find("rror"), std::string::npos) << output;  // no syntax errors reported
  // These two must stop the test on failure: the row pointers below are computed for a width of
  // 200 and aren't checked against the image.
  ASSERT_EQ(page.w, 200);
  ASSERT_EQ(page.h, 150);

  EXPECT_TRUE(PixelNear(page, 12, 12, 255, 0, 0));
  // The rectangle covers x 10 to 50 and y 10 to 40; the probes stay a few pixels inside its edges,
  // away from anti-aliasing.
  EXPECT_TRUE(PixelNear(page, 47, 37, 255, 0, 0));
  EXPECT_TRUE(PixelNear(page, 30, 45, 255, 255, 255));  // below the rectangle
  EXPECT_TRUE(PixelNear(page, 5, 5, 255, 255, 255));
  // One-pixel line on y = 60, centred on the boundary between rows 59 and 60.
  const unsigned char* line59 = &page.rgb[(59 * 200 + 50) * 3];
  const unsigned char* line60 = &page.rgb[(60 * 200 + 50) * 3];
  // Blue on white lowers the red channel. A renderer may put the line in either row or spread it
  // over both at about half strength, roughly 127, so one row below 200 is enough.
  EXPECT_LT(std::min(line59[0], line60[0]), 200) << "no line near y = 60";
  EXPECT_TRUE(PixelNear(page, 50, 64, 255, 255, 255));
  EXPECT_TRUE(PixelNear(page, 50, 75, 0, 128, 0));  // 6 wide around y = 75
  EXPECT_TRUE(PixelNear(page, 50, 77, 0, 128, 0));
  EXPECT_TRUE(PixelNear(page, 50, 80, 255, 255, 255));
  // The long edge runs along x + y = 110: (65, 15) sums to 80 and lies inside, (95, 45) sums to
  // 140 and lies outside.
  EXPECT_TRUE(PixelNear(page, 65, 15, 0, 255, 0));      // inside the triangle
  EXPECT_TRUE(PixelNear(page, 95, 45, 255, 255, 255));  // beside its long edge
  EXPECT_TRUE(PixelNear(page, 40, 110, 255, 255, 0));   // the shape's fill
  // The outline spans y 88 to 92, and the wider tolerance allows for softened edges.
  EXPECT_TRUE(PixelNear(page, 40, 90, 0, 0, 0, 60));    // its 4-pixel outline
  EXPECT_TRUE(PixelNear(page, 40, 136, 255, 255, 255));
  EXPECT_TRUE(PixelNear(page, 125, 15, 255, 0, 255));  // the image's opaque half
  EXPECT_TRUE(PixelNear(page, 138, 45, 255, 0, 255));
  EXPECT_TRUE(PixelNear(page, 150, 30, 255, 255, 255));  // its transparent half
  EXPECT_TRUE(PixelNear(page, 155, 30, 255, 255, 255));
  EXPECT_TRUE(PixelNear(page, 152, 62, 0, 255, 255));  // scaled: 150..170 x 60..70
  EXPECT_TRUE(PixelNear(page, 168, 68, 0, 255, 255));
  EXPECT_TRUE(PixelNear(page, 172, 68, 255, 255, 255));
  EXPECT_TRUE(PixelNear(page, 193, 12, 255, 128, 0));  // turned: 191..195 x 10..20
  EXPECT_TRUE(PixelNear(page, 192, 18, 255, 128, 0));
  EXPECT_TRUE(PixelNear(page, 188, 15, 255, 255, 255));
  EXPECT_TRUE(PixelNear(page, 193, 23, 255, 255, 255));
  EXPECT_TRUE(PixelNear(page, 2, 142, 0, 0, 255));       // inside the clip
  EXPECT_TRUE(PixelNear(page, 20, 142, 255, 255, 255));  // outside it
  // Text: ink above the baseline at x 120 on, none far from it.
  EXPECT_GT(DarkPixels(page, 118, 95, 200, 132), 100);
  // Blue counts as dark, so this would also fail if the clipped rectangle leaked out of its clip.
  EXPECT_EQ(DarkPixels(page, 70, 136, 118, 150), 0);
}

TEST_F(PDFCanvasTest, WriteErrorsAreReported) {
  // Room for the start of the file only.
  std::vector<char> small(600);
  {
    // The canvas writes into this buffer until it is destroyed, so the vector is declared outside
    // the block and outlives it.
    SDL_RWops* rw = SDL_RWFromMem(small.data(), static_cast<int>(small.size()));
    LuPDFCanvas canvas(rw, kPage, "t", "s", "a");
    // The failure already shows after construction, because the constructor writes the start of
    // the file.
    EXPECT_TRUE(canvas.Failed());
    EXPECT_FALSE(canvas.Finish());
    // Calling Finish() again must not turn the failure into a success.
    EXPECT_FALSE(canvas.Finish());
  }
  // Room for the header objects but not for an image.
  std::vector<char> medium(2600);
  {
    SDL_RWops* rw = SDL_RWFromMem(medium.data(), static_cast<int>(medium.size()));
    LuPDFCanvas canvas(rw, kPage, "t", "s", "a");
    EXPECT_FALSE(canvas.Failed());
    SDL_Surface* noise = CreateSurface(64, 64, 0);
    LuSurfacePtr keep(noise);
    // Noise barely compresses, so the 64 * 64 * 3 = 12288 colour bytes can't fit into 2600; a
    // plain image might shrink enough to fit. The fixed seed makes each run identical.
    unsigned seed = 1;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) putpixel(noise, x, y, seed = seed * 1103515245u + 12345u);
    canvas.DrawRect(noise, LuRect(0, 0, 64, 64), LuRect(0, 0, 64, 64));
    EXPECT_TRUE(canvas.Failed());
    EXPECT_NE(std::string(SDL_GetError()).find("PDF canvas"), std::string::npos);
    // After a failed write the canvas ignores further drawing, so its content must not grow.
    size_t before = canvas.Content().length();
    canvas.DrawRect(LuRect(0, 0, 5, 5), LuColor());
    EXPECT_EQ(canvas.Content().length(), before);
    EXPECT_FALSE(canvas.Finish());
  }
}

TEST(PDFCanvasInert, WithoutStreamNothingIsWritten) {
  LuPDFCanvas canvas(nullptr, kPage, "t", "s", "a");
  canvas.DrawRect(LuRect(0, 0, 5, 5), LuColor());
  LuPoint points[3] = {LuPoint(0, 0), LuPoint(5, 0), LuPoint(0, 5)};
  canvas.DrawPolygon(points, 3, LuColor());
  NamedFont font("Courier", 10);
  canvas.DrawText(&font, 0, 0, LuFill(), "x", false, 0, kAllText, false);
  FlashSubShape shape{LuRect(), LuColor()};
  shape.AddEdge(0, 0, 20, 0);
  // Edge 0 ends at (20, 0), where the edge added last starts, so chaining has to swap this edge
  // with it.
  shape.AddEdge(40, 40, 0, 0);
  shape.AddEdge(20, 0, 40, 40);
  canvas.DrawFlashSubShape(&shape);
  // Even the page flip that otherwise opens the content is missing.
  EXPECT_EQ(canvas.Content().length(), 0u);
  EXPECT_EQ(shape.edges[1].x1, 20);  // still put in chain order
  // With no stream there is no file to complete, so Finish() doesn't report success.
  EXPECT_FALSE(canvas.Finish());
}

}  // namespace
