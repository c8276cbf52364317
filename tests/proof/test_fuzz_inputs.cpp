// Every kept fuzz input (the seed corpus and each input that once crashed a
// target) replayed through the same reading as its libFuzzer target, in this
// build: so the normal and the sanitizer test runs also guard against the
// crashes the fuzzers found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/fuzz_file_inputs.h"
#include "fuzz/fuzz_inputs.h"
#include "fuzz/fuzz_server_inputs.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace velkan::proof {
namespace {

using Reader = void (*)(const std::uint8_t*, std::size_t);

struct FuzzTarget {
  const char* name;
  Reader read;
};

const FuzzTarget kTargets[] = {
    {"fuzz_game_data", velkan::fuzz::readGameDataInput},
    {"fuzz_fighter_stage", velkan::fuzz::readFighterStageInput},
    {"fuzz_server_reply", velkan::fuzz::readServerReplyInput},
    {"fuzz_replay", velkan::fuzz::readReplayInput},
    {"fuzz_language", velkan::fuzz::readLanguageInput},
    {"fuzz_prefs", velkan::fuzz::readPrefsInput},
    {"fuzz_notifications", velkan::fuzz::readNotificationsInput},
    {"fuzz_analytics", velkan::fuzz::readAnalyticsInput},
    {"fuzz_key_script", velkan::fuzz::readKeyScriptInput},
    {"fuzz_server_fields", velkan::fuzz::readServerFieldsInput},
    {"fuzz_server_request", velkan::fuzz::readServerRequestInput},
};

std::filesystem::path sourceRoot() { return std::filesystem::path(VELKAN_SOURCE_ASSETS).parent_path(); }

class FuzzInputs : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzInputs, EveryKeptInputReadsWithoutFault) {
  const FuzzTarget& target = GetParam();
  std::size_t corpus = 0;
  for (const char* folder : {"fuzz/corpus/", "fuzz/regressions/"}) {
    const std::filesystem::path dir = sourceRoot() / (std::string(folder) + target.name);
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      const std::string input = test_support::readFile(entry.path());
      SCOPED_TRACE(entry.path().string());
      target.read(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
      if (std::string(folder) == "fuzz/corpus/") ++corpus;
    }
  }
  EXPECT_GT(corpus, 0u) << "no seed inputs for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkan::proof
