// implementmove.cpp -- moves and attacks on the program's board.
#include "implementmove.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "boardevents.h"
#include "geometry.h"
#include "game.h"
#include "ini.h"
#include "movemanagement.h"
#include "tavik/tavikai.h"

namespace game {

namespace {

constexpr int NoShow = 2;  // Tavik's Piece Ranks: "No Show"

}  // namespace

int TGame::Speed() const { return AutoplaySpeed >= 1 && AutoplaySpeed <= 5 ? AutoplaySpeed : 2; }

void TGame::AttackPause() { Events.Pause(AttackPauseMs[Speed()]); }

// TakeFromCount lowers a side's count of a rank; a count already at 0 stays 0.
void TGame::TakeFromCount(int rank, int side) {
    if (rank < rkMarshal || rank > rkBomb || side < sdAI || side > sdOpponent) return;
    uint8_t& count = RemainingPieces.of(rank, side);
    if (count > 0) --count;
}

void TGame::EndWith(uint8_t winner, uint8_t reason) {
    if (GameStatus.State != gsGameOver) Steps.push_back(TAttackStep::GameOver);
    GameStatus.State = gsGameOver;
    GameStatus.Winner = winner;
    GameStatus.EndReason = reason;
}

void TGame::Reveal(int x, int y) {
    TBoardSquare& square = GameBoard.at(x, y);
    square.BelievedRank = square.Rank;
    square.Status = ksKnown;
}

// TakeGamePosition takes the library's board, histories and counts over after a move.
void TGame::TakeGamePosition() {
    AIGetGamePosition(&GameBoard, GameMoveHistory.data(), GamePositionHistory.data(), &RemainingPieces);
}

bool TGame::LiveState() const { return GameStatus.State == gsPlaying || GameStatus.State == gsPlayingUnsaved; }

// ComputerMoveInPlay tells whether a move of moverSide is the computer's move in play: it comes with the
// move alert and leaves the last-move mark.
bool TGame::ComputerMoveInPlay(int moverSide) const { return moverSide == sdAI && !Replaying; }

// MarkLastMove marks the square the computer's move being made (ply CurrentMoveNumber) reached, for the
// user's turn after it.
void TGame::MarkLastMove(int x, int y) {
    LastMoveMarked = 1;
    LastMoveX = static_cast<uint8_t>(x);
    LastMoveY = static_cast<uint8_t>(y);
    LastMoveTurn = CurrentMoveNumber + 1;
}

void TGame::ClearLastMoveMark() {
    if (!LastMoveMarked) return;
    LastMoveMarked = 0;
    Events.SquareChanged(LastMoveX, LastMoveY, false, false);
}

void TGame::MarkLastMoveOfHistory() {
    LastMoveMarked = 0;
    const int32_t ply = CurrentMoveNumber - 1;
    if (ply < 1 || ply > MaxMoves) return;
    const TMoveRecord& move = GameMoveHistory[ply];
    if (move.MoverSide != sdAI || (move.Outcome != mrNoAttack && move.Outcome != mrAttackerWon)) return;
    if (!OnGrid(move.ToX, move.ToY) || GameBoard.at(move.ToX, move.ToY).Occupant != sdAI) return;
    LastMoveMarked = 1;
    LastMoveX = move.ToX;
    LastMoveY = move.ToY;
    LastMoveTurn = CurrentMoveNumber;
}

bool TGame::LastMoveMarkShownAt(int column, int row) const {
    return LastMoveMarked && LiveState() && LastMoveTurn == CurrentMoveNumber && column == LastMoveX &&
           row == LastMoveY;
}

TReplay::TReplay(TGame& game, bool attackBanner)
    : Game(game), WasReplaying(game.Replaying), HadAttackBanner(game.ReplayAttackBanner) {
    Game.Replaying = true;
    Game.ReplayAttackBanner = attackBanner;
}

TReplay::~TReplay() {
    Game.Replaying = WasReplaying;
    Game.ReplayAttackBanner = HadAttackBanner;
}

int FlashDelayMs() { return std::clamp(ProgramOptions.FlashDelayOption, 0, MaxFlashDelayMs); }

void TGame::EmptyBoardSquare(int x, int y) {
    if (!OnGrid(x, y)) return;
    TBoardSquare& square = GameBoard.at(x, y);
    square.Occupant = sdEmpty;
    square.Rank = 0;
    square.BelievedRank = 0;
    square.PieceId = 0;
    square.Status = 0;
    square.GuessMove = 0;
    square.MoveCount = 0;
    square.LastMove = 0;
    std::memset(square.PossibleRanks, 0, sizeof square.PossibleRanks);
}

void TGame::MovePieceOnBoard(int x1, int y1, int x2, int y2, uint8_t kind) {
    if (!OnGrid(x1, y1) || !OnGrid(x2, y2) || (x1 == x2 && y1 == y2)) return;
    const TBoardSquare& from = GameBoard.at(x1, y1);
    TBoardSquare& to = GameBoard.at(x2, y2);
    to.Occupant = from.Occupant;
    to.PieceId = from.PieceId;
    to.Rank = from.Rank;
    to.MoveCount = from.MoveCount + 1;
    to.LastMove = CurrentMoveNumber;
    static constexpr uint8_t ProvenRank[5] = {0, rkCaptain, rkLieutenant, rkSergeant, rkScout};
    if (kind >= smDiagonal && kind <= smMultiSquare) {
        to.BelievedRank = ProvenRank[kind];
        to.Status = ksKnown;
    } else if (from.BelievedRank == rkUnknownUnmoved) {
        to.BelievedRank = rkUnknownMoved;
        to.Status = 0;
    } else {
        to.BelievedRank = from.BelievedRank;
        to.Status = from.Status;
    }
    EmptyBoardSquare(x1, y1);
}

void TGame::ImplementPlainMove(int x1, int y1, int x2, int y2, uint8_t kind, int moverSide, uint8_t& result) {
    result = mrNoAttack;
    if (moverSide == sdAI) {
        // Step 1. The computer's move: alert, slide, then the square marked as its last move.
        if (ComputerMoveInPlay(moverSide)) Events.MoveAlert(x1, y1, false);
        Events.PieceSlides(x1, y1, x2, y2, false);
        MovePieceOnBoard(x1, y1, x2, y2, kind);
        Events.SquareChanged(x1, y1, false, false);
        Events.SquareChanged(x2, y2, false, LiveState() && !Replaying);
        Events.SlideEnded();
        if (LiveState()) MarkLastMove(x2, y2);
    } else {
        // Step 2. The user's move slides only in replays: in play he has dragged the piece there.
        if (Replaying) Events.PieceSlides(x1, y1, x2, y2, false);
        MovePieceOnBoard(x1, y1, x2, y2, kind);
        Events.SquareChanged(x1, y1, false, false);
        Events.SquareChanged(x2, y2, false, false);
        if (Replaying) Events.SlideEnded();
    }
}

void TGame::ShowAttack(int x1, int y1, int x2, int y2, int moverSide) {
    const bool revealComputer = ProgramOptions.TavikPieceRanksOption != NoShow;
    const bool banner = !Replaying || ReplayAttackBanner;
    if (ComputerMoveInPlay(moverSide)) Events.MoveAlert(x1, y1, true);
    if (moverSide == sdAI || Replaying) Events.PieceSlides(x1, y1, x2, y2, true);
    Events.SquareChanged(x1, y1, moverSide == sdAI && revealComputer, false);
    Events.SquareChanged(x2, y2, moverSide != sdAI && revealComputer, false);
    // The bounce leaves the sliding copy over the attacker; the redrawn square takes its place.
    Events.SlideEnded();
    if (banner) Events.Banner("Attack!", "Attack!");
    AttackPause();
    Steps.push_back(TAttackStep::Shown);
}

void TGame::ResolveAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result) {
    result = mrNoAttack;
    Steps.clear();
    if (!OnGrid(x1, y1) || !OnGrid(x2, y2)) return;
    const int defender = GameBoard.at(x2, y2).Rank;
    // A defender that is no piece leaves the board as it is.
    if (defender < rkMarshal || defender > rkBomb) return;
    ShowAttack(x1, y1, x2, y2, moverSide);
    if (defender <= rkSpy)
        ResolveRankAttack(x1, y1, x2, y2, moverSide, otherSide, kind, result);
    else if (defender == rkFlag)
        ApplyFlagCapture(x1, y1, x2, y2, moverSide, otherSide, kind, result);
    else
        ApplyBombAttack(x1, y1, x2, y2, moverSide, otherSide, kind, result);
}

