/*
 * Works out where the program keeps its files and describes the machine it runs on. The
 * constructor creates the data directory before it loads the device identifier, which is stored
 * inside it. The identifier is reused on later runs as long as its file holds a well-formed one.
 * The setters for screen size and quality level log a warning and keep the old value when given
 * one out of range.
 */
#include "engine/device.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>

#include <sys/utsname.h>

#include "base/whole_file.h"
#include "engine/hex.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr std::size_t kDeviceIdLength = 32;

std::string envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string readModel() {
  struct utsname info {};
  if (::uname(&info) != 0) return "unknown";
  return std::string(info.sysname) + " " + info.machine;
}

// Accepts just the form drawDeviceId() writes, 32 lower-case hex digits; a stored value in upper
// case counts as malformed.
bool isDeviceId(const std::string& text) {
  if (text.size() != kDeviceIdLength) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string drawDeviceId() {
  std::random_device device;
  std::string bytes;
  while (bytes.size() < kDeviceIdLength / 2) bytes += static_cast<char>(device() & 0xffu);
  return hexEncode(bytes, HexCase::Lower);
}

// The identifier kept in the data directory, or a new one drawn and kept.
std::string loadOrCreateDeviceId(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / "device_id";
  if (const std::optional<std::string> text = base::readWholeFile(file)) {
    // Without a newline find() returns npos and the whole text is kept, so the file may end with
    // or without one.
    std::string stored = text->substr(0, text->find('\n'));
    if (isDeviceId(stored)) return stored;
  }
  // Reached when the file cannot be read or its first line is malformed; the write below then
  // replaces it.
  std::string id = drawDeviceId();
  if (base::writeFileAtomically(file, id + '\n'))
    Log::warning("Device: cannot store the device identifier in " + file.string());
  // Returned even when storing it failed, so this run still has an identifier, though a later run
  // may draw a different one.
  return id;
}

}  // namespace

Device::Device(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)), model_(readModel()) {
  std::error_code ec;
  // The error_code form reports failure without throwing, and a directory that already exists is
  // no error. After a failure construction still goes on.
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) Log::error("Device: cannot create the data directory " + dataDir_.string() + ": " + ec.message());
  deviceId_ = loadOrCreateDeviceId(dataDir_);
}

// The first usable source wins: a non-empty override, VELKAN_DATA_DIR, XDG_DATA_HOME, then HOME.
// The first two are taken as they are, while the others get subdirectories added.
std::filesystem::path Device::resolveDataDir(const std::optional<std::filesystem::path>& override) {
  if (override && !override->empty()) return *override;
  if (std::string dir = envOrEmpty("VELKAN_DATA_DIR"); !dir.empty()) return dir;
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (std::string xdg = envOrEmpty("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
    return std::filesystem::path(xdg) / "velkan";
  // Built as a path, not by assigning "." to the text: GCC 12 at -O3 reports a
  // false -Wrestrict overlap for that assignment.
  const std::string home = envOrEmpty("HOME");
  // Without HOME the path is relative, so it depends on the current working directory.
  const std::filesystem::path base = home.empty() ? std::filesystem::path(".") : std::filesystem::path(home);
  return base / ".local" / "share" / "velkan";
}

// Takes neither an override nor VELKAN_DATA_DIR, so moving the data directory with those leaves
// the state directory where it was.
std::filesystem::path Device::resolveStateDir() {
  // A relative XDG_STATE_HOME is invalid and ignored.
  if (std::string xdg = envOrEmpty("XDG_STATE_HOME"); !xdg.empty() && xdg.front() == '/')
    return std::filesystem::path(xdg) / "velkan";
  std::string home = envOrEmpty("HOME");
  if (home.empty()) home = ".";
  return std::filesystem::path(home) / ".local" / "state" / "velkan";
}

std::string Device::version() { return VELKAN_VERSION; }

void Device::setScreenSize(int width, int height) {
  // One bad dimension rejects both, so the stored width and height change together.
  if (width <= 0 || height <= 0) {
    Log::warning("Device: ignored screen size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  screen_ = ScreenSize{width, height};
}

const std::vector<std::string>& Device::qualityNames() {
  // A level is an index into this list, so reordering the names changes what a given level means.
  static const std::vector<std::string> names{"Fastest", "Simple", "Fantastic"};
  return names;
}

void Device::setQualityLevel(int level) {
  // With three names, levels 0 to 2 pass. qualityName() indexes without a check of its own and
  // relies on this one.
  if (level < 0 || level >= static_cast<int>(qualityNames().size())) {
    Log::warning("Device: no rendering quality preset " + std::to_string(level));
    return;
  }
  quality_ = level;
}

const std::string& Device::qualityName() const { return qualityNames()[static_cast<std::size_t>(quality_)]; }

}  // namespace engine
