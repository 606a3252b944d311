// textstrings.cpp -- the fixed texts that name ranks and skill levels and describe each piece.
#include "textstrings.h"

namespace game {

// Order follows the rank numbers: Marshal 1 through Spy 10 in falling strength, then Flag 11 and
// Bomb 12, so a rank value indexes the array with no offset.
const char* const RankNames[13] = {"",        "Marshal",    "General",  "Colonel", "Major",
                                   "Captain", "Lieutenant", "Sergeant", "Miner",   "Scout",
                                   "Spy",     "Flag",       "Bomb"};

const char* const SkillLevelNames[4] = {"", "Beginner", "Intermediate", "Expert"};

namespace {
// Each text is defined once and reused by RankDescriptions across the three mode columns; only
// Captain, Lieutenant and Sergeant have a separate Enhanced text, and Blitz always shares the
// Classic one.
const char* const Marshal = "Marshal: Strongest piece. Only the Spy can capture the Marshal.";
const char* const General = "General: Second strongest piece. Only the Marshal can capture the General.";
const char* const Colonel = "Colonel: Third strongest piece.";
const char* const Major = "Major: Fourth strongest piece.";
const char* const Captain = "Captain: Fifth strongest piece.";
const char* const CaptainEnhanced = "Captain: Able to move diagonally.";
const char* const Lieutenant = "Lieutenant: Sixth strongest piece.";
// Used only in the Enhanced column: Lieutenant (rank 6) in Enhanced mode (1) is index 3 * 5 + 1 =
// 16, which holds this text.
const char* const LieutenantEnhanced = "Lieutenant: Able to jump over adjacent pieces.";
const char* const Sergeant = "Sergeant: Seventh strongest piece.";
const char* const SergeantEnhanced =
    "Sergeant: Able to cross directly from one side of a barrier (lake) to the other.";
const char* const Miner = "Miner: Only piece that can capture a Bomb.";
const char* const Scout = "Scout: Able to move two or more squares in a straight line.";
const char* const Spy = "Spy: Weakest piece, except it can capture the Marshal.";
const char* const Flag = "Flag: Can't move. Any piece can capture the Flag and win the game.";
// Bomb is rank 12, the last row, so its three entries are indexes 33 to 35, the end of the 36.
const char* const Bomb = "Bomb: Can't move. Only a Miner can capture a Bomb.";
}  // namespace

// Rows of three: Classic, Enhanced, Blitz.
const char* const RankDescriptions[36] = {
    Marshal,    Marshal,            Marshal,    General,  General,         General,
    Colonel,    Colonel,            Colonel,    Major,    Major,           Major,
    Captain,    CaptainEnhanced,    Captain,    Lieutenant, LieutenantEnhanced, Lieutenant,
    Sergeant,   SergeantEnhanced,   Sergeant,   Miner,    Miner,           Miner,
    Scout,      Scout,              Scout,      Spy,      Spy,             Spy,
    Flag,       Flag,               Flag,       Bomb,     Bomb,            Bomb};

}  // namespace game
