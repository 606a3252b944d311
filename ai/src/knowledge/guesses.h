// guesses.h -- the AI's belief about each hidden opponent piece (and its model of what the opponent
// believes about the AI's pieces): the knowledge states, setting, dropping and re-aiming a guess, the
// guess statistics, the first guesses of pieces that just moved, and the guess upkeep after the
// opponent's move. Everything works on AIBoard; squares are column x, row y, from 1.
#pragma once

#include <cstdint>
#include <string>

struct TPositionContext;
struct TKnowledgeContext;

// TStatusSet: a constant set of TKnowledgeStatus codes 0..15; larger codes are in no set.
struct TStatusSet {
    uint16_t Members;  // bit k set = code k is a member
    constexpr bool Has(int status) const { return status >= 0 && status <= 15 && ((Members >> status) & 1) != 0; }
};
// StatusBits builds a set from a list of codes.
template <typename... Codes>
constexpr TStatusSet StatusBits(Codes... codes) {
    return TStatusSet{static_cast<uint16_t>(((1u << codes) | ... | 0u))};
}

inline constexpr TStatusSet GuessedStatuses = StatusBits(1, 2, 3, 4, 5, 6);          // any guess
inline constexpr TStatusSet ConfidentStatuses = StatusBits(5, 6, 7);                // counts as covering a rank
inline constexpr TStatusSet FirmStatuses = StatusBits(2, 3, 5, 6, 7, 8);            // the threat rules act on it
inline constexpr TStatusSet OneMoveOrFirmerStatuses = StatusBits(4, 5, 6, 7, 8);
inline constexpr TStatusSet RouteOrFirmerStatuses = StatusBits(5, 6, 7, 8);
inline constexpr TStatusSet MatchedOrKnownStatuses = StatusBits(7, 8);

// KnowledgeStatusText: the name a guess message shows for the status ("" for 0, 7, 8 and others).
const char* KnowledgeStatusText(int status);

// MostCommonUnknownRank: by the public count of the opponent's pieces of rank 1..10 that are not known
// (its remaining pieces less those known), the rank 1..7 held most often (ties to the weaker rank);
// without any of those 9, 8 or 10 when counted, else 7.
uint8_t MostCommonUnknownRank(TPositionContext& ctx);

// MakeInitialGuesses gives every moved piece without a belief its first guess: an AI piece is taken to
// be suspected of its real rank; an opponent piece becomes a One move Eight when it could reach the AI
// flag soon, else a Speculative guess of the most common unknown rank.
void MakeInitialGuesses(TPositionContext& ctx);

// RecountGuessStatistics rebuilds GuessedPieces and GuessedBeatMe from the board.
void RecountGuessStatistics(TPositionContext& ctx);

// CountConfidentGuesses: moved opponent pieces believed to be the rank with a confident status.
int CountConfidentGuesses(TPositionContext& ctx, int rank);

// SetGuess makes the square's piece a guess of the rank with the bound and status kind, formed now.
void SetGuess(TPositionContext& ctx, int rank, int bound, int x, int y, int kind);

// Unguess drops the square's guess (a matched one only when force is set): the piece becomes unknown
// moved or unmoved again. The reason goes into the debug box.
void Unguess(TPositionContext& ctx, int x, int y, bool force, const char* reason);

// Reguess re-aims the square's guess at the possible rank up to min(bound, 9) with the most unknown
// opponent pieces left (ties to the weaker rank); with none it drops the guess by force.
void Reguess(TPositionContext& ctx, int x, int y, const char* reason);

// DropSpeculativeGuesses drops Speculative guesses of ranks already covered by enough confident guesses.
void DropSpeculativeGuesses(TPositionContext& ctx);

// DropUnmovedSameRankGuesses drops guesses on unmoved pieces whose rank, held only once by the
// opponent, a moved piece already confidently holds.
void DropUnmovedSameRankGuesses(TPositionContext& ctx);
