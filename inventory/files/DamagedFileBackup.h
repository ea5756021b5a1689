#pragma once

#include "VantryArray.h"

#include <string>

// Keeps the bytes of a data file that could not be read completely before anything can
// replace it: a second name for the same file (which works even when the file cannot be
// read), or else a copy, under "<path>.damaged", "<path>.damaged.1", ... whichever no
// earlier backup has taken. When path is a link, the backup holds the file the link leads
// to, never the link, since a save replaces that file. Answers the backup's name, or an
// empty string when neither could be made or path leads to no regular file; reason then
// says why.
std::string KeepDamagedFile(const std::string& path, std::string* reason = nullptr);

// What a load that did not end well tells the user: why the file could not be read, or
// how much of it was.
CString ReadProblem(const char* fileName, const VantryArray& table);

// path leads (through links) to a regular file.
bool IsRegularFile(const std::string& path);
