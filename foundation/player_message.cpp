/*
 * Collects the lines of a message and renders them in two ways: Lines() through the language pack,
 * English() from the stored English text. A null key marks a file name, and Says, Lines and
 * English all branch on it. Filled puts in the parameter for both forms.
 */
#include "foundation/player_message.h"

#include <cerrno>
#include <cstring>

#include "foundation/localisation.h"

namespace {

// The text with its first "%1" replaced by value; a translation without
// one still shows the value, after it.
std::string Filled(const char* text, const std::string& value) {
  // The inserted value is not searched again. "Size %1." with "2 MB" gives "Size 2 MB.", while
  // "Size." gives "Size. 2 MB".
  std::string out(text ? text : "");
  size_t at = out.find("%1");
  if (at != std::string::npos)
    out.replace(at, 2, value);
  else if (!value.empty())
    out += " " + value;
  return out;
}

}  // namespace

LuPlayerMessage& LuPlayerMessage::Say(const char* key, const char* english, const std::string& parameter) {
  // A null key is stored as an empty one, so the line stays a sentence. The pointers themselves
  // are kept, so both texts must outlive the message, as literals do.
  mLines.push_back(Line{key ? key : "", english ? english : "", parameter});
  return *this;
}

LuPlayerMessage& LuPlayerMessage::SystemReason(int error) {
  return Say("dialoog174", "The system says: %1.", std::strerror(error ? error : EIO));
}

LuPlayerMessage& LuPlayerMessage::Name(const std::string& file) {
  mLines.push_back(Line{nullptr, nullptr, file});
  return *this;
}

LuPlayerMessage& LuPlayerMessage::Append(const LuPlayerMessage& more) {
  mLines.insert(mLines.end(), more.mLines.begin(), more.mLines.end());
  return *this;
}

bool LuPlayerMessage::Says(const char* key) const {
  for (const Line& line : mLines)
    if (line.key && key && std::strcmp(line.key, key) == 0) return true;
  return false;
}

std::vector<std::string> LuPlayerMessage::Lines() const {
  std::vector<std::string> lines;
  for (const Line& line : mLines)
    lines.push_back(line.key ? Filled(GetString(Lustring(line.key), line.english), line.value) : line.value);
  return lines;
}

std::string LuPlayerMessage::English() const {
  std::string out;
  for (size_t i = 0; i < mLines.size(); ++i) {
    const Line& line = mLines[i];
    if (!out.empty()) out += ' ';
    if (line.key) {
      out += Filled(line.english, line.value);
    } else {
      // "Cannot open:", the name a.txt and "Try again." give: Cannot open: "a.txt". Try again.
      out += '"' + line.value + '"';
      if (i + 1 < mLines.size()) out += '.';
    }
  }
  return out;
}

std::string PlayerSize(unsigned long long bytes) {
  const unsigned long long kKilo = 1ull << 10, kMega = 1ull << 20;
  // 1572864 bytes is one and a half megabytes, so it reads "1536 KB". The lower bounds keep 0 from
  // reading "0 MB".
  if (bytes >= kMega && bytes % kMega == 0) return std::to_string(bytes / kMega) + " MB";
  if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " KB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}
