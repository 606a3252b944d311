// records.h -- the code sets and byte-exact records that the library and the game program exchange
// and store in files. Plain naturally aligned structs reproduce every layout; the asserts pin them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the records are little-endian");

// TPieceCode: 0 none, 1..9 ranks One..Nine, 10 Spy, 11 Flag, 12 Bomb, 13 unknown unmoved, 14 unknown moved.
enum : uint8_t {
    rkNone = 0, rkMarshal = 1, rkGeneral = 2, rkColonel = 3, rkMajor = 4, rkCaptain = 5, rkLieutenant = 6,
    rkSergeant = 7, rkMiner = 8, rkScout = 9, rkSpy = 10, rkFlag = 11, rkBomb = 12,
    rkUnknownUnmoved = 13, rkUnknownMoved = 14
};
// TSide: 0 off the board or lake, 1 the computer, 2 its opponent, 3 an empty play square.
enum : uint8_t { sdNone = 0, sdAI = 1, sdOpponent = 2, sdEmpty = 3 };
// TMoveResult: outcome of a recorded move.
enum : uint8_t { mrNoAttack = 0, mrAttackerWon = 1, mrDefenderWon = 2, mrBothRemoved = 3 };
// TAttackResult: predicted outcome inside the search.
enum : uint8_t { arVacant = 0, arWin = 1, arLose = 2, arDraw = 3, arUseful = 4 };
// TGameMode.
enum : uint8_t { gmClassic = 0, gmEnhanced = 1, gmBlitz = 2 };
// TGameResult and TGameEndReason.
enum : uint8_t { grAIWins = 1, grOpponentWins = 2, grDraw = 3 };
enum : uint8_t {
    erAITookFlag = 1, erOpponentTookFlag = 2, erAIResigned = 3, erOpponentResigned = 4,
    erAINoMobile = 5, erOpponentNoMobile = 6, erNeitherMobile = 7, erDrawAgreed = 8
};
// TKnowledgeStatus.
enum : uint8_t {
    ksNone = 0, ksSpeculative = 1, ksIgnorer = 2, ksProtector = 3, ksOneMove = 4, ksRoutePersist = 5,
    ksExact = 6, ksMatched = 7, ksKnown = 8
};

using TPieceCode = uint8_t;
using TSide = uint8_t;

// TSquare: a board square by column X and row Y, 1..11 on the largest board; 0, 0 names no square.
struct TSquare {
    int X = 0;
    int Y = 0;

    constexpr bool operator==(const TSquare&) const = default;
    // IsSet is false for the "no square" value.
    constexpr bool IsSet() const { return X != 0 || Y != 0; }
};

// TBoardMove: a piece's move from one square to another, as a player's hand makes it.
struct TBoardMove {
    TSquare From;
    TSquare To;

    constexpr bool operator==(const TBoardMove&) const = default;
};

// TBoardSquare, 44 bytes. BombStruck, FlagSealBomb, OriginRank and GuessBound belong to the square;
// the other fields describe the piece standing on it.
struct TBoardSquare {
    uint8_t BombStruck;
    uint8_t FlagSealBomb;
    uint8_t Rank;            // true rank 0..12
    uint8_t BelievedRank;    // 0..14, as the other side knows or believes it
    uint8_t PieceId;         // square number of the start square; 0 when empty
    uint8_t Occupant;        // TSide
    uint8_t OriginRank;
    uint8_t GuessBound;
    int32_t GuessMove;
    int32_t LastMove;
    int32_t MoveCount;
    uint8_t Status;          // TKnowledgeStatus
    uint8_t PossibleRanks[10];  // [rank - 1], 1 = still possible
    uint8_t Reserved[13];
};
static_assert(sizeof(TBoardSquare) == 44);
static_assert(offsetof(TBoardSquare, Rank) == 2 && offsetof(TBoardSquare, BelievedRank) == 3);
static_assert(offsetof(TBoardSquare, PieceId) == 4 && offsetof(TBoardSquare, Occupant) == 5);
static_assert(offsetof(TBoardSquare, OriginRank) == 6 && offsetof(TBoardSquare, GuessBound) == 7);
static_assert(offsetof(TBoardSquare, GuessMove) == 8 && offsetof(TBoardSquare, LastMove) == 12);
static_assert(offsetof(TBoardSquare, MoveCount) == 16 && offsetof(TBoardSquare, Status) == 20);
static_assert(offsetof(TBoardSquare, PossibleRanks) == 21 && offsetof(TBoardSquare, Reserved) == 31);

// Lowest and highest array index of a board in both directions; the play area is 1..N.
constexpr int BoardLow = -1;
constexpr int BoardHigh = 13;
constexpr int BoardSpan = BoardHigh - BoardLow + 1;

// TBoard, 9,900 bytes: Squares[row + 1][column + 1], guard squares around the play area.
struct TBoard {
    TBoardSquare Squares[BoardSpan][BoardSpan];

    // at(x, y) is the square in column x, row y; both from -1 to 13.
    TBoardSquare& at(int x, int y) { return Squares[y - BoardLow][x - BoardLow]; }
    const TBoardSquare& at(int x, int y) const { return Squares[y - BoardLow][x - BoardLow]; }
    // InArray tells whether (x, y) may be passed to at().
    static constexpr bool InArray(int x, int y) {
        return x >= BoardLow && x <= BoardHigh && y >= BoardLow && y <= BoardHigh;
    }
};
static_assert(sizeof(TBoard) == 9900);
static_assert(offsetof(TBoard, Squares[1][1]) == 660 + 44);

