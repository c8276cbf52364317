// StaticFiles: the files of one folder served read-only over the game
// server's own port (the browser build's page, script, program and data, so
// the page and the API share one origin and the browser needs no
// cross-origin rules). "/" is the folder's index.html. Only plain names
// below the folder are served: a path with "..", ".", an empty segment, a
// backslash or a control byte, or one that leaves the folder through a
// link, is not found; nothing is ever written or listed.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace velkan_server {

class StaticFiles {
 public:
  // `root` must be an existing folder (checked by the caller's option).
  explicit StaticFiles(const std::filesystem::path& root);

  // Answers a GET or HEAD of a file below the root; false (res untouched)
  // when the path names none.
  bool serve(const httplib::Request& req, httplib::Response& res) const;

  // The file a request path names, when it is one we serve.
  std::optional<std::filesystem::path> fileFor(const std::string& requestPath) const;
  static std::string contentType(const std::filesystem::path& file);

 private:
  std::filesystem::path root_;
};

}  // namespace velkan_server
