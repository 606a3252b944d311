// setups.h -- the computer's setup at the start of each game: random, designed (a row of the setups
// database, widened for Enhanced) or generated from the Blitz templates. Every routine writes the
// computer's setup rows of AIBoard, AISetupBombed, GameStats.AISetupNumber and, for designed and
// generated setups, AISetupName.
#pragma once

#include <cstdint>
#include <string>

struct TPositionContext;

// The setup numbers of the setups that do not come from the database.
constexpr int32_t RandomSetupNumber = 99999;
constexpr int32_t GeneratedBlitzSetupNumber = 77777;

// BlitzTemplates[bombs 0..6][template 1..5 - 1][template row 1..4 - 1]: ten cells each, column 1 first;
// F a flag candidate, B a bomb, '.' free. Template row 1 is the back row.
extern const char* const BlitzTemplates[7][5][4];

// SetupsDatabaseName is the setups database of the library's data folder.
std::string SetupsDatabaseName();

// CreateAISetup lays out the computer's pieces once the new game has been reset: designed (or for
// Blitz generated) when SetupIsRandom[1] is 0, random when it is 1, nothing otherwise.
void CreateAISetup(TPositionContext& ctx);
// CreateRandomAISetup deals the mode's piece list at random over the setup rows.
void CreateRandomAISetup(TPositionContext& ctx);
// CreateDesignedAISetup: a designed Classic or Enhanced setup, a generated Blitz one.
void CreateDesignedAISetup(TPositionContext& ctx);
// LoadDesignedClassicSetup and LoadDesignedEnhancedSetup copy a randomly chosen row of "Classic Setups"
// (only rows with a bombed flag when the option asks for them), widened to eleven columns for
// Enhanced. When the database cannot be read or holds no row that may be taken, the computer gets a
// random setup, SetupIsRandom[1] becomes 1 for the game, and the reason is shown once.
void LoadDesignedClassicSetup(TPositionContext& ctx);
void LoadDesignedEnhancedSetup(TPositionContext& ctx);
// GenerateBlitzSetup builds a setup from a random template for the Blitz bomb count.
void GenerateBlitzSetup(TPositionContext& ctx);

// The steps of GenerateBlitzSetup, which share its marks of placed piece-list entries.
// BlitzBoardRow turns template row k (1 = back) into a board row.
int BlitzBoardRow(int k);
// IsPieceUnplaced: an entry of the rank in the computer's half of AIMode.PieceList is not yet placed.
bool IsPieceUnplaced(int rank);
// PlaceBlitzPiece puts the rank on (column, row) and marks its first unplaced entry placed; nothing
// happens when no entry of the rank is left.
void PlaceBlitzPiece(TPositionContext& ctx, int column, int row, int rank);
// PlaceRankInRow visits the row's columns in a random order and places the rank on every empty square
// while an entry of it is unplaced.
void PlaceRankInRow(TPositionContext& ctx, int rank, int row);
