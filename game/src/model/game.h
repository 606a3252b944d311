// game.h -- the one game on the board: the position buffers it trades with the library, the game's
// facts, the mode's geometry and the turn bookkeeping, with the rules that read and change them. The main
// window owns one (and the tests' fixtures do), which the view, the commands and the dialogs hold; there
// is no global game. What changes is reported to the events object the game is made with.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "boardevents.h"
#include "gameflow.h"
#include "geometry.h"
#include "global.h"
#include "movefile.h"
#include "setups.h"
#include "tavik/records.h"

namespace game {

struct TLoadedGame;
enum class LoadFailure;
struct TSetupFile;

// The answers to a move the rules refuse.
extern const char* const RefusedMoveMessage;    // "That piece can't move there."
extern const char* const NoPieceMessage;        // the square attacked holds no valid piece
extern const char* const TwoSquaresMessage;     // against the Two Squares rule
extern const char* const MoreSquaresMessage;    // against the More Squares rule

// TMoveVerdict is the game's judgement of a move the user proposes, with what he is told.
struct TMoveVerdict {
    enum TKind : uint8_t {
        Allowed,       // the move may be made
        NoMove,        // the piece was put back on its own square: there is nothing to tell
        Refused,       // the piece cannot make that move
        NoPiece,       // the square attacked holds no valid piece
        TwoSquares,    // the move is against the Two Squares rule
        MoreSquares    // the move is against the More Squares rule
    };
    TKind Kind = Allowed;
    // Message is the answer the user is told; null for an allowed move and for no move.
    const char* Message = nullptr;

    bool IsAllowed() const { return Kind == Allowed; }
    // AgainstRepetition: refused by a rule against repeating positions; its answer stands a while.
    bool AgainstRepetition() const { return Kind == TwoSquares || Kind == MoreSquares; }
};

// TAttackStep is one step of an attack as the game carried it out.
enum class TAttackStep : uint8_t {
    Shown,          // both pieces shown, the banner up, the attack's pause
    BombStruck,     // the Bomb attacked is marked struck
    AttackerWon,    // the attacker took the square; the defender went back to its tray
    AttackerLost,   // the attacker went back to its tray; the defender stands revealed
    BothRemoved,    // both went back to their trays
    FlagTaken,      // the attacker took the Flag's square
    GameOver        // the attack ended the game
};

// TPlayedMove is what carrying out a move did: the move as recorded in the history, and the steps of the
// attack in order (none for a move onto an empty square).
struct TPlayedMove {
    TMoveRecord Record{};
    std::vector<TAttackStep> Steps;
};

class TGame {
public:
    // TGame reports every change to events, which outlives it.
    explicit TGame(TBoardEvents& events);
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // Events receives the game's reports: the window's painter, or a receiver without a window.
    TBoardEvents& Events;

    // Position buffers, exchanged raw with the library.
    TBoard GameBoard{};
    TBoard StartingBoard{};
    TMoveHistory GameMoveHistory{};          // [1..2000], record n = ply n
    TPositionHistory GamePositionHistory{};  // [1..2000], snapshot after ply n
    TPieceCounts RemainingPieces{};
    int32_t CurrentMoveNumber = 1;
    int32_t LastMoveNumber = 0;

    // Game facts.
    uint8_t ComputerStarts = 0;
    uint8_t AIWillAcceptDraw = 0;
    uint8_t LoadedLottoRank = 255;           // 255 = none
    uint8_t AISetupWasBombed = 0;
    uint8_t ComputerSetupRandom = 0;
    uint8_t UserSetupRandom = 0;
    std::string ComputerSetupName;
    std::string UserSetupName;
    std::string GameFileName;
    std::string GameFileAuthor;
    std::string GameFileComment;
    std::string GameLogPath;
    std::string UserSetupFile;

