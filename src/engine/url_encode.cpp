/*
 * Builds an encoded copy of the text one byte at a time, passing each byte through or writing it
 * as a percent sign and hex digits. The three encoders share the escaping and differ in which
 * bytes they let through. Bytes are handled as unsigned char, so those of a multi-byte UTF-8
 * character are escaped one by one.
 */
#include "engine/url_encode.h"

#include <cctype>

#include "engine/hex.h"

namespace engine {
namespace {

void appendEscaped(std::string& out, unsigned char c) {
  out += '%';
  const char byte = static_cast<char>(c);
  appendHex(out, std::string_view(&byte, 1));
}

// The range check keeps bytes from 0x80 up out of std::isalnum, whose answer for them depends on
// the locale.
bool isAlnum(unsigned char c) { return c < 0x80 && std::isalnum(c); }

bool isHex(char c) { return hexDigitValue(c) >= 0; }

// Characters that stand in a query value unchanged: the unreserved ones and
// the delimiters that cannot change a query's structure.
bool keptInValue(unsigned char c) {
  if (isAlnum(c)) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '(':
    case ')':
    case '*':
    case ',':
    case ';':
    case ':':
    case '@':
    case '/':
    case '?':
      return true;
    default:
      return false;
  }
}

// Every character that may appear somewhere in a URL.
bool keptInUrl(unsigned char c) {
  if (isAlnum(c)) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string urlEncode(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (keptInValue(c))
      out += ch;
    else
      appendEscaped(out, c);
  }
  return out;
}

std::string escapeUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    // An existing %XX stays; a lone "%" is made into "%25".
    const bool escapeSequence = c == '%' && i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2]);
    // keptInUrl leaves out the percent sign, so it passes only at the head of a full escape: "%20"
    // stays, while "100%" becomes "100%25" and "%2" becomes "%252".
    if (keptInUrl(c) || escapeSequence)
      out += url[i];
    else
      appendEscaped(out, c);
  }
  return out;
}

std::string formEncode(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    // A literal plus is escaped because a plus stands for a blank here: "a b&c" becomes "a+b%26c".
    if (isAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
      out += ch;
    else if (c == ' ')
      out += '+';
    else
      appendEscaped(out, c);
  }
  return out;
}

}  // namespace engine
