// Clearing away the temporary folder trees that tests build.
#pragma once

#include <string>

// Deletes a folder with all files and folders below it; what cannot be
// deleted is left.
void RemoveTree(const std::string& dir);
