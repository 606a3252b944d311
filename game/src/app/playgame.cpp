// playgame.cpp -- a game's course around its turns: a new game set up with the library, play begun, the
// user's turn shown, the game's end, the draw offer and the resignation (members of TTurn).
#include "playgame.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <tuple>
#include <vector>

#include "Main.h"
#include "animations.h"
#include "boardmgt.h"
#include "gamehelp.h"
#include "geometry.h"
#include "global.h"
#include "implementmove.h"
#include "info.h"
#include "ini.h"
#include "movefile.h"
#include "movemanagement.h"
#include "piecerep.h"
#include "tavik/tavikai.h"
#include "textcodec.h"
#include "textutils.h"
#include "turn.h"
#include "twosquares.h"

namespace game {


std::function<void(int, std::function<void()>)> AnswerWaitFunction = [](int ms, std::function<void()> done) {
    QTimer::singleShot(ms, qApp, std::move(done));
};

namespace {

std::u16string ToUtf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

void DeleteGameFile(const TGame& game) {
    if (!game.GameFileName.empty()) DeleteExistingFile(game.GameFileName);
}

// The piece set of the current mode that a setup file must hold: [rank 1..12].
void ModePieceSet(const TGame& game, int counts[13]) {
    std::fill(counts, counts + 13, 0);
    for (int rank = 1; rank <= 10; ++rank) counts[rank] = game.PiecesPerRank[rank];
    counts[rkFlag] = 1;
    counts[rkBomb] = game.BombsPerSide;
}

int PieceRankOf(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c == 'S') return rkSpy;
    if (c == 'F') return rkFlag;
    if (c == 'B') return rkBomb;
    return -1;
}

}  // namespace

