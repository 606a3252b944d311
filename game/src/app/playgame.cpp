// playgame.cpp -- the game's turn loop with the library.
#include "playgame.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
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
#include "textutils.h"
#include "twosquares.h"

namespace game {

bool AnswerStanding = false;
std::function<void(int, std::function<void()>)> AnswerWaitFunction = [](int ms, std::function<void()> done) {
    QTimer::singleShot(ms, qApp, std::move(done));
};

namespace {

std::u16string ToUtf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// InputBlocker drops the user's input while the computer searches, and the input that queued up
// meanwhile, without greying the window out.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(TGame& game) : Game(game) {
        Game.SearchRunning = true;
        if (qApp) qApp->installEventFilter(this);
    }
    ~InputBlocker() override {
        if (qApp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            qApp->removeEventFilter(this);
        }
        Game.SearchRunning = false;
    }

private:
    TGame& Game;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }
};

void UpdateMenus(TBoardView& view) {
    if (TFormMain* window = WindowOf(view)) window->UpdateMenus();
}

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

// ReportedMoveIsSound checks the computer's move before the program carries it out.
bool ReportedMoveIsSound(const TGame& game, int fromX, int fromY, int toX, int toY) {
    if (!game.OnBoard(fromX, fromY) || !game.OnBoard(toX, toY)) return false;
    const TBoardSquare& from = game.GameBoard.at(fromX, fromY);
    const TBoardSquare& to = game.GameBoard.at(toX, toY);
    if (from.Occupant != sdAI || from.Rank < rkMarshal || from.Rank > rkSpy) return false;
    if (to.Occupant == sdEmpty) return true;
    return to.Occupant == sdOpponent && to.Rank >= rkMarshal && to.Rank <= rkBomb;
}

}  // namespace

