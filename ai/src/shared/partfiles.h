// partfiles.h -- the files the programs and the library write beside a target before they take its
// place (or keep the earlier file aside while a save runs), and the clean-up of those a killed process
// left behind. Their names are hidden and unique, "." + the target's file name + "." + process id + "-"
// + eight hex digits + "." + kind, e.g. ".mine.gam.4711-0a1b2c3d.saving", so that no file of a player is
// taken for one. A part file is always made new (O_EXCL), so a link planted at a name is never followed,
// and the rename over the target replaces a link there rather than writing through it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// PartFileKinds: the kinds of part file the programs make. "copying" is a default file of the data tree
// on its way in; the others are a save's, a written file's and an earlier game kept aside.
inline constexpr const char* PartFileKinds[] = {"saving", "writing", "kept", "copying"};

// PartFileName is a new name of that form beside target; the file is not made, and a name taken since
// is the caller's to refuse (O_EXCL, link).
std::string PartFileName(const std::string& target, const char* kind);

// CreatePartFile makes a new, empty part file beside target for reading and writing (mode 0666 before
// the umask), never one that exists and never through a link; its descriptor, with name set, or -1 with
// errno. opener, when given, stands in for ::open (a test's failing or counting one).
int CreatePartFile(const std::string& target, const char* kind, std::string& name,
                   int (*opener)(const char* path, int flags, mode_t mode) = nullptr);

// KeepPartFile gives the file at target a second name beside it, a new part file of that kind, so that
// the file can be put back as it was: a second link to it, or, where the file system makes no links, a
// copy (its bytes and permissions) written into a part file made as CreatePartFile makes one and only
// through its descriptor, never through a name. name is that part file; false with errno when neither
// could be made, and then no part file of its making is left. linker and opener, when given, stand in
// for ::link and ::open (a test's failing or racing ones).
bool KeepPartFile(const std::string& target, const char* kind, std::string& name,
                  int (*linker)(const char* from, const char* to) = nullptr,
                  int (*opener)(const char* path, int flags, mode_t mode) = nullptr);

// CreateInPlace makes a new, empty file for reading and writing in target's place: a part file renamed
// over target at once, so that whatever stood there (a file, a link) is replaced, never written through.
// Its descriptor, or -1 with errno; on a failure target is as it was.
int CreateInPlace(const std::string& target, const char* kind = "writing");

// WriteInPlace puts a file of these bytes in target's place through a part file renamed over it; false
// with errno when that fails, target then as it was and no part file left.
bool WriteInPlace(const std::string& target, std::string_view bytes, const char* kind = "writing");

// TPartFile is a part file a killed save left: the file, its kind and the target it was made for.
struct TPartFile {
    std::string Path, Kind, Target;
};

// StalePartFiles lists the part files in folder (not below it) that are of that form exactly, regular
// files (no links) owned by this user, made by a process that has ended. No other file is listed.
std::vector<TPartFile> StalePartFiles(const std::string& folder);
