// Gathering the file paths that a drop of files and folders stands for.
#pragma once

#include <string>
#include <vector>

// Appends the files that path stands for: the path itself when it names a
// file (any name, no extension test), else every file of the folder, in the
// order the file system lists them, and with bRecursive the files of its
// subfolders depth-first where each subfolder turns up. A child is joined with
// one '/' added even after a trailing one. Symbolic links to folders met inside
// the walk are not followed, so a link loop cannot make the walk endless.
// False when path names nothing or a folder cannot be listed; the walk then
// stops there and what was gathered before stays in arr.
bool CollectFiles(const std::string& path, std::vector<std::string>& arr, bool bRecursive);