void TGame::ResolveRankAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind,
                              uint8_t& result) {
    const int attacker = GameBoard.at(x1, y1).Rank, defender = GameBoard.at(x2, y2).Rank;
    if (AttackerWins(attacker, defender))
        ApplyAttackerWins(x1, y1, x2, y2, moverSide, otherSide, kind, result);
    else if (attacker != defender || ProgramOptions.AttackOnEqualOption == 1)
        ApplyAttackerLoses(x1, y1, x2, y2, moverSide, otherSide, result);
    else
        ApplyBothRemoved(x1, y1, x2, y2, moverSide, otherSide, result);
}

void TGame::ApplyBombAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind,
                            uint8_t& result) {
    if (GameBoard.at(x1, y1).Rank == rkMiner) {
        GameBoard.at(x2, y2).BombStruck = 1;
        Steps.push_back(TAttackStep::BombStruck);
        ApplyAttackerWins(x1, y1, x2, y2, moverSide, otherSide, kind, result);
    } else if (ProgramOptions.BombsPersistOption == Disabled) {
        GameBoard.at(x2, y2).BombStruck = 1;
        Steps.push_back(TAttackStep::BombStruck);
        ApplyBothRemoved(x1, y1, x2, y2, moverSide, otherSide, result);
    } else {
        ApplyAttackerLoses(x1, y1, x2, y2, moverSide, otherSide, result);
    }
}

