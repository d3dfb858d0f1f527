// Messages for the player: sentences from the language pack with their one
// parameter, file names as they stand, the English line for standard error,
// and sizes as a player reads them.
#include "foundation/player_message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/localisation.h"

namespace {

// A pack whose translations try printf formats and leave out the parameter.
class OddPack : public LuLocalisationImp {
 public:
  const char* GetString(const Lustring& key, const char* english) override {
    if (key == Lustring("twice")) return "%1 en %1 %s%n";
    if (key == Lustring("none")) return "Zonder";
    return english;
  }
  Lustring GetCode() override { return Lustring("xx"); }
};

TEST(PlayerMessage, SentencesTakeTheirParameterAndNamesStandAsTheyAre) {
  LuPlayerMessage message;
  message.Say("twice", "Twice: %1.", "a%sb")
      .Name("puzzles/%1.rxs")
      .Say("none", "None: %1.", "kept")
      .SystemReason(ENOSPC)
      .Say("plain", "Plain.");
  EXPECT_TRUE(message.Says("none"));
  EXPECT_FALSE(message.Says("other"));
  EXPECT_EQ(message.English(),
            "Twice: a%sb. \"puzzles/%1.rxs\". None: kept. The system says: No space left on device. Plain.");
  LuLocalisation::GlobalLocalisation().SetLocalisation(new OddPack());
  const std::vector<std::string> lines = message.Lines();
  LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"a%sb en %1 %s%n", "puzzles/%1.rxs", "Zonder kept",
                                             "The system says: No space left on device.", "Plain."}));
}

TEST(PlayerMessage, SizesReadInTheirLargestWholeUnit) {
  const struct {
    unsigned long long bytes;
    const char* shown;
  } cases[] = {{0, "0 bytes"},         {1, "1 byte"},          {1000, "1000 bytes"},
               {1024, "1 KB"},         {1536, "1536 bytes"},   {512ull << 10, "512 KB"},
               {1ull << 20, "1 MB"},   {64ull << 20, "64 MB"}, {(1ull << 20) + 1, "1048577 bytes"},
               {5ull << 30, "5120 MB"}};
  for (const auto& c : cases) EXPECT_EQ(PlayerSize(c.bytes), c.shown) << c.bytes;
}

}  // namespace
