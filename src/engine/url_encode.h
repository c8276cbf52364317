// Percent-encoding for URLs. Query values keep every character that may
// stand in a query as it is ("2,3~2", "08:00:00") and encode the rest: the
// blank (as %20), "&", "=", "#", "+", "%", quotes, angle brackets, other
// characters that cannot appear in a URL, and every byte outside ASCII.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// One query value (or key).
std::string urlEncode(std::string_view value);

// A whole URL made safe to send: only characters that can never stand in a
// URL are encoded (blank, quotes, angle brackets, control and non-ASCII
// bytes, ...); its structure ("?", "&", "=", "%XX") is left alone, so an
// already encoded URL is unchanged.
std::string escapeUrl(std::string_view url);

// One name or value of an application/x-www-form-urlencoded body: letters,
// digits and "*-._" stay, a blank becomes "+", every other byte %XX.
std::string formEncode(std::string_view value);

}  // namespace engine
