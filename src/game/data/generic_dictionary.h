// GenericDictionary: the text-keyed bag of values carried by notifications. Values of any
// type are held as values; objects travel as pointers (a null pointer reads back as null).
// Adding a key twice, reading an absent key or reading with the wrong type throws.
#pragma once

#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velkan {

class GenericDictionary {
 public:
  GenericDictionary() = default;

  template <typename T>
  void Add(std::string_view key, T value) {
    auto [it, inserted] = _dict.try_emplace(std::string(key), std::any(std::move(value)));
    if (!inserted) throw std::invalid_argument("GenericDictionary: key already present: " + std::string(key));
  }

  template <typename T>
  T GetValue(std::string_view key) const {
    auto it = _dict.find(key);
    if (it == _dict.end()) throw std::out_of_range("GenericDictionary: no key " + std::string(key));
    if (const T* value = std::any_cast<T>(&it->second)) return *value;
    throw std::invalid_argument("GenericDictionary: key " + std::string(key) + " holds another type");
  }

  bool has(std::string_view key) const { return _dict.find(key) != _dict.end(); }
  std::size_t size() const { return _dict.size(); }

 private:
  std::map<std::string, std::any, std::less<>> _dict;
};

}  // namespace velkan
