// partfiles.h -- the files a save writes beside its target before they take its place (or keep the
// earlier file aside while a save runs), and the clean-up of those a killed save left behind. Their
// names are hidden and unique, "." + the target's file name + "." + process id + "-" + eight hex digits
// + "." + kind, e.g. ".mine.gam.4711-0a1b2c3d.saving", so that no file of a player is taken for one.
#pragma once

#include <string>
#include <vector>

// PartFileKinds: the kinds of part file the programs make.
inline constexpr const char* PartFileKinds[] = {"saving", "writing", "kept"};

// PartFileName is a new name of that form beside target; the file is not made, and a name taken since
// is the caller's to refuse (O_EXCL, link).
std::string PartFileName(const std::string& target, const char* kind);

// CreatePartFile makes a new, empty part file beside target for writing (mode 0666 before the umask),
// never one that exists; its descriptor, with name set, or -1 with errno.
int CreatePartFile(const std::string& target, const char* kind, std::string& name);

// TPartFile is a part file a killed save left: the file, its kind and the target it was made for.
struct TPartFile {
    std::string Path, Kind, Target;
};

// StalePartFiles lists the part files in folder (not below it) that are of that form exactly, regular
// files (no links) owned by this user, made by a process that has ended. No other file is listed.
std::vector<TPartFile> StalePartFiles(const std::string& folder);
