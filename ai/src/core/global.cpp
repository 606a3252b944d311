// global.cpp -- storage and start values of the library's game state.
#include "global.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <random>
#include <cstdio>

TBoard PreviousBoard;
TBoard StartBoard;
TPositionHistory AIPositionHistory;
uint8_t StrongestLottoRank = 0;
int32_t SavedRatingColumns[RatingColumnCount];

uint8_t AIGameMode = 0;
uint8_t Aggression = 0;
uint8_t OneTimeBombs = 0;
uint8_t DiagonalMovesOff = 0;
uint8_t JumpMovesOff = 0;
uint8_t BarrierMovesOff = 0;
uint8_t RangeAttacksOff = 0;
uint8_t PowerSquaresSetting = 0;
uint8_t SkillLevel = 0;
int32_t MoveTimeLimit = 0;
uint8_t TwoSquaresSetting = 0;
uint8_t MoreSquaresOff = 0;
uint8_t ContinuousChaseSetting = 0;
uint8_t ResumedChaseOff = 0;
uint8_t PositionRepetitionOff = 0;
uint8_t SetupIsRandom[3];
uint8_t AISetupBombed = 0;
uint8_t MoveTimerHidden = 0;
uint8_t BestMoveHidden = 0;
uint8_t ProgressBarHidden = 0;
uint8_t SideToBoardTop = 0;
uint8_t DebugEnabled = 0;
uint8_t DebugRoutes = 1;
int32_t DebugLastPly = 1;

uint8_t HeartbeatOption = 0;
uint8_t MoveLoggingOption = 0;
uint8_t BombedFlagsOption = 0;
uint8_t LottoDefenseOption = 0;
uint8_t SetupMatchingOption = 0;
uint8_t BluffDefenseOption = 0;
uint8_t MatchThreshold = 0;
std::string CreateGameOptions;
std::string JoinGameOptions;

TModeGeometry AIModeGeometry;
uint8_t AIPieceList[MaxPiecesPerSide][2];
TModeCounts ModeCounts;
TModeCounts CustomPieceCounts;

TDirection AIDirectionTables[24];

namespace {
// The tables hold their values from load on, as the new-game reset would fill them.
struct TDirectionLoader {
    TDirectionLoader() { FillDirectionTables(); }
} DirectionLoader;
}  // namespace

void FillDirectionTables() {
    for (int i = 0; i < 24; ++i) AIDirectionTables[i] = DirectionOrder[i];
}

uint8_t AINoMove = 0;
uint8_t AIAcceptsDraw = 0;
int32_t TotalAIMilliseconds = 0;
uint8_t GameResult[2];

std::string AIDataFolder;
std::string AIUserName;
std::string CurrentGameAuthor;
std::string AITempFileName;
std::string AISetupName;
TMoveTimerCallBack MoveTimerCallBack = nullptr;
TBestMoveCallBack BestMoveCallBack = nullptr;
TProgressBarCallBack ProgressBarCallBack = nullptr;
TWriteDebugToBoardCallBack WriteDebugToBoardCallBack = nullptr;

// Random generator and knowledge flags (implementmove, paths).
namespace {
std::mt19937 RandomGenerator;
bool RandomSeedFixed = false;
uint32_t FixedRandomSeed = 0;
}  // namespace

int Random(int n) {
    if (n < 1) return 0;
    return static_cast<int>(RandomGenerator() % static_cast<uint32_t>(n));
}

void Randomize() {
    if (RandomSeedFixed) {
        RandomGenerator.seed(FixedRandomSeed);
        return;
    }
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    RandomGenerator.seed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

void SetRandomSeed(uint32_t seed) {
    RandomSeedFixed = true;
    FixedRandomSeed = seed;
    RandomGenerator.seed(seed);
}

TSquareRef AIFlagSquare;
uint8_t AIFlagBombedIn = 0;
uint8_t OpponentFlagBombedIn = 0;
uint8_t LottoDefenseActive = 0;

TSideTotals SideTotals[3];
TOddsTriple UUWeightedOdds[12][12];

// Bomb and flag odds (bombflagodds).
uint8_t FlagEnclosureMap[12][12];
TBombNeighbourMark BombNeighbourMarks[12][12];

// Rank odds (rankodds).
uint8_t UUMobileRankOdds[12][12][11];
uint8_t GuessedRankOdds[12][12][11];
int32_t UUAttackWinPercent[12][12][11];

// Last-move summary (guessrules).
TSquareRef LastFrom;
TSquareRef LastTo;
uint8_t GainKind;
int32_t GainValue;
uint8_t GainPieceId;
uint8_t EscapedThreat;
uint8_t ThreatenerId;
TSquareRef AILastFrom;
TSquareRef AILastTo;
uint8_t OpponentFlagKnown = 0;

// Neighbour scans (scanboard).

// setups and the opponent statistics.
TGameStats GameStats;
uint8_t MatchedSetup[12][12];

const char* const AttackResultNames[5] = {"VACANT", "WIN   ", "LOSE  ", "DRAW  ", "USEFUL"};
const char RankLetters[16] = "0123456789SFBUM";

void ShowMessage(const std::string& text) {
    using TShow = void (*)(const char*);
    auto show = reinterpret_cast<TShow>(dlsym(RTLD_DEFAULT, "TavikShowMessage"));
    if (show) {
        show(text.c_str());
    } else {
        std::fprintf(stderr, "TavikAI: %s\n", text.c_str());
    }
}

void ShowFailure(const std::string& text) {
    using TShow = void (*)(const char*);
    if (auto show = reinterpret_cast<TShow>(dlsym(RTLD_DEFAULT, "TavikShowFailure")))
        show(text.c_str());
    else
        ShowMessage(text);
}
