// How long the tests (and benchmarks) wait for the background writer.
//
// The game bounds its own waits for its files (LuBackgroundWriter::kWaitMs,
// five seconds); a test that only needs a file on the disk before it reads
// it, or before its folder goes, waits far longer, so that a slow or busy
// disk makes it slower instead of failing it. The game tests wait as long
// (120 s, tests/app/executable/waits.sh). Tests of the game's own bound
// keep kWaitMs.
#ifndef RONDIX_TESTS_SUPPORT_WRITER_WAITS_H
#define RONDIX_TESTS_SUPPORT_WRITER_WAITS_H

namespace testsupport {

constexpr unsigned kWriterWaitMs = 120000;

// A retry interval (LuBackgroundWriter::SetRetryIntervalForTests) longer
// than any test runs: failed saves are then written again only when the
// test makes them, not by the writer's clock.
constexpr unsigned kNoTimedRetryMs = 24u * 3600 * 1000;

}  // namespace testsupport

#endif
