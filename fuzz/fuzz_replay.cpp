// libFuzzer entry for the replay file reader; the input's meaning is in fuzz_file_inputs.h.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_file_inputs.h"

// The readers' warnings are checked, not printed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setStderrEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velkan::fuzz::readReplayInput(data, size);
  return 0;
}
