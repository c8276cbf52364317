// libFuzzer entry for the game-data reader; the input's meaning is in fuzz_inputs.h.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velkan::fuzz::readGameDataInput(data, size);
  return 0;
}
