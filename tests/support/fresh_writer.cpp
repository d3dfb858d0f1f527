// The shared background writer keeps the text of every save whose write
// failed and writes it again after the next write that goes through. The
// saves of a test that ended are no files of the next one (their folders
// are gone), so after each test its writes are let end and the writer
// forgets them; each test starts from a writer as at the start of a run.
// Nor does the shared writer try failed saves again by the clock, which
// could write a save of a test into the folder of a test that ended or
// note a failure in the next one: the writer's own tests try that on
// writers of their own. Built into every test program.
#include <gtest/gtest.h>

#include "foundation/background_writer.h"
#include "support/writer_waits.h"

namespace {

class ForgetTheWritesOfEachTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    LuBackgroundWriter& writer = LuBackgroundWriter::Shared();
    writer.WaitForAll(testsupport::kWriterWaitMs);
    writer.ForgetOutcomesForTests();
  }
};

const bool kInstalled = [] {
  LuBackgroundWriter::Shared().SetRetryIntervalForTests(testsupport::kNoTimedRetryMs);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetTheWritesOfEachTest);
  return true;
}();

}  // namespace
