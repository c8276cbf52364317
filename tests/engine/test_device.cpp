/*
 * Checks where Device keeps its data, how it makes and keeps its id, and how it treats settings
 * out of range. The directory tests change process-wide environment variables, so they go through
 * ScopedEnv, which restores them at the end of each case. The id tests construct Device several
 * times on one temporary directory, because only a second object shows that the id came from the
 * file and was not drawn again.
 */
#include "engine/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "engine/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Device;
using engine::LogCapture;
using engine::LogLevel;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // An empty optional means the variable did not exist before, so it is removed again and not set
  // to empty text.
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void set(const std::string& name, const char* value) {
    // Only the first change of a name saves the old value. A second one would otherwise save the
    // test's own value and restore that.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      // Copied into a string at once, since the text getenv points to may change with the setenv
      // below.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // A null value removes the variable, which the cases use for "not set" as opposed to "set but
    // empty".
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// 32 lower-case hexadecimal digits.
bool isDeviceId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The explicit option comes first, then VELKAN_DATA_DIR, both used as they are. XDG_DATA_HOME and
// then HOME follow, with a subdirectory added. Empty text counts as not set at the first two
// places, and a relative XDG path is skipped.
TEST(DeviceDataDir, FollowsTheOverrideOrder) {
  const struct {
    const char* name;
    std::optional<std::string> override;
    const char* velkanDataDir;
    const char* xdgDataHome;
    const char* home;
    std::string expected;
  } cases[] = {
      {"option wins", "/opt/d", "/env/d", "/xdg", "/home/u", "/opt/d"},
      {"empty option ignored", "", "/env/d", "/xdg", "/home/u", "/env/d"},
      {"env", std::nullopt, "/env/d", "/xdg", "/home/u", "/env/d"},
      {"xdg", std::nullopt, nullptr, "/xdg", "/home/u", "/xdg/velkan"},
      {"empty env ignored", std::nullopt, "", "/xdg", "/home/u", "/xdg/velkan"},
      {"home", std::nullopt, nullptr, nullptr, "/home/u", "/home/u/.local/share/velkan"},
      {"relative xdg ignored", std::nullopt, nullptr, "rel/xdg", "/home/u", "/home/u/.local/share/velkan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so one case's variables are undone before the next begins.
    ScopedEnv env;
    // All three are set or removed each time, so the environment of the machine running the test
    // can't decide the result.
    env.set("VELKAN_DATA_DIR", c.velkanDataDir);
    env.set("XDG_DATA_HOME", c.xdgDataHome);
    env.set("HOME", c.home);
    const auto override = c.override ? std::optional<std::filesystem::path>(*c.override) : std::nullopt;
    EXPECT_EQ(Device::resolveDataDir(override), std::filesystem::path(c.expected));
  }
}

TEST(Device, CreatesItsDataDirAndKeepsOneDeviceId) {
  test_support::TempDir dir;
  const auto dataDir = dir / "nested" / "velkan";
  std::string first;
  {
    Device device(dataDir);
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
    first = device.deviceId();
    EXPECT_TRUE(isDeviceId(first)) << first;
  }
  EXPECT_EQ(Device(dataDir).deviceId(), first);
  // The file holds the id and a line end, so the reader has to accept that newline without taking
  // the id for unusable.
  EXPECT_EQ(dir.read("nested/velkan/device_id"), first + "\n");

  // Another install draws its own.
  test_support::TempDir other;
  EXPECT_NE(Device(other.path()).deviceId(), first);
}

// Upper-case digits count as unusable too, even at the right length, so the stored form is always
// lower case.
TEST(Device, ReplacesAnUnusableStoredId) {
  for (const char* stored : {"", "short", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", "0123456789ABCDEF0123456789ABCDEF"}) {
    SCOPED_TRACE(stored);
    test_support::TempDir dir;
    dir.write("device_id", stored);
    const std::string id = Device(dir.path()).deviceId();
    EXPECT_TRUE(isDeviceId(id)) << id;
    // A second object gives the same id, so the replacement was written to the file and not just
    // held in memory.
    EXPECT_EQ(Device(dir.path()).deviceId(), id);
  }
}

TEST(Device, VersionModelScreenAndQuality) {
  test_support::TempDir dir;
  Device device(dir.path());
  EXPECT_EQ(Device::version(), VELKAN_VERSION);
  int major = -1, minor = -1, patch = -1;
  // sscanf returns the number of fields it read, so 3 means all three parts are there and numeric.
  EXPECT_EQ(std::sscanf(Device::version().c_str(), "%d.%d.%d", &major, &minor, &patch), 3) << Device::version();
  EXPECT_FALSE(device.model().empty());

  EXPECT_EQ(device.screenSize(), (engine::ScreenSize{1280, 720}));
  device.setScreenSize(1920, 1080);
  EXPECT_EQ(device.screenSize(), (engine::ScreenSize{1920, 1080}));

  EXPECT_EQ(Device::qualityNames(), (std::vector<std::string>{"Fastest", "Simple", "Fantastic"}));
  device.setQualityLevel(0);
  EXPECT_EQ(device.qualityLevel(), 0);
  EXPECT_EQ(device.qualityName(), "Fastest");

  // Each call below is out of range: level 3 is one past the last of three names, -1 is below the
  // first, and a width of 0 is no screen. Each leaves the old value and logs one warning.
  LogCapture capture;
  device.setQualityLevel(3);
  device.setQualityLevel(-1);
  device.setScreenSize(0, 720);
  EXPECT_EQ(device.qualityName(), "Fastest");
  EXPECT_EQ(device.screenSize(), (engine::ScreenSize{1920, 1080}));
  EXPECT_EQ(capture.count(LogLevel::Warning), 3u);
}

}  // namespace
