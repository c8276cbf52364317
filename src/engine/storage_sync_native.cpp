/*
 * Stubs for files already on disk, so problem() stays empty.
 */
#include "engine/storage_sync.h"

namespace engine {

void StorageSync::changed() {}
void StorageSync::saveIfChanged() {}
std::string StorageSync::problem() { return {}; }

}  // namespace engine
