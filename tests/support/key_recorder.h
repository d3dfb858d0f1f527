#ifndef RONDIX_TESTS_SUPPORT_KEY_RECORDER_H
#define RONDIX_TESTS_SUPPORT_KEY_RECORDER_H

// A language pack that records every key asked of it and answers with the
// English text: which keys a text or dialog asks for. Installed with
// LuLocalisation::SetLocalisation, which takes it over.

#include <string>
#include <vector>

#include "foundation/localisation.h"

namespace testsupport {

class KeyRecorder : public LuLocalisationImp {
 public:
  explicit KeyRecorder(std::vector<std::string>* keys) : mKeys(keys) {}
  const char* GetString(const Lustring& key, const char* english) override {
    mKeys->push_back(key.c_str());
    return english;
  }
  Lustring GetCode() override { return Lustring("en"); }

 private:
  std::vector<std::string>* mKeys;
};

}  // namespace testsupport

#endif