void TTurn::StartNewGame() {
    TGame& game = Game;
    // Step 1. A new flow: nothing made for a game set up before acts on this one. The user's setup.
    game.Flow.NewFlow();
    if (game.UserSetupRandom == 1) {
        MakeRandomUserSetup(game);
    } else {
        uint8_t error = 0;
        LoadUserSetupFile(error);
        if (error != 0) {
            MessageDlg("Invalid file: " + QFileInfo(QString::fromStdString(game.UserSetupFile)).fileName(),
                       MsgKind::Error, mbOK);
            game.GameStatus.State = gsIdle;
            game.ResetGame();
            UpdateWindowMenus();
            return;
        }
    }
    // Step 2 to 5. The library's new game, author and setup.
    SendOptionsToAI(game);
    AIInitializeNewGame();
    game.GameFileAuthor = WindowsUserName;
    // The library writes the author into the header line of the logs it saves.
    const std::u16string author = ToUtf16(OneLineText(game.GameFileAuthor));
    AISetCurrentGameAuthor(author.c_str());
    AICreateAISetup();
    // Step 6. The name of the computer's designed setup.
    if (game.ComputerSetupRandom == 0) {
        const char16_t* name = AIGetAISetupName();
        game.ComputerSetupName = name ? QString::fromStdU16String(name).toStdString() : std::string();
    }
    // Step 7. The computer's setup.
    const TModeGeometry& geometry = game.ProgramGeometry();
    for (int row = game.BoardRows; row >= game.BoardRows - 3 && row >= 1; --row)
        for (int column = 1; column <= game.BoardColumns; ++column) {
            const uint8_t rank = AIGetAISetupPiece(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
            if (rank < rkMarshal || rank > rkBomb || game.GameBoard.at(column, row).Occupant == sdNone) continue;
            TBoardSquare& square = game.GameBoard.at(column, row);
            square.Occupant = sdAI;
            square.Rank = rank;
            square.BelievedRank = rkUnknownUnmoved;
            square.PieceId = SquareIndex(geometry, column, row);
        }
    // Step 8. The user's setup to the library.
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= game.BoardColumns; ++column) {
            const TBoardSquare& square = game.GameBoard.at(column, row);
            if (square.Occupant != sdOpponent) continue;
            AISetOpponentSetupPiece(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
            AISetOpponentSetupPieceRank(static_cast<uint8_t>(column), static_cast<uint8_t>(row), square.Rank);
        }
    // Step 9 to 11. The pieces placed on the board on the view's timers, the board and the menus closed
    // meanwhile, then play begins.
    if (TFormMain* window = Window()) window->DisableAllMenus();
    View.Painter.BeginSteps();
    if (game.UserSetupRandom == 1) View.AnimateUserPlacement();
    View.AnimateComputerPlacement();
    View.Painter.Pause(1000);
    // Play begins for the game still in play: neither quit (reset) nor set up again meanwhile, which the
    // painter asks of the game's flow.
    View.Painter.PlaySteps([this] {
        UpdateWindowMenus();
        BeginPlay(1, Game.ComputerStarts, 1);
    });
}

void MakeRandomUserSetup(TGame& game) {
    const TModeGeometry& geometry = game.ProgramGeometry();
    auto place = [&](int column, int row, uint8_t rank) {
        TBoardSquare& square = game.GameBoard.at(column, row);
        square.Occupant = sdOpponent;
        square.Rank = rank;
        square.BelievedRank = rkUnknownUnmoved;
        square.PieceId = SquareIndex(geometry, column, row);
    };
    if (game.GameMode != gmBlitz) {
        // Laid out in slot order, then every square swapped with a random one both pieces may stand on.
        int slot = 1;
        for (int row = 1; row <= 4; ++row)
            for (int column = 1; column <= game.BoardColumns; ++column, ++slot)
                if (slot <= game.PiecesPerSide && slot <= 44) place(column, row, game.PieceList[slot].UserRank);
        for (int row = 1; row <= 4; ++row)
            for (int column = 1; column <= game.BoardColumns; ++column) {
                TBoardSquare& here = game.GameBoard.at(column, row);
                int otherColumn = column, otherRow = row;
                for (int tries = 0; tries < 10000; ++tries) {
                    const int c = RandomBelow(game.BoardColumns) + 1, r = RandomBelow(4) + 1;
                    const TBoardSquare& there = game.GameBoard.at(c, r);
                    if ((c == column && r == row) || (SpyFlagRowAllowed(geometry, c, r, here.Rank) &&
                                                      SpyFlagRowAllowed(geometry, column, row, there.Rank))) {
                        otherColumn = c;
                        otherRow = r;
                        break;
                    }
                }
                std::swap(here.Rank, game.GameBoard.at(otherColumn, otherRow).Rank);
            }
    } else {
        // Blitz: random squares of the ten left columns, the ranks dealt in a random order.
        const int pieces = std::min(game.PiecesPerSide, 40);
        std::vector<int> squares;  // (row - 1) * 10 + (column - 1)
        while (static_cast<int>(squares.size()) < pieces) {
            const int s = RandomBelow(40);
            if (std::find(squares.begin(), squares.end(), s) == squares.end()) squares.push_back(s);
        }
        std::sort(squares.begin(), squares.end());
        std::vector<uint8_t> order(pieces, 0);
        for (int slot = 1; slot <= pieces; ++slot) {
            int position;
            do position = RandomBelow(pieces); while (order[position] != 0);
            order[position] = game.PieceList[slot].UserRank;
        }
        for (int i = 0; i < pieces; ++i) place(squares[i] % 10 + 1, squares[i] / 10 + 1, order[i]);
    }
    game.GameStatus.State = gsPlayingUnsaved;
}

void TTurn::LoadUserSetupFile(uint8_t& error) {
    TGame& game = Game;
    error = 1;
    std::vector<std::string> lines;
    if (!ReadSetupFileLines(game.UserSetupFile, lines) || lines[0] != "TAVIK STRATEGIC SETUP") return;
    static const char* const Keywords[4] = {"DATE", "AUTHOR", "COMMENT", "MODE"};
    for (int i = 0; i < 4; ++i)
        if (lines[1 + i].find(Keywords[i]) == std::string::npos) return;
    static const char* const ModeWords[3] = {"CLASSIC", "ENHANCED", "BLITZ"};
    if (game.GameMode > gmBlitz || lines[4].find(ModeWords[game.GameMode]) == std::string::npos) return;
    // The rows are read into a copy, checked, and taken over only when the whole file is sound.
    TBoard board = game.GameBoard;
    int counts[13] = {};
    const TModeGeometry& geometry = game.ProgramGeometry();
    for (int i = 0; i < 4; ++i) {
        const int row = 4 - i;
        const std::string& text = lines[5 + i];
        if (static_cast<int>(text.size()) < 2 * game.BoardColumns - 1) return;
        for (int column = 1; column <= game.BoardColumns; ++column) {
            const char c = text[2 * column - 2];
            if (c == '-') continue;
            const int rank = PieceRankOf(c);
            if (rank < 0) return;
            TBoardSquare& square = board.at(column, row);
            square.Occupant = sdOpponent;
            square.Rank = static_cast<uint8_t>(rank);
            square.BelievedRank = rkUnknownUnmoved;
            square.PieceId = SquareIndex(geometry, column, row);
            ++counts[rank];
        }
    }
    if (game.GameMode == gmBlitz) {
        uint8_t rankCounts[11] = {};
        for (int rank = 1; rank <= 10; ++rank) rankCounts[rank] = static_cast<uint8_t>(counts[rank]);
        if (counts[rkFlag] != 1 || !CustomCountsFit(rankCounts, static_cast<uint8_t>(counts[rkBomb]))) return;
        ProgramOptions.BlitzCounts[0] = static_cast<uint8_t>(counts[rkBomb]);
        for (int rank = 1; rank <= 10; ++rank) ProgramOptions.BlitzCounts[rank] = rankCounts[rank];
        // The piece set of the game is the file's: trays and counts follow it (the option file does not).
        game.SetModeGeometry(gmBlitz);
        for (int slot = 1; slot <= 44; ++slot) game.PieceList[slot].AIPlaced = game.PieceList[slot].UserPlaced = 0;
        for (int side = sdAI; side <= sdOpponent; ++side) {
            for (int rank = 1; rank <= 10; ++rank) game.RemainingPieces.of(rank, side) = game.PiecesPerRank[rank];
            game.RemainingPieces.of(rkFlag, side) = 1;
            game.RemainingPieces.of(rkBomb, side) = static_cast<uint8_t>(game.BombsPerSide);
        }
        View.DrawAllTrays();
    } else {
        int expected[13];
        ModePieceSet(game, expected);
        if (!std::equal(counts + 1, counts + 13, expected + 1)) return;
    }
    game.GameBoard = board;
    // A Blitz file brought a fresh piece list: the pieces now standing on the board leave the user's tray.
    if (game.GameMode == gmBlitz)
        for (int row = 4; row >= 1; --row)
            for (int column = 1; column <= game.BoardColumns && column <= 11; ++column)
                if (game.GameBoard.at(column, row).Occupant == sdOpponent)
                    game.TrayTakePiece(game.GameBoard.at(column, row).Rank, sdOpponent);
    error = 0;
    game.GameStatus.State = gsPlayingUnsaved;
}

void TTurn::BeginPlay(uint8_t newGame, uint8_t computerMovesFirst, uint8_t banner) {
    TGame& game = Game;
    if (newGame == 1) game.StartingBoard = game.GameBoard;
    if (banner == 1) {
        if (game.ComputerStarts == 1)
            View.ShowBanner("Tavik", "Starts");
        else
            View.ShowBanner("You", "Start");
    }
    game.GameStatus.State = gsPlaying;
    AIStartGame(newGame);
    if (computerMovesFirst == 1) {
        ExecuteComputerMove();
    } else {
        BeginUserTurn();
    }
}

void TTurn::BeginUserTurn() {
    TGame& game = Game;
    CalcMovablePieces(game);
    View.SetMovableCursors();
    UpdateWindowMenus();
    View.ShowYourMove();
    game.GameStatus.MoveStartTime = NowAsDays();
    if (ProgramOptions.TimerStatusOption == Enabled) View.ShowMoveTimer(1);
}


void TTurn::UpdateWindowMenus() {
    if (TFormMain* window = Window()) window->UpdateMenus();
}

void TTurn::CloseGame() {
    TGame& game = Game;
    OfferSaveGameLog(game);
    AIEndGame(game.GameStatus.Winner, game.GameStatus.EndReason);
    DeleteGameFile(game);
    game.ResetGame();
    UpdateWindowMenus();
    FinalizeGame();
}

void TTurn::EndGame(std::function<void()> done) {
    // The result and the Flag stand on the view's timers, the board and the menus closed meanwhile.
    if (TFormMain* window = Window()) window->DisableAllMenus();
    View.ClearInfo();
    View.ShowGameResult([this, done = std::move(done)] {
        if (View.Game.GameStatus.EndReason != erOpponentTookFlag &&
            MessageDlg("Do you want to see where Tavik's Flag is?", MsgKind::Confirmation, mbYes | mbNo) == mbYes) {
            View.RevealComputerFlag();
            View.PanelBoard->repaint();
            View.Painter.BeginSteps();
            View.Painter.Pause(1000);
            View.Painter.PlaySteps([this, done] {
                CloseGame();
                if (done) done();
            });
            return;
        }
        CloseGame();
        if (done) done();
    });
}

void OfferSaveGameLog(TGame& game) {
    if (MessageDlg("Do you want to save the game to a log to replay later?", MsgKind::Confirmation,
                   mbYes | mbNo) != mbYes)
        return;
    std::string path, author = WindowsUserName, comment;
    if (!SaveGameLogFunction || !SaveGameLogFunction(path, author, comment)) return;
    std::u16string aiSetup, userSetup;
    if (!SetupNamesForFile(game, "a game log", aiSetup, userSetup)) return;
    const std::u16string p = ToUtf16(path), a = ToUtf16(OneLineText(author)), c = ToUtf16(OneLineText(comment));
    AISaveInProgressGame(p.c_str(), a.c_str(), c.c_str(), aiSetup.c_str(), userSetup.c_str(), 1, game.LastMoveNumber);
}

bool SetupNamesForFile(const TGame& game, const QString& file, std::u16string& computerSetup,
                       std::u16string& userSetup) {
    const std::tuple<const char*, const std::string&, std::u16string&> names[] = {
        {"Tavik's setup", game.ComputerSetupName, computerSetup}, {"your setup", game.UserSetupName, userSetup}};
    // A name field of the file's information record holds this many characters.
    constexpr qsizetype NameRoom = sizeof TGameInfoRecord{}.AISetupName;
    for (const auto& [whose, name, kept] : names) {
        const QString text = QString::fromStdString(name), unkept = UnkeptCharactersNamed(text);
        kept = unkept.isEmpty() ? text.left(NameRoom).toStdU16String() : std::u16string();
        if (unkept.isEmpty()) {
            // A setup read from a file is named after it, and a file's name may be longer.
            if (text.size() > NameRoom)
                MessageDlg(QString::fromStdString(CutTextMessage("name", std::string(whose) + ", \"" + name + "\",",
                                                                 file.toStdString() + " holds", static_cast<int>(NameRoom))),
                           MsgKind::Warning, mbOK);
            continue;
        }
        const QString question = QString("The name of %1, \"%2\", holds characters that %3 cannot keep: %4. "
                                         "Save without the name of the setup?")
                                     .arg(whose, text, file, unkept);
        if (MessageDlg(question, MsgKind::Confirmation, mbYes | mbNo) != mbYes) return false;
    }
    return true;
}

void TTurn::CmdGameOfferDraw() {
    TGame& game = Game;
    if (TFormMain* window = Window()) window->SuspendGame();
    if (game.AIWillAcceptDraw == 1) {
        MessageDlg("Tavik accepts your offer to draw the game.", MsgKind::Information, mbOK);
        AIEndGame(grDraw, erDrawAgreed);
        DeleteGameFile(game);
        game.ResetGame();
        UpdateWindowMenus();
    } else {
        MessageDlg("Tavik declines your offer to draw the game.", MsgKind::Information, mbOK);
        BeginUserTurn();
    }
}

void TTurn::CmdGameResign() {
    TGame& game = Game;
    if (TFormMain* window = Window()) window->SuspendGame();
    if (MessageDlg("Do you want to resign this game?", MsgKind::Confirmation, mbYes | mbNo) == mbYes) {
        AIEndGame(grAIWins, erOpponentResigned);
        DeleteGameFile(game);
        game.ResetGame();
        UpdateWindowMenus();
        FinalizeGame();
    } else {
        BeginUserTurn();
    }
}

}  // namespace game
