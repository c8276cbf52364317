// The keys each endpoint of the game server reads, in the client's order,
// with their value forms and the columns that store them.
#pragma once

#include <vector>

#include "server/value_forms.h"

namespace velkan_server {

// "/login" query.
const std::vector<FieldRule>& loginFields();
// "/snapshot" form body (its "uid" travels in the query).
const std::vector<FieldRule>& snapshotFields();
// "/report_booking" query.
const std::vector<FieldRule>& bookingFields();
// "/report_level" query.
const std::vector<FieldRule>& levelFields();

// Position of `key` in `rules` (the rules are fixed, so a miss is a bug).
std::size_t fieldIndex(const std::vector<FieldRule>& rules, const char* key);

}  // namespace velkan_server
