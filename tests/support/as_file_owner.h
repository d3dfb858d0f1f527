// File modes as a player meets them, even when the tests run as root.
//
// AsFileOwner runs a call on a thread of its own whose effective
// capabilities lack root's overrides of file modes (CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH). Capabilities belong to each thread on Linux, so
// the rest of the test keeps them. On that thread a file of mode 000
// refuses its own owner (EACCES), as it refuses a player.
#ifndef RONDIX_TESTS_SUPPORT_AS_FILE_OWNER_H
#define RONDIX_TESTS_SUPPORT_AS_FILE_OWNER_H

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace testsupport {

// Runs call as said; false, without running it, when the capabilities
// could not be read or lowered.
inline bool AsFileOwner(const std::function<void()>& call) {
  bool ran = false;
  std::thread worker([&] {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return;
    const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~overrides;
    if (syscall(SYS_capset, &header, data) != 0) return;
    call();
    ran = true;
  });
  worker.join();
  return ran;
}

}  // namespace testsupport

#endif
