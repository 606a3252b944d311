// textstrings.h -- the module strings: the fixed texts that name ranks and skill levels and describe each piece.
#pragma once

namespace game {

// RankNames[rank 1..12]; index 0 is empty.
extern const char* const RankNames[13];
// SkillLevelNames[level 1..3]; index 0 is empty.
extern const char* const SkillLevelNames[4];
// RankDescriptions[3 * (rank - 1) + mode], mode 0 Classic, 1 Enhanced, 2 Blitz.
extern const char* const RankDescriptions[36];

}  // namespace game
