// A message the game tells the player, as lines: sentences, each looked up
// in the language pack by key with its English text as fall-back, and file
// names, each a line of its own so that wrapping never breaks a name into
// the prose around it (a name longer than a line still wraps, alone).
//
// A sentence may hold "%1", replaced by one parameter (a size, the
// system's reason for a failure); a translation without it gets the
// parameter after it. The replacement is done here, never by a printf
// format, so a language pack can bring nothing else into a message.
// The English text of every sentence is a whole sentence: a capital first,
// a full stop last, or a colon when the next line is the file it names.
//
// Plain values, made on any thread; Lines() reads the installed language
// (main thread).
#ifndef LUMORA_FOUNDATION_PLAYER_MESSAGE_H
#define LUMORA_FOUNDATION_PLAYER_MESSAGE_H

#include <string>
#include <vector>

class LuPlayerMessage {
 public:
  struct Line {
    const char* key;      // null: a file name
    const char* english;  // the sentence (null for a file name)
    std::string value;    // the sentence's parameter, or the file name
  };

  // A sentence by its key and English text, with the parameter for its "%1".
  LuPlayerMessage& Say(const char* key, const char* english, const std::string& parameter = std::string());
  // The system's reason for a failure (strerror of error, 0 counting as
  // EIO), kept in its own words in a sentence of its own.
  LuPlayerMessage& SystemReason(int error);
  // A file name as the game names it.
  LuPlayerMessage& Name(const std::string& file);
  // The lines of another message, after these.
  LuPlayerMessage& Append(const LuPlayerMessage& more);

  bool Empty() const { return mLines.empty(); }
  const std::vector<Line>& Parts() const { return mLines; }
  // Whether a sentence of that key is among the lines.
  bool Says(const char* key) const;

  // Each line as the player reads it in the current language.
  std::vector<std::string> Lines() const;
  // The message in English on one line, for standard error: the sentences
  // in order, each file name in double quotes after the sentence that leads
  // to it, followed by a full stop when more is said.
  std::string English() const;

 private:
  std::vector<Line> mLines;
};

// A size of a file as a player reads it: "1 MB", "64 MB", "512 KB",
// "300 bytes" (whole units only where the size is a whole number of them).
std::string PlayerSize(unsigned long long bytes);

#endif