    // Mode geometry, filled by SetModeGeometry.
    uint8_t GameMode = gmClassic;
    std::string ModeFolder = "Classic/";
    int BoardColumns = 10;
    int BoardRows = 10;
    int PiecesPerSide = 40;
    int MobilesPerSide = 33;
    int BombsPerSide = 6;
    int PowerRow = 0;                        // 0 when the mode has no power squares
    uint8_t PowerColumns[12]{};              // [column 1..11], 1 on power-square columns
    uint8_t PiecesPerRank[11]{};             // [rank 1..10], 10 = Spy
    TPieceSlot PieceList[45]{};              // [slot 1..44]
    uint8_t BarrierGrid[121]{};              // (row - 1) * 11 + (column - 1), 1 on a barrier square
    TBarrierCrossing BarrierCrossings[121]{};  // same indexing
    std::bitset<12> LaneColumns;             // [column 1..11]
    int32_t DirectionTables[3][4][2]{};      // [jump, diagonal, orthogonal][direction][dx, dy]

    // Turn and display bookkeeping.
    uint8_t MovablePieces[121]{};            // (row - 1) * 11 + (column - 1)
    // The computer's last-move mark: set, its square, and the turn it belongs to (the CurrentMoveNumber of
    // the position the computer's move left). It shows only on that turn of a game in play.
    uint8_t LastMoveMarked = 0;
    uint8_t LastMoveX = 0, LastMoveY = 0;
    int32_t LastMoveTurn = 0;
    uint8_t GameHelpShown = 0;
    uint8_t AutoplaySpeed = 2;               // 1..5
    TGameStatus GameStatus{};
    // Setup is the setup the user is making.
    TSetupState Setup;
    // Flow is the game's flow: the stage of the user's turn, whether steps are shown, and the token every
    // deferred continuation asks before it acts (gameflow.h). A reset ends the flow in play.
    TGameFlow Flow;

    // OnBoard tells whether (column, row) lies on the current mode's board (so also in the grid).
    bool OnBoard(int column, int row) const {
        return OnGrid(column, row) && column <= BoardColumns && row <= BoardRows;
    }
    // IsBoardSquare tells whether (column, row) is a square a piece can stand on in the current mode:
    // on the play area and not a lake.
    bool IsBoardSquare(int column, int row) const {
        return OnBoard(column, row) && GameBoard.at(column, row).Occupant != sdNone;
    }
    // IsBarrierSquare tells whether (column, row) is a barrier square of the current mode.
    bool IsBarrierSquare(int column, int row) const {
        return OnGrid(column, row) && BarrierGrid[GridIndex(column, row)] != 0;
    }

    // ResetGame empties the game on screen: the board, histories, counts, trays and names, state 0.
    void ResetGame();
    // EmptyBoard fills board with the board ResetGame leaves: every play square empty, the barriers'
    // occupant 0, the back rows' possible ranks without 1..3 and 10.
    void EmptyBoard(TBoard& board) const;
    // TrayTakePiece marks the highest-numbered free slot of the rank placed; TrayReturnPiece frees the
    // lowest-numbered placed one. No matching slot changes nothing.
    void TrayTakePiece(int rank, int side);
    void TrayReturnPiece(int rank, int side);

    // SetModeGeometry fills the mode geometry of a mode 0..2 (pieces, piece list, barriers, crossings,
    // power squares, lanes, ModeFolder, GameMode, BoardColumns, BoardRows); false for another value.
    bool SetModeGeometry(int mode);

