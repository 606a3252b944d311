// movefile.h -- access to the temporary move file, the game's undo log of 256-byte square-change
// records, shared by the library and the game program (each on its own copy of the file name).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// SeekChangeLog positions an open move file at the first record whose ChangeMove is moveNumber or more,
// or after the last whole record when there is none, and returns that byte offset; -1 when the file
// cannot be read or positioned. A trailing partial record counts as the end.
long long SeekChangeLog(std::FILE* file, int32_t moveNumber);

// DeleteExistingFile removes the file when it exists and makes sure it is gone, retrying briefly
// while it lingers. Returns true when no file of that name is left.
bool DeleteExistingFile(const std::string& fileName);
