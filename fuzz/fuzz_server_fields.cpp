// libFuzzer entry for the server's value forms, fields and credentials; the input's meaning is in fuzz_server_inputs.h.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_server_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velkan::fuzz::readServerFieldsInput(data, size);
  return 0;
}
