// gamefileformat.h -- the saved games (".gam") and game logs (".log") as files: the reader that
// checks a whole file against the current mode into a TLoadedGame before anything is taken over, the
// temporary move file rewritten from a loaded game, and the signature check of a written file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game.h"
#include "movefile.h"
#include "tavik/records.h"

namespace game {

extern const char* const InvalidGameFileMessage;  // "The game file is invalid or an old version."

// LoadFailure: Unreadable for a file that cannot be opened, EndsEarly for one cut short, Invalid for one
// that cannot belong to a game of the current mode.
enum class LoadFailure { None, Unreadable, EndsEarly, Invalid };

// TLoadedGame is everything a load changes, built aside and taken over only when the whole file held.
// About 1.3 MB, so it lives on the heap.
struct TLoadedGame {
    TBoard Board;
    TBoard Starting;
    TMoveHistory History;
    TPositionHistory Positions;
    int32_t Current = 0;
    int32_t Last = 0;
    uint8_t ComputerRandom = 0;
    uint8_t UserRandom = 0;
    uint8_t ComputerFirst = 0;
    uint8_t Bombed = 0;
    uint8_t Lotto = 255;
    uint8_t Blitz[11] = {};
    std::string ComputerSetup, UserSetup, Author, Comment;
    // The file's author or comment was longer than a save writes back (GameFileAuthorLength,
    // GameFileCommentLength): Author or Comment holds that much of it.
    bool AuthorCut = false, CommentCut = false;
    std::vector<TMoveFileRecord> Changes;
};

// WriteLoadedMoveFile replaces the temporary move file by the game's change records, through a file
// beside it, so that a failed write leaves the old one.
bool WriteLoadedMoveFile(const std::vector<TMoveFileRecord>& changes);
// LooksLikeGameFile: whole records, the header, the information record and every recorded move, and
// the file's signature at its start.
bool LooksLikeGameFile(const std::string& path, off_t size, int32_t recordedMoves);

}  // namespace game