void StartNewGame(TBoardView& view) {
    TGame& game = view.Game;
    // Step 1. The user's setup.
    if (game.UserSetupRandom == 1) {
        MakeRandomUserSetup(view.Game);
    } else {
        uint8_t error = 0;
        LoadUserSetupFile(view, error);
        if (error != 0) {
            MessageDlg("Invalid file: " + QFileInfo(QString::fromStdString(game.UserSetupFile)).fileName(),
                       MsgKind::Error, mbOK);
            game.GameStatus.State = gsIdle;
            game.ResetGame();
            UpdateMenus(view);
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
    // Step 9 to 11. The pieces placed on the board, then play begins.
    if (game.UserSetupRandom == 1) view.AnimateUserPlacement();
    view.AnimateComputerPlacement();
    SleepMs(1000);
    UpdateMenus(view);
    BeginPlay(view, 1, game.ComputerStarts, 1);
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

void LoadUserSetupFile(TBoardView& view, uint8_t& error) {
    TGame& game = view.Game;
    error = 1;
    std::ifstream file(game.UserSetupFile, std::ios::binary);
    if (!file) return;
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < 9 && std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.size() < 9 || lines[0] != "TAVIK STRATEGIC SETUP") return;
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
        view.DrawAllTrays();
    } else {
        int expected[13];
        ModePieceSet(view.Game, expected);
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

void BeginPlay(TBoardView& view, uint8_t newGame, uint8_t computerMovesFirst, uint8_t banner) {
    TGame& game = view.Game;
    if (newGame == 1) game.StartingBoard = game.GameBoard;
    if (banner == 1) {
        if (game.ComputerStarts == 1)
            view.ShowBanner("Tavik", "Starts");
        else
            view.ShowBanner("You", "Start");
    }
    game.GameStatus.State = gsPlaying;
    AIStartGame(newGame);
    if (computerMovesFirst == 1)
        ExecuteComputerMove(view);
    else
        BeginUserTurn(view);
}

void BeginUserTurn(TBoardView& view) {
    TGame& game = view.Game;
    CalcMovablePieces(game);
    view.SetMovableCursors();
    UpdateMenus(view);
    view.ShowYourMove();
    game.GameStatus.MoveStartTime = NowAsDays();
    if (ProgramOptions.TimerStatusOption == Enabled) view.ShowMoveTimer(1);
}

namespace {

void PutPieceBack(TBoardView& view, const TUserMove& move) {
    view.DrawSquare(move.Move.To.X, move.Move.To.Y, false, false);
    view.DrawSquare(move.Move.From.X, move.Move.From.Y, false, false);
}

}  // namespace

void PlayUserMove(TBoardView& view, const TUserMove& move) {
    TGame& game = view.Game;
    const TMoveVerdict verdict = CheckUserMove(view, move);
    if (verdict.IsAllowed()) {
        if (game.GameHelpShown) view.HidePieceMoves();
        view.ShowStatus(QString());
        // The computer's last move stays marked until the user's move is made.
        game.ClearLastMoveMark();
        ExecuteUserMove(view, move);
    } else if (verdict.AgainstRepetition()) {
        // A move against the repetition rules: its answer stands for three seconds, the piece held on
        // the square it was let go over, the board and the menus closed, while the window goes on.
        AnswerStanding = true;
        if (TFormMain* window = WindowOf(view)) window->DisableAllMenus();
        // The window may be gone when the answer's time is up: nothing is drawn then.
        AnswerWaitFunction(3000, [move, board = QPointer<TBoardView>(&view)] {
            AnswerStanding = false;
            if (!board || (board->Game.GameStatus.State != gsPlaying && board->Game.GameStatus.State != gsPlayingUnsaved)) return;
            board->ShowYourMove();
            PutPieceBack(*board, move);
            UpdateMenus(*board);
        });
    } else {
        PutPieceBack(view, move);
    }
}

TMoveVerdict CheckUserMove(TBoardView& view, const TUserMove& move) {
    const TMoveVerdict verdict = view.Game.CheckMove(move.Move);
    switch (verdict.Kind) {
    case TMoveVerdict::Allowed:
    case TMoveVerdict::NoMove:
        break;
    case TMoveVerdict::Refused:
        // The piece goes back, and the status line says why; Game Help's markers go, so that leaving the
        // square does not wipe the answer at once.
        if (view.Game.GameHelpShown) view.HidePieceMoves();
        view.ShowStatus(verdict.Message);
        break;
    case TMoveVerdict::NoPiece:
        MessageDlg(verdict.Message, MsgKind::Error, mbOK);
        break;
    case TMoveVerdict::TwoSquares:
    case TMoveVerdict::MoreSquares:
        view.ShowStatus(verdict.Message);
        view.ShowBanner("ERROR!", "ERROR!");
        break;
    }
    return verdict;
}

void ExecuteUserMove(TBoardView& view, const TUserMove& move) {
    TGame& game = view.Game;
    const auto x1 = static_cast<uint8_t>(move.Move.From.X), y1 = static_cast<uint8_t>(move.Move.From.Y);
    const auto x2 = static_cast<uint8_t>(move.Move.To.X), y2 = static_cast<uint8_t>(move.Move.To.Y);
    // Step 1. The position before the move, for debugging.
    if (ProgramOptions.DebugSaveOption == Enabled) {
        const std::u16string path = ToUtf16(DataFolder + "Games/" + game.ModeFolder + "DEBUG" + ".gam");
        AISaveInProgressGame(path.c_str(), u"", u"", u"", u"", game.CurrentMoveNumber, game.CurrentMoveNumber - 1);
    }
    // Step 2 and 3. The user's move timer stopped.
    if (ProgramOptions.TimerStatusOption == Enabled) view.ShowMoveTimer(0);
    // Step 4 to 7. Reported first, then carried out; the library's position is the game's.
    game.PlayMoveOnBoards(x1, y1, x2, y2, sdOpponent);
    // Step 8. A move that ended the game ends it here.
    if (game.GameStatus.State == gsGameOver) {
        EndGame(view);
        return;
    }
    view.ShowStatus(QString());
    ++game.CurrentMoveNumber;
    game.GameStatus.State = gsPlayingUnsaved;
    ExecuteComputerMove(view);
}

void ExecuteComputerMove(TBoardView& view) {
    TGame& game = view.Game;
    uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0, noMove = 0;
    {
        // Step 1 to 4. The search, with the board closed to input.
        InputBlocker blocker(view.Game);
        if (TFormMain* window = WindowOf(view)) window->DisableAllMenus();
        view.ShowBanner("Tavik's", "Move");
        view.ShowStatus(QString());
        game.GameStatus.MoveStartTime = NowAsDays();
        view.RefreshInfo();
        if (ProgramOptions.TimerStatusOption == Enabled) view.ShowMoveTimer(1);
        AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &game.AIWillAcceptDraw);
        if (ProgramOptions.TimerStatusOption == Enabled) view.ShowMoveTimer(0);
        if (noMove != 1 && !ReportedMoveIsSound(view.Game, fromX, fromY, toX, toY)) {
            MessageDlg("Tavik could not make a valid move and resigns.", MsgKind::Error, mbOK);
            noMove = 1;
        }
    }
    // Step 5. No move: the computer resigns.
    if (noMove == 1) {
        game.GameStatus.State = gsGameOver;
        game.GameStatus.Winner = grOpponentWins;
        game.GameStatus.EndReason = erAIResigned;
        UpdateMenus(view);
        EndGame(view);
        return;
    }
    // Step 6 to 8. Reported first, then carried out.
    game.PlayMoveOnBoards(fromX, fromY, toX, toY, sdAI);  // step 9 included
    // Step 10. The menus follow; a move that ended the game ends it here.
    UpdateMenus(view);
    if (game.GameStatus.State == gsGameOver) {
        EndGame(view);
        return;
    }
    view.ClearInfo();
    ++game.CurrentMoveNumber;
    BeginUserTurn(view);
}


void EndGame(TBoardView& view) {
    TGame& game = view.Game;
    view.ClearInfo();
    view.ShowGameResult();
    if (game.GameStatus.EndReason != erOpponentTookFlag &&
        MessageDlg("Do you want to see where Tavik's Flag is?", MsgKind::Confirmation, mbYes | mbNo) == mbYes) {
        view.RevealComputerFlag();
        view.PanelBoard->repaint();
        SleepMs(1000);
    }
    OfferSaveGameLog(view.Game);
    AIEndGame(game.GameStatus.Winner, game.GameStatus.EndReason);
    DeleteGameFile(view.Game);
    game.ResetGame();
    UpdateMenus(view);
    FinalizeGame();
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

bool SetupNamesForFile(const TGame& game, const QString& file, std::u16string& computerSetup, std::u16string& userSetup) {
    const std::tuple<const char*, const std::string&, std::u16string&> names[] = {
        {"Tavik's setup", game.ComputerSetupName, computerSetup}, {"your setup", game.UserSetupName, userSetup}};
    for (const auto& [whose, name, kept] : names) {
        const QString text = QString::fromStdString(name), unkept = UnkeptCharactersNamed(text);
        kept = unkept.isEmpty() ? text.toStdU16String() : std::u16string();
        if (unkept.isEmpty()) continue;
        const QString question = QString("The name of %1, \"%2\", holds characters that %3 cannot keep: %4. "
                                         "Save without the name of the setup?")
                                     .arg(whose, text, file, unkept);
        if (MessageDlg(question, MsgKind::Confirmation, mbYes | mbNo) != mbYes) return false;
    }
    return true;
}

void CmdGameOfferDraw(TBoardView& view) {
    TGame& game = view.Game;
    if (TFormMain* window = WindowOf(view)) window->SuspendGame();
    if (game.AIWillAcceptDraw == 1) {
        MessageDlg("Tavik accepts your offer to draw the game.", MsgKind::Information, mbOK);
        AIEndGame(grDraw, erDrawAgreed);
        DeleteGameFile(view.Game);
        game.ResetGame();
        UpdateMenus(view);
    } else {
        MessageDlg("Tavik declines your offer to draw the game.", MsgKind::Information, mbOK);
        BeginUserTurn(view);
    }
}

void CmdGameResign(TBoardView& view) {
    TGame& game = view.Game;
    if (TFormMain* window = WindowOf(view)) window->SuspendGame();
    if (MessageDlg("Do you want to resign this game?", MsgKind::Confirmation, mbYes | mbNo) == mbYes) {
        AIEndGame(grAIWins, erOpponentResigned);
        DeleteGameFile(view.Game);
        game.ResetGame();
        UpdateMenus(view);
        FinalizeGame();
    } else {
        BeginUserTurn(view);
    }
}

}  // namespace game
