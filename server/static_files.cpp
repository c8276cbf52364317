/*
 * Answers GET and HEAD requests with files from one root folder. A request path is first checked
 * segment by segment as text, then resolved on disk with its links followed, and the result must
 * still lie under the root. Only then is the file read whole into memory and sent with a type
 * chosen by its extension.
 */
#include "server/static_files.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>

namespace velkan_server {
namespace {

bool plainSegment(const std::string& segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  // Unsigned, so the bytes of UTF-8 names (0x80 and up) do not count as negative and fail the test
  // for control characters.
  for (unsigned char c : segment)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
  return true;
}

bool below(const std::filesystem::path& file, const std::filesystem::path& root) {
  // Compares whole path components, not characters: with root /srv/web, /srv/web/a.js is below it,
  // but /srv/web2/a.js and the root itself are not.
  auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return rootEnd == root.end() && fileAt != file.end();
}

}  // namespace

StaticFiles::StaticFiles(const std::filesystem::path& root) {
  std::error_code error;
  // Links are resolved here because fileFor() compares this path with a canonical one.
  root_ = std::filesystem::canonical(root, error);
  if (error) root_ = std::filesystem::absolute(root).lexically_normal();
}

std::optional<std::filesystem::path> StaticFiles::fileFor(const std::string& requestPath) const {
  if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
  const std::string relative = requestPath == "/" ? "index.html" : requestPath.substr(1);
  std::filesystem::path file = root_;
  std::istringstream segments(relative);
  std::string segment;
  while (std::getline(segments, segment, '/')) {
    if (!plainSegment(segment)) return std::nullopt;
    file /= segment;
  }
  // getline yields no empty last segment for "a/", so the loop misses the trailing slash.
  // `relative` is never empty here, as "/" became index.html.
  if (relative.back() == '/') return std::nullopt;
  // A link inside the folder may not lead out of it.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  if (error || !below(real, root_) || !std::filesystem::is_regular_file(real, error)) return std::nullopt;
  return real;
}

std::string StaticFiles::contentType(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
      {".json", "application/json"},         {".png", "image/png"},
      {".css", "text/css; charset=utf-8"},   {".txt", "text/plain; charset=utf-8"},
  };
  // The lookup is case-sensitive: "A.PNG" goes out as application/octet-stream.
  const auto found = kTypes.find(file.extension().string());
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

bool StaticFiles::serve(const httplib::Request& req, httplib::Response& res) const {
  if (req.method != "GET" && req.method != "HEAD") return false;
  const std::optional<std::filesystem::path> file = fileFor(req.path);
  // On false `res` is untouched, so the caller can still answer the request itself.
  if (!file) return false;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return false;
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  res.status = 200;
  // A rebuilt page is picked up on the next load.
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(std::move(body), contentType(*file));
  return true;
}

}  // namespace velkan_server