    // The user's move checks (movemanagement.cpp).
    // ProgramGeometry is the shared board geometry of the current GameMode (Classic for an unknown mode).
    const TModeGeometry& ProgramGeometry() const;
    // SquareMoveDistance is the library's move distance with the program's options; 0 where the library
    // would answer 255 for an unknown mode or option value, and 0 for a square outside 1..11.
    uint8_t SquareMoveDistance(int x1, int y1, int x2, int y2, int rank) const;
    // EnabledSpecialMoveKind: 1 Five's diagonal, 2 Six's jump, 3 Seven's crossing, 4 Nine's run (only with
    // Nine Attacks Enabled), 5 power-square transfer (unless Power Squares is Disabled), else 0.
    uint8_t EnabledSpecialMoveKind(int x1, int y1, int x2, int y2) const;
    // IsMoveAllowed tells whether the user's piece of the given rank may make move; the four flags are
    // the shared special-move tests of that move.
    bool IsMoveAllowed(int rank, const TBoardMove& move, bool diagonal, bool jump, bool barrier, bool run) const;
    // CheckMove judges a move of the user's piece on the move's from-square: a move the piece can make
    // (IsMoveAllowed, with the shared special-move tests), onto a target that is a piece or empty, and
    // then against the Two Squares and the More Squares rules. Only read.
    TMoveVerdict CheckMove(const TBoardMove& move) const;
    // RankClass groups a rank for rebuilding the strongest lotto attacker of a loaded game (0 = lotto).
    uint8_t RankClass(int rank) const;
    // CountPiecesOnBoard rebuilds RemainingPieces from the pieces standing on GameBoard.
    void CountPiecesOnBoard();
    // IsChaseEvasion: move k + 1 ran a piece away from the square move k reached, from one step to more.
    // False unless both records are used moves of the history.
    bool IsChaseEvasion(int k) const;
    // BreaksMoreSquaresRule: the user's move (as move CurrentMoveNumber) recreates a position that
    // followed one of the user's own moves of the chase he is running.
    bool BreaksMoreSquaresRule(int fromX, int fromY, int toX, int toY) const;

