// Files of the tests: paths beside the test program, whole files read and
// written as bytes.
#pragma once

#include <string>

// The path of the name in the test program's folder.
std::string BesideProgram(const char* pszName);
// The file's bytes; empty when it cannot be opened.
std::string ReadFileBytes(const std::string& path);
// Writes the bytes, replacing the file; a failure fails the test.
void WriteFileBytes(const std::string& path, const std::string& bytes);