void TGame::ApplyAttackerWins(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind,
                              uint8_t& result) {
    // Step 1. The user sees what he took.
    if (otherSide == sdAI && ProgramOptions.TavikPieceRanksOption == NoShow) {
        Events.SquareChanged(x2, y2, true, false);
        AttackPause();
    }
    // Step 2. The defender's count, and the end when its side has no mobile piece left.
    Steps.push_back(TAttackStep::AttackerWon);
    const int defender = GameBoard.at(x2, y2).Rank;
    TakeFromCount(defender, otherSide);
    if (defender >= rkMarshal && defender <= rkSpy && MobileCount(RemainingPieces, otherSide) == 0)
        EndWith(static_cast<uint8_t>(moverSide), moverSide == sdAI ? erOpponentNoMobile : erAINoMobile);
    // Step 3. The attacker, revealed, takes the square; the defender goes back to its tray.
    Reveal(x1, y1);
    Events.PieceSlides(x1, y1, x2, y2, false);
    MovePieceOnBoard(x1, y1, x2, y2, kind);
    Events.SquareChanged(x1, y1, false, false);
    TrayReturnPiece(defender, otherSide);
    Events.SlideEnded();
    // Step 4. A computer attacker becomes the marked last move.
    if (moverSide == sdAI && GameStatus.State >= gsPlaying && GameStatus.State <= gsAutoplayRunning) {
        MarkLastMove(x2, y2);
        Events.SquareChanged(x2, y2, false, LiveState() && !Replaying);
    } else {
        Events.SquareChanged(x2, y2, false, false);
    }
    result = mrAttackerWon;
}

void TGame::ApplyAttackerLoses(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t& result) {
    // Step 1. The user sees what attacked him.
    if (moverSide == sdAI && ProgramOptions.TavikPieceRanksOption == NoShow) {
        Events.SquareChanged(x1, y1, true, false);
        AttackPause();
    }
    // Step 2. The attacker's count, and the end when its side has no mobile piece left.
    Steps.push_back(TAttackStep::AttackerLost);
    const int attacker = GameBoard.at(x1, y1).Rank;
    TakeFromCount(attacker, moverSide);
    if (attacker >= rkMarshal && attacker <= rkSpy && MobileCount(RemainingPieces, moverSide) == 0)
        EndWith(static_cast<uint8_t>(otherSide), otherSide == sdAI ? erOpponentNoMobile : erAINoMobile);
    // Step 3. The defender stands revealed; the attacker goes back to its tray.
    Reveal(x2, y2);
    result = mrDefenderWon;
    EmptyBoardSquare(x1, y1);
    Events.SquareChanged(x1, y1, false, false);
    Events.SquareChanged(x2, y2, false, false);
    TrayReturnPiece(attacker, moverSide);
}

