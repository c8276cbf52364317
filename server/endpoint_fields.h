// The keys each endpoint of the game server reads, in the client's order,
// with their value forms and the columns that store them.
#pragma once

#include <vector>

#include "server/value_forms.h"

namespace velkan_server {

// "/login" query.
const std::vector<FieldSpec>& loginFields();
// "/snapshot" form body (its "uid" travels in the query).
const std::vector<FieldSpec>& snapshotFields();
// "/report_booking" query.
const std::vector<FieldSpec>& bookingFields();
// "/report_level" query.
const std::vector<FieldSpec>& levelFields();

// Position of `key` in `specs` (the specs are fixed, so a miss is a bug).
std::size_t fieldIndex(const std::vector<FieldSpec>& specs, const char* key);

}  // namespace velkan_server