    // Moves and attacks carried out (implementmove.cpp).
    // EmptyBoardSquare empties a square; what belongs to the square itself (BombStruck, FlagSealBomb,
    // OriginRank, GuessBound) stays.
    void EmptyBoardSquare(int x, int y);
    // MovePieceOnBoard moves the piece from (x1, y1) to (x2, y2); kinds 1..4 reveal it as the rank the
    // special move proves.
    void MovePieceOnBoard(int x1, int y1, int x2, int y2, uint8_t kind);
    // ImplementPlainMove carries out a move onto an empty square; result 0.
    void ImplementPlainMove(int x1, int y1, int x2, int y2, uint8_t kind, int moverSide, uint8_t& result);
    // ResolveAttack shows an attack and carries out its outcome: result 1 attacker won, 2 defender won,
    // 3 both removed, 0 when the defender is no piece at all (nothing changes then).
    void ResolveAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result);
    // The steps of an attack, for the callers that replay one part of it.
    void ShowAttack(int x1, int y1, int x2, int y2, int moverSide);
    void ResolveRankAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind,
                           uint8_t& result);
    void ApplyBombAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result);
    void ApplyAttackerWins(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind,
                           uint8_t& result);
    void ApplyAttackerLoses(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t& result);
    void ApplyBothRemoved(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t& result);
    void ApplyFlagCapture(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind,
                          uint8_t& result);
    // PlayMoveOnBoards reports a move of side to the library, carries it out on the program's board (the
    // computer's moves with the move alert), takes the library's position over and records the move; it
    // answers the record and the attack's steps.
    TPlayedMove PlayMoveOnBoards(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t side);
    // AttackSteps are the steps of the attack ResolveAttack carried out last, in order.
    const std::vector<TAttackStep>& AttackSteps() const { return Steps; }
    // RecordMove fills the move's fields of GameMoveHistory[CurrentMoveNumber] from move; its ratings stay.
    void RecordMove(const TMoveRecord& move);
    // ClearLastMoveMark takes the computer's last-move mark off its square: before the user's move is
    // carried out, and before a step moves the game in its history.
    void ClearLastMoveMark();
    // MarkLastMoveOfHistory sets the computer's last-move mark from the game's history: the square the ply
    // before CurrentMoveNumber reached when that ply was the computer's and its piece stands there (a plain
    // move or an attack it won), else no mark. Undo, redo and a game opened take the mark of their turn so.
    void MarkLastMoveOfHistory();
    // LastMoveMarkShownAt tells whether a square shows the computer's last-move mark now: the marked
    // square, in a game in play, on the turn the mark belongs to.
    bool LastMoveMarkShownAt(int column, int row) const;

    // Undo, redo and start over on the temporary move file (undoredo.cpp).
    // UndoMove takes back the last two plies (the computer's answer and the user's move before it).
    // LastMoveNumber stays, so the plies can be redone. False, with a message and nothing changed, when
    // the move file or the history cannot give them or the library does not take the position.
    bool UndoMove();
    // RedoMoves plays the recorded plies first..last (at most two) again, sliding each piece, then takes
    // the squares those plies left from the move file. replay 0 leaves the game in state 3; replay 1 is
    // autoplay. False, with a message and the board, trays and options as they were, when a ply cannot
    // be replayed or the library does not take the position.
    bool RedoMoves(int32_t first, int32_t last, uint8_t replay);
    // StartOver puts the start position of the move file back on the board as ply 1, with nothing to
    // redo. False, with a message and nothing changed, when the file does not hold a whole start position
    // (every piece of both armies, no more of a rank than an army) or the library does not take it.
    bool StartOver();
    // ReplayRecord carries out history record k on the board with its slide; false when the board does
    // not hold what the record says moved (nothing is changed then).
    bool ReplayRecord(int32_t k, bool banner);
    // StepDelay is the pause between replayed plies at the autoplay speed, milliseconds.
    int32_t StepDelay() const;
    // LibraryTakesPosition gives the library the game as it now stands and tells whether it took it: a
    // position it refuses leaves its own game as it was.
    bool LibraryTakesPosition();

    // Game files (gamefileformat.cpp).
    // ReadGame parses and checks the whole file into loaded against the current mode; the game is only
    // read. An author or comment longer than a save writes back is cut to that length and marked so.
    LoadFailure ReadGame(const std::string& path, TLoadedGame& loaded) const;
    // RebuildPieceLists marks, for every piece on the board, the highest free slot of its rank as placed
    // and counts it; a piece with no free slot left stays unmarked.
    void RebuildPieceLists();
    // TakeOverGame puts a game the reader accepted into the game as File > Open takes it, all but the
    // mode (with a Blitz game's army) and the file's name, author and comment, which the caller sets: the
    // boards, the plies and their snapshots, the move numbers, the setups' facts and the lotto rank, then
    // the piece lists rebuilt from the board.
    void TakeOverGame(const TLoadedGame& loaded);

private:
    friend class TReplay;

    // Steps: the attack under way, or the last one (AttackSteps).
    std::vector<TAttackStep> Steps;
    // The replay under way, if any (TReplay).
    bool Replaying = false;
    bool ReplayAttackBanner = false;

    // Helpers of the moves carried out.
    int Speed() const;
    void AttackPause();
    void TakeFromCount(int rank, int side);
    void EndWith(uint8_t winner, uint8_t reason);
    void Reveal(int x, int y);
    void TakeGamePosition();
    bool LiveState() const;
    bool ComputerMoveInPlay(int moverSide) const;
    void MarkLastMove(int x, int y);

    // Helpers of undo, redo and start over.
    int LastPieceIdOfMode() const;
    bool SquareFits(const TBoardSquare& square, bool lake) const;
    bool RecordFits(const TMoveFileRecord& record) const;
    bool MoveRecordFits(const TMoveRecord& move) const;
    int PiecesOn(const TBoard& board) const;
    bool ArmiesFit(const TBoard& board) const;
    void SavePlayState();
    void RestorePlayState();
    bool HandPositionToLibrary();
    void MarkTurnOfHistory();
};

}  // namespace game
