// An object's serialized form in memory, for tests of stored layouts.
#pragma once

#include <vector>

#include "platform/framework/include/framework.h"

// The bytes obj.Serialize writes to a storing archive.
std::vector<BYTE> StoreToBytes(CObject& obj);
// Serializes obj from the bytes; false when the archive threw (the
// exception is deleted).
bool LoadFromBytes(CObject& obj, const std::vector<BYTE>& bytes);