// TPieceCounts, 24 bytes: byte 2 * (rank - 1) + (side - 1).
struct TPieceCounts {
    uint8_t Counts[24];
    uint8_t& of(int rank, int side) { return Counts[2 * (rank - 1) + (side - 1)]; }
    uint8_t of(int rank, int side) const { return Counts[2 * (rank - 1) + (side - 1)]; }
};
static_assert(sizeof(TPieceCounts) == 24);

// TPositionSnapshot, 121 bytes: the PieceId on each square, byte (row - 1) * 11 + (column - 1).
struct TPositionSnapshot {
    uint8_t Ids[121];
    uint8_t& at(int x, int y) { return Ids[(y - 1) * 11 + (x - 1)]; }
    uint8_t at(int x, int y) const { return Ids[(y - 1) * 11 + (x - 1)]; }
};
static_assert(sizeof(TPositionSnapshot) == 121);

// The rating columns stored with each move, in this order.
constexpr int RatingColumnCount = 21;

// TMoveRecord, 256 bytes: move n of the game.
struct TMoveRecord {
    uint8_t OtherSide;
    uint8_t TargetId;
    uint8_t TargetRank;      // 0 = plain move
    uint8_t FromX;           // 0 = empty record
    uint8_t FromY;
    uint8_t MoverSide;
    uint8_t MoverId;
    uint8_t MoverRank;
    uint8_t ToX;
    uint8_t ToY;
    uint8_t Outcome;         // TMoveResult; a predicted TAttackResult inside the search
    uint8_t Reserved1;
    int32_t Ratings[RatingColumnCount];
    uint8_t Reserved2[160];
};
static_assert(sizeof(TMoveRecord) == 256);
static_assert(offsetof(TMoveRecord, FromX) == 3 && offsetof(TMoveRecord, MoverSide) == 5);
static_assert(offsetof(TMoveRecord, ToX) == 8 && offsetof(TMoveRecord, Outcome) == 10);
static_assert(offsetof(TMoveRecord, Ratings) == 12 && offsetof(TMoveRecord, Reserved2) == 96);

// TMoveFileRecord, 256 bytes: one changed square of one move in the temporary move file and game files.
struct TMoveFileRecord {
    uint8_t X;
    uint8_t Y;
    uint8_t Reserved1[2];
    int32_t ChangeMove;      // 0 = the start block
    TBoardSquare SquareAfter;
    TBoardSquare SquareBefore;
    uint8_t Reserved2[160];
};
static_assert(sizeof(TMoveFileRecord) == 256);
static_assert(offsetof(TMoveFileRecord, ChangeMove) == 4 && offsetof(TMoveFileRecord, SquareAfter) == 8);
static_assert(offsetof(TMoveFileRecord, SquareBefore) == 52 && offsetof(TMoveFileRecord, Reserved2) == 96);

// TGameInfoRecord, 256 bytes: the information record of a game file or log.
struct TGameInfoRecord {
    int32_t RecordedMoves;
    int32_t ResumeMove;
    uint8_t AIMovedFirst;
    uint8_t AISetupRandom;
    uint8_t OpponentSetupRandom;
    uint8_t AISetupName[47];
    uint8_t AISetupNameLength;
    uint8_t OpponentSetupName[47];
    uint8_t OpponentSetupNameLength;
    uint8_t AISetupBombed;
    uint8_t Reserved[148];
};
static_assert(sizeof(TGameInfoRecord) == 256);
static_assert(offsetof(TGameInfoRecord, AIMovedFirst) == 8 && offsetof(TGameInfoRecord, AISetupName) == 11);
static_assert(offsetof(TGameInfoRecord, AISetupNameLength) == 58);
static_assert(offsetof(TGameInfoRecord, OpponentSetupName) == 59);
static_assert(offsetof(TGameInfoRecord, OpponentSetupNameLength) == 106);
static_assert(offsetof(TGameInfoRecord, AISetupBombed) == 107 && offsetof(TGameInfoRecord, Reserved) == 108);

// The author and comment records of a game file are 256 bytes each: the keyword and a blank, the text
// one byte a character, blanks to the end of the text room, then CR LF. The characters each text keeps:
constexpr int GameFileTextRoom = 254;                        // before the CR LF
constexpr int GameFileAuthorLength = GameFileTextRoom - 7;   // after "AUTHOR "
constexpr int GameFileCommentLength = GameFileTextRoom - 8;  // after "COMMENT "

// The move history limit of a game.
constexpr int MaxMoves = 2000;

// OneBased<T, N> is an array indexed 1..N, laid out as N records from index 1 on.
template <typename T, int N>
struct OneBased {
    T Items[N];
    T& operator[](int n) { return Items[n - 1]; }
    const T& operator[](int n) const { return Items[n - 1]; }
    T* data() { return Items; }
    const T* data() const { return Items; }
    static constexpr int size() { return N; }
};

using TMoveHistory = OneBased<TMoveRecord, MaxMoves>;
using TPositionHistory = OneBased<TPositionSnapshot, MaxMoves>;
static_assert(sizeof(TMoveHistory) == 512000 && sizeof(TPositionHistory) == 242000);