void TGame::ApplyBothRemoved(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t& result) {
    // Step 1. The user sees the computer's piece of the two.
    if (ProgramOptions.TavikPieceRanksOption == NoShow) {
        if (moverSide == sdAI)
            Events.SquareChanged(x1, y1, true, false);
        else
            Events.SquareChanged(x2, y2, true, false);
        AttackPause();
    }
    // Step 2. Both leave the board.
    Steps.push_back(TAttackStep::BothRemoved);
    const int attacker = GameBoard.at(x1, y1).Rank, defender = GameBoard.at(x2, y2).Rank;
    TakeFromCount(attacker, moverSide);
    TakeFromCount(defender, otherSide);
    EmptyBoardSquare(x1, y1);
    EmptyBoardSquare(x2, y2);
    Events.SquareChanged(x1, y1, false, false);
    Events.SquareChanged(x2, y2, false, false);
    TrayReturnPiece(attacker, moverSide);
    TrayReturnPiece(defender, otherSide);
    result = mrBothRemoved;
    // Step 3. The end when a side has no mobile piece left.
    const bool computerMobile = MobileCount(RemainingPieces, sdAI) > 0;
    const bool userMobile = MobileCount(RemainingPieces, sdOpponent) > 0;
    if (!computerMobile && !userMobile)
        EndWith(grDraw, erNeitherMobile);
    else if (!computerMobile)
        EndWith(grOpponentWins, erAINoMobile);
    else if (!userMobile)
        EndWith(grAIWins, erOpponentNoMobile);
}

void TGame::ApplyFlagCapture(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind,
                             uint8_t& result) {
    // Step 1. The user sees the Flag he took.
    if (moverSide == sdOpponent && ProgramOptions.TavikPieceRanksOption == NoShow) {
        Events.SquareChanged(x2, y2, true, false);
        AttackPause();
    }
    // Step 2. The attacker takes the Flag's square.
    Steps.push_back(TAttackStep::FlagTaken);
    Events.PieceSlides(x1, y1, x2, y2, false);
    MovePieceOnBoard(x1, y1, x2, y2, kind);
    TakeFromCount(rkFlag, otherSide);
    TrayReturnPiece(rkFlag, otherSide);
    Events.SquareChanged(x1, y1, false, false);
    Events.SquareChanged(x2, y2, false, false);
    Events.SlideEnded();
    // Step 3. The game is over.
    EndWith(static_cast<uint8_t>(moverSide), static_cast<uint8_t>(moverSide));
    result = mrAttackerWon;
}

TPlayedMove TGame::PlayMoveOnBoards(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t side) {
    const bool computer = side == sdAI;
    const uint8_t other = computer ? sdOpponent : sdAI;
    const TBoardSquare& from = GameBoard.at(x1, y1);
    const TBoardSquare& to = GameBoard.at(x2, y2);
    const uint8_t moverRank = from.Rank, moverId = from.PieceId;
    const uint8_t targetRank = to.Occupant == other ? to.Rank : 0;
    const uint8_t targetId = to.Occupant == other ? to.PieceId : 0;
    const uint8_t kind = EnabledSpecialMoveKind(x1, y1, x2, y2);
    auto report = computer ? AIReturnAIMove : AIMakeOpponentMove;
    report(x1, y1, moverRank, moverId, x2, y2, targetRank, targetId);
    uint8_t outcome = mrNoAttack;
    TPlayedMove played;
    if (targetRank == 0) {
        ImplementPlainMove(x1, y1, x2, y2, kind, side, outcome);
    } else {
        ResolveAttack(x1, y1, x2, y2, side, other, kind, outcome);
        played.Steps = Steps;
    }
    TakeGamePosition();
    TMoveRecord record{};
    record.FromX = x1, record.FromY = y1, record.ToX = x2, record.ToY = y2;
    record.MoverSide = side, record.MoverId = moverId, record.MoverRank = moverRank;
    record.OtherSide = other, record.TargetId = targetId, record.TargetRank = targetRank;
    record.Outcome = outcome;
    RecordMove(record);
    LastMoveNumber = CurrentMoveNumber;
    played.Record = record;
    return played;
}

void TGame::RecordMove(const TMoveRecord& move) {
    if (CurrentMoveNumber < 1 || CurrentMoveNumber > MaxMoves) return;
    // The move's fields stand together before the ratings.
    static_assert(offsetof(TMoveRecord, OtherSide) == 0 && offsetof(TMoveRecord, Outcome) + 1 == offsetof(TMoveRecord, Reserved1));
    std::memcpy(&GameMoveHistory[CurrentMoveNumber], &move, offsetof(TMoveRecord, Reserved1));
}

}  // namespace game
