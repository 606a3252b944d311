// userdata.cpp -- the opponent statistics over the users database. Every operation opens its own
// connection; a busy database is waited for a bounded time (the layer's busy timeout), and any failure
// ends the operation with the in-memory state as the steps before it left it and leaves the rest of
// the game without the statistics, but for the one recording at its end.
#include "userdata.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

#include "classicsetups.h"
#include "global.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "sqlitedb.h"
#include "usersdb.h"
#include "positioncontext.h"
#include "knowledgecontext.h"

namespace {

constexpr const char* BotMark = "TavikBot";
constexpr int MaxLottoAttacks = 44;  // entries of GameStats.LottoAttackList

// Set by the first database failure of a game: no operation touches the database for the rest of it
// but the game's recording at its end, which tries once more. A database that stays locked thus costs
// the host one message a game and a busy wait at the failure and at the end, not one at every learned
// rank; a lock that is gone by the end loses nothing of the game's record. A new game tries again.
bool StatisticsSuspended = false;

// DatabaseFailed reports the first failure of a game. One at the game's end says the game is not
// recorded; one before it, that the end tries again (a failure there then says nothing more).
void DatabaseFailed(const std::string& error, bool atEnd = false) {
    if (StatisticsSuspended) return;
    StatisticsSuspended = true;
    if (atEnd) {
        ShowFailure("The opponent statistics database cannot be used; this game is not recorded in the "
                    "statistics. " + error);
        return;
    }
    ShowFailure("The opponent statistics database cannot be used; this game goes on without the statistics and "
                "is recorded at its end only if the database can be used by then. " + error);
}

// Today is the local date as ISO 8601 text, the form SQLite's date functions read.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string Q(const std::string& name) { return QuoteIdentifier(name); }

// Increment is the SQL that adds the next parameter to a counter field; a field holding anything but
// a whole number counts from 0, as WholeNumber reads it, and one beyond what a 32-bit counter holds
// (which reads as the most it holds) from that most, so that the sum stays a whole number: at SQLite's
// own limit it would become a real, which reads as 0.
std::string Increment(const std::string& field) {
    return Q(field) + " = CASE WHEN typeof(" + Q(field) + ") = 'integer' THEN min(" + Q(field) +
           ", 2147483647) ELSE 0 END + ?";
}

int StoredColumns() { return IntMin(AIBoardColumns, StoredSetupColumns); }

// KnownStartRank is the rank learned for the opponent piece that started on (column, row), 0 while
// unknown; a value outside the piece codes counts as unknown.
int KnownStartRank(TPositionContext& ctx, int column, int row) {
    const int rank = ctx.AIBoard.at(column, row).OriginRank;
    return rank >= rkMarshal && rank <= rkBomb ? rank : 0;
}

// TStoredSetup: one "Setups" row of the opponent.
struct TStoredSetup {
    int32_t Number = 0;
    uint8_t Ranks[OpponentSetupRows + 1][StoredSetupColumns + 1] = {};  // [row 1..4][column 1..10], 0 unknown
};

std::string RankFieldList() {
    std::string fields;
    for (int r = 1; r <= OpponentSetupRows; ++r)
        for (int c = 1; c <= StoredSetupColumns; ++c) fields += ", " + Q(PieceRankFieldName(c, r));
    return fields;
}

// ReadStoredSetups reads the opponent's "Setups" rows in table order.
bool ReadStoredSetups(TDatabase& db, std::vector<TStoredSetup>& setups) {
    TStatement query(db, "SELECT " + Q(SetupNumberField) + RankFieldList() + " FROM " + Q(OpponentSetupsTable) +
                             " WHERE " + Q(UserNameField) + " = ? ORDER BY rowid");
    if (!query.BindText(1, Files.CurrentGameAuthor)) return false;
    for (;;) {
        const TStepResult step = query.Step();
        if (step == TStepResult::Done) return true;
        if (step == TStepResult::Error) return false;
        TStoredSetup setup;
        setup.Number = WholeNumber(query, 0);
        int column = 1;
        for (int r = 1; r <= OpponentSetupRows; ++r)
            for (int c = 1; c <= StoredSetupColumns; ++c, ++column) {
                const int32_t rank = WholeNumber(query, column);
                setup.Ranks[r][c] = rank >= rkMarshal && rank <= rkBomb ? static_cast<uint8_t>(rank) : 0;
            }
        setups.push_back(setup);
    }
}

// Agreement counts, over the squares where both the known start rank and the stored rank are
// nonzero, how many were compared and on how many both are equal.
struct TAgreement {
    int Compared = 0;
    int Agreeing = 0;
};

TAgreement Compare(TPositionContext& ctx, const TStoredSetup& setup) {
    TAgreement result;
    for (int r = 1; r <= OpponentSetupRows; ++r)
        for (int c = 1; c <= StoredColumns(); ++c) {
            const int known = KnownStartRank(ctx, c, r);
            if (known == 0 || setup.Ranks[r][c] == 0) continue;
            ++result.Compared;
            if (setup.Ranks[r][c] == known) ++result.Agreeing;
        }
    return result;
}

// AddToSetupCounter adds 1 to a counter of the opponent's setup with that number.
bool AddToSetupCounter(TDatabase& db, const char* field, int32_t number) {
    TStatement update(db, "UPDATE " + Q(OpponentSetupsTable) + " SET " + Increment(field) + " WHERE " +
                              Q(UserNameField) + " = ? AND " + Q(SetupNumberField) + " = ?");
    return update.BindInt(1, 1) && update.BindText(2, Files.CurrentGameAuthor) && update.BindInt(3, number) &&
           update.Step() == TStepResult::Done;
}

// The steps of RecordGameResult, each inside the transaction of its connection.

// Step 2. EnsureOpponentRecord: a new opponent gets a row with every counter 0.
bool EnsureOpponentRecord(TDatabase& db, const std::string& today) {
    TOpponentTotals totals;
    const TTotalsRead read = ReadOpponentTotals(db, Files.CurrentGameAuthor, totals);
    if (read != TTotalsRead::NoRow) return read == TTotalsRead::Found;
    std::string fields = Q(UserNameField) + ", " + Q(DateFirstGameField);
    std::string values = "?, ?";
    for (const char* counter : {GamesPlayedField, GamesWonField, GamesLostField, GamesDrawnField, SetupsField,
                                LottoAttacksField, LottoAttackWinsField}) {
        fields += ", " + Q(counter);
        values += ", 0";
    }
    for (int r = LottoLastRow; r >= LottoFirstRow; --r)
        for (int c = 1; c <= StoredSetupColumns; ++c) {
            fields += ", " + Q(LottoAttackFieldName(c, r));
            values += ", 0";
        }
    TStatement insert(db, "INSERT INTO " + Q(OpponentsTable) + " (" + fields + ") VALUES (" + values + ")");
    return insert.BindText(1, Files.CurrentGameAuthor) && insert.BindText(2, today) && insert.Step() == TStepResult::Done;
}

// Step 3. UpdateOpponentTotals: the game, its result from the opponent's side and its lotto attacks.
bool UpdateOpponentTotals(TDatabase& db, uint8_t result, const std::string& today, int32_t& gameNumber) {
    TOpponentTotals totals;
    if (ReadOpponentTotals(db, Files.CurrentGameAuthor, totals) != TTotalsRead::Found) return false;
    gameNumber = totals.GamesPlayed < std::numeric_limits<int32_t>::max() ? totals.GamesPlayed + 1 : totals.GamesPlayed;

    // LottoSquareCounts[column 1..10][row 7..10]: this game's lotto attacks on the square.
    int lottoSquareCounts[StoredSetupColumns + 1][LottoLastRow + 1] = {};
    const int lottoCount = IntMin(GameStats.LottoCount, MaxLottoAttacks);
    for (int k = 1; k <= lottoCount; ++k) {
        const TLottoAttack& attack = GameStats.LottoAttackList[k];
        if (attack.Column >= 1 && attack.Column <= StoredSetupColumns && attack.Row >= LottoFirstRow &&
            attack.Row <= LottoLastRow)
            ++lottoSquareCounts[attack.Column][attack.Row];
    }

    const char* resultField = result == grAIWins ? GamesLostField : result == grOpponentWins ? GamesWonField : GamesDrawnField;
    std::string sql = "UPDATE " + Q(OpponentsTable) + " SET " + Q(DateMostRecentGameField) + " = ?, " +
                      Q(GamesPlayedField) + " = ?, " + Increment(resultField) + ", " + Increment(LottoAttacksField) +
                      ", " + Increment(LottoAttackWinsField);
    std::vector<int> squareAmounts;
    for (int c = 1; c <= StoredSetupColumns; ++c)
        for (int r = LottoFirstRow; r <= LottoLastRow; ++r)
            if (lottoSquareCounts[c][r] > 0) {
                sql += ", " + Increment(LottoAttackFieldName(c, r));
                squareAmounts.push_back(lottoSquareCounts[c][r]);
            }
    sql += " WHERE " + Q(UserNameField) + " = ?";
    TStatement update(db, sql);
    int parameter = 1;
    bool ok = update.BindText(parameter++, today) && update.BindInt(parameter++, gameNumber) &&
              update.BindInt(parameter++, 1) && update.BindInt(parameter++, GameStats.LottoCount) &&
              update.BindInt(parameter++, GameStats.LottoWins);
    for (int amount : squareAmounts) ok = ok && update.BindInt(parameter++, amount);
    return ok && update.BindText(parameter, Files.CurrentGameAuthor) && update.Step() == TStepResult::Done;
}

// Step 4. StoreOpponentSetup: the first stored setup that nothing known contradicts takes the known
// ranks; without one the known ranks become a new setup.
bool StoreOpponentSetup(TPositionContext& ctx, TDatabase& db, const std::string& today) {
    TOpponentTotals totals;
    if (ReadOpponentTotals(db, Files.CurrentGameAuthor, totals) != TTotalsRead::Found) return false;
    const int32_t n = IntMax(totals.Setups, 0);
    std::vector<TStoredSetup> setups;
    if (!ReadStoredSetups(db, setups)) return false;
    if (n > 0) {
        for (const TStoredSetup& setup : setups) {
            const TAgreement agreement = Compare(ctx, setup);
            if (agreement.Agreeing != agreement.Compared) continue;
            std::string sql = "UPDATE " + Q(OpponentSetupsTable) + " SET " + Q(DateMostRecentGameField) + " = ?, " +
                              Increment(GamesUsedField);
            std::vector<int> ranks;
            for (int r = 1; r <= OpponentSetupRows; ++r)
                for (int c = 1; c <= StoredColumns(); ++c)
                    if (KnownStartRank(ctx, c, r) != 0) {
                        sql += ", " + Q(PieceRankFieldName(c, r)) + " = ?";
                        ranks.push_back(KnownStartRank(ctx, c, r));
                    }
            sql += " WHERE " + Q(UserNameField) + " = ? AND " + Q(SetupNumberField) + " = ?";
            TStatement update(db, sql);
            int parameter = 1;
            bool ok = update.BindText(parameter++, today) && update.BindInt(parameter++, 1);
            for (int rank : ranks) ok = ok && update.BindInt(parameter++, rank);
            return ok && update.BindText(parameter++, Files.CurrentGameAuthor) && update.BindInt(parameter, setup.Number) &&
                   update.Step() == TStepResult::Done;
        }
    }
    // The new setup is number n + 1; should a row of that number exist already (the count edited by
    // hand), the next free number keeps the game recordable.
    int32_t number = n < std::numeric_limits<int32_t>::max() ? n + 1 : n;
    for (const TStoredSetup& setup : setups)
        if (setup.Number >= number && setup.Number < std::numeric_limits<int32_t>::max()) number = setup.Number + 1;
    std::string fields = Q(UserNameField) + ", " + Q(SetupNumberField) + ", " + Q(DateFirstGameField) + ", " +
                         Q(DateMostRecentGameField) + ", " + Q(GamesUsedField) + ", " + Q(GamesMatchedField) + ", " +
                         Q(GamesUnmatchedField) + RankFieldList();
    std::string values = "?, ?, ?, ?, 1, 0, 0";
    for (int i = 0; i < OpponentSetupRows * StoredSetupColumns; ++i) values += ", ?";
    TStatement insert(db, "INSERT INTO " + Q(OpponentSetupsTable) + " (" + fields + ") VALUES (" + values + ")");
    int parameter = 1;
    bool ok = insert.BindText(parameter++, Files.CurrentGameAuthor) && insert.BindInt(parameter++, number) &&
              insert.BindText(parameter++, today) && insert.BindText(parameter++, today);
    for (int r = 1; r <= OpponentSetupRows; ++r)
        for (int c = 1; c <= StoredSetupColumns; ++c)
            ok = ok && insert.BindInt(parameter++, c <= StoredColumns() ? KnownStartRank(ctx, c, r) : 0);
    if (!ok || insert.Step() != TStepResult::Done) return false;
    TStatement count(db, "UPDATE " + Q(OpponentsTable) + " SET " + Q(SetupsField) + " = ? WHERE " + Q(UserNameField) +
                             " = ?");
    return count.BindInt(1, number) && count.BindText(2, Files.CurrentGameAuthor) && count.Step() == TStepResult::Done;
}

// Step 5. AppendGameRecord: one "Games" row, the result from the opponent's side.
bool AppendGameRecord(TDatabase& db, uint8_t result, int32_t gameNumber, const std::string& today) {
    const char* resultText = result == grAIWins ? "LOSE" : result == grOpponentWins ? "WIN" : "DRAW";
    TStatement insert(db, "INSERT INTO " + Q(GamesTable) + " (" + Q(UserNameField) + ", " + Q(GameNumberField) + ", " +
                              Q(GameDateField) + ", " + Q(GameResultField) + ", " + Q(TavikSetupField) + ", " +
                              Q(MatchedSetupField) + ", " + Q(LottoAttacksField) + ", " + Q(LottoAttackWinsField) +
                              ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    return insert.BindText(1, Files.CurrentGameAuthor) && insert.BindInt(2, gameNumber) && insert.BindText(3, today) &&
           insert.BindText(4, resultText) && insert.BindInt(5, GameStats.AISetupNumber) &&
           insert.BindInt(6, GameStats.MatchedSetupNumber) && insert.BindInt(7, GameStats.LottoCount) &&
           insert.BindInt(8, GameStats.LottoWins) && insert.Step() == TStepResult::Done;
}

// OpenExisting opens the users database for an operation that only needs what is already recorded.
// Absent when the file does not exist yet: the first recorded game creates it, so that is no failure.
enum class TOpened { Opened, Absent, Failed };

TOpened OpenExisting(TDatabase& db) {
    const std::string path = UsersDatabaseName();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return TOpened::Absent;
    if (!db.Open(path, TDatabaseMode::ReadWrite)) {
        DatabaseFailed(db.LastError());
        return TOpened::Failed;
    }
    return TOpened::Opened;
}

}  // namespace

std::string UsersDatabaseName() { return Files.AIDataFolder + "Databases/" + UsersDatabaseFile; }

bool RecordingConditionHolds() {
    return GameOptions.AIGameMode == gmClassic && GameOptions.SetupIsRandom[2] != 1 && Files.CurrentGameAuthor.find(BotMark) == std::string::npos;
}

void ResumeStatistics() { StatisticsSuspended = false; }

bool LottoDefenseCheck() {
    if (GameOptions.LottoDefenseOption != 0 || !RecordingConditionHolds() || StatisticsSuspended) return false;
    TOpponentTotals totals;
    std::string error;
    const TTotalsRead read = ReadOpponentTotals(UsersDatabaseName(), Files.CurrentGameAuthor, totals, error);
    if (read == TTotalsRead::Failed) {
        DatabaseFailed(error);
        return false;
    }
    // A missing file reads as no row: the database appears with the first recorded game.
    if (read == TTotalsRead::NoRow) return false;
    GameStats.GameNumber = totals.GamesPlayed;
    return totals.GamesPlayed >= 5 &&
           static_cast<double>(totals.LottoAttacks) / static_cast<double>(totals.GamesPlayed) >= 2.0;
}

void RecordLottoAttack(TPositionContext& ctx, uint8_t attackerRank, uint8_t defenderRank, uint8_t column, uint8_t row) {
    if (GameOptions.LottoDefenseOption != 0 || !RecordingConditionHolds()) return;
    if (PieceClass(attackerRank) != 1) return;
    if (!OnBoard(column, row)) return;
    if (ctx.AIBoard.at(column, row).BelievedRank != rkUnknownUnmoved) return;
    // Every lotto attack reveals or removes its target, so a game holds at most one a piece; the bound
    // only guards the list against a position handed in with more.
    if (GameStats.LottoCount >= MaxLottoAttacks) return;
    ++GameStats.LottoCount;
    if (AttackBeats(attackerRank, defenderRank)) {
        ++GameStats.LottoWins;
        // The first won lotto attack may be luck; from the second on it shows the attacker's habit.
        if (GameStats.LottoWins >= 2 && attackerRank < Picture.StrongestLottoRank) Picture.StrongestLottoRank = attackerRank;
    }
    GameStats.LottoAttackList[GameStats.LottoCount] = {defenderRank, attackerRank, column, row};
}

void UndoSetupGuesses(TPositionContext& ctx) {
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.Status != ksMatched) continue;
            square.BelievedRank = square.MoveCount == 0 ? rkUnknownUnmoved : rkUnknownMoved;
            square.Status = ksNone;
            square.GuessMove = 0;
            square.GuessBound = 0;
        }
}

void ApplySetupGuesses(TPositionContext& ctx) {
    for (int setupRow = 1; setupRow <= OpponentSetupRows; ++setupRow)
        for (int column = 1; column <= AIBoardColumns; ++column) {
            const uint8_t rank = MatchedSetup[setupRow][column];
            if (rank == 0) continue;
            const uint8_t id = SquareIndex(column, setupRow);
            for (int y = 1; y <= AIBoardRows; ++y)
                for (int x = 1; x <= AIBoardColumns; ++x) {
                    TBoardSquare& square = ctx.AIBoard.at(x, y);
                    if (square.PieceId != id || square.Status == ksKnown) continue;
                    square.BelievedRank = rank;
                    square.GuessBound = rank;
                    square.Status = ksMatched;
                    square.GuessMove = ctx.AIMoveNumber;
                }
        }
}

void MatchOpponentSetup(TPositionContext& ctx) {
    // Step 1. Only while a game is recorded and setup matching is on.
    if (!RecordingConditionHolds() || GameOptions.SetupMatchingOption != 0) return;
    // Step 2. The guesses of the last matched setup taken back.
    UndoSetupGuesses(ctx);
    // Step 3. A database that cannot be read, now or earlier in the game, leaves no guesses standing.
    if (StatisticsSuspended) {
        std::memset(MatchedSetup, 0, sizeof MatchedSetup);
        return;
    }
    TDatabase db;
    const TOpened opened = OpenExisting(db);
    if (opened == TOpened::Absent) return;
    if (opened == TOpened::Failed) {
        std::memset(MatchedSetup, 0, sizeof MatchedSetup);
        return;
    }
    TOpponentTotals totals;
    const TTotalsRead read = ReadOpponentTotals(db, Files.CurrentGameAuthor, totals);
    std::vector<TStoredSetup> setups;
    if (read == TTotalsRead::Failed || (read == TTotalsRead::Found && totals.Setups > 0 && !ReadStoredSetups(db, setups))) {
        DatabaseFailed(db.LastError());
        std::memset(MatchedSetup, 0, sizeof MatchedSetup);
        return;
    }
    if (read == TTotalsRead::NoRow || totals.Setups <= 0) return;

    // Step 4. Strictly more agreeing squares than the best so far: among equals the first row wins, and
    // a threshold of 0 still needs one agreeing square.
    const TStoredSetup* best = nullptr;
    int bestCount = 0;
    for (const TStoredSetup& setup : setups) {
        const TAgreement agreement = Compare(ctx, setup);
        if (agreement.Agreeing == agreement.Compared && agreement.Agreeing >= GameOptions.MatchThreshold &&
            agreement.Agreeing > bestCount) {
            best = &setup;
            bestCount = agreement.Agreeing;
        }
    }

    bool ok = true;
    std::memset(MatchedSetup, 0, sizeof MatchedSetup);
    if (best) {
        // Step 5. The best match's ranks become the guesses; the setup's counter learns of it.
        for (int r = 1; r <= OpponentSetupRows; ++r)
            for (int c = 1; c <= StoredColumns(); ++c) MatchedSetup[r][c] = best->Ranks[r][c];
        if (best->Number != GameStats.MatchedSetupNumber) {
            ok = AddToSetupCounter(db, GamesMatchedField, best->Number);
            ++GameStats.SetupsMatched;
        }
        GameStats.MatchedSetupNumber = best->Number;
        ApplySetupGuesses(ctx);
    } else {
        // Step 6. No match: a setup matched before counts one unmatched game.
        if (GameStats.MatchedSetupNumber != 0) {
            ok = AddToSetupCounter(db, GamesUnmatchedField, GameStats.MatchedSetupNumber);
            ++GameStats.SetupsUnmatched;
        }
        GameStats.MatchedSetupNumber = 0;
    }
    if (!ok) DatabaseFailed(db.LastError());
}

void RecordGameResult(TPositionContext& ctx, uint8_t result) {
    // Step 1. Only a decided Classic game of chosen setups, not a bot's, is recorded.
    if (result < grAIWins || result > grDraw) return;
    if (GameOptions.AIGameMode != gmClassic || GameOptions.SetupIsRandom[1] != 0 || GameOptions.SetupIsRandom[2] != 0 ||
        Files.CurrentGameAuthor.find(BotMark) != std::string::npos)
        return;
    // An earlier failure in the game does not stop the recording: the lock may have gone since. It
    // waits once, as any operation; a second failure adds no message.

    std::error_code ec;
    std::filesystem::create_directories(Files.AIDataFolder + "Databases", ec);
    TDatabase db;
    if (!db.Open(UsersDatabaseName(), TDatabaseMode::Create)) {
        DatabaseFailed(db.LastError(), true);
        return;
    }
    const std::string today = Today();
    int32_t gameNumber = 0;
    TTransaction transaction(db);
    // Steps 2-5 in one transaction: a game is recorded whole or not at all.
    if (!transaction.Ok() || !CreateUsersTables(db) || !EnsureOpponentRecord(db, today) ||
        !UpdateOpponentTotals(db, result, today, gameNumber) || !StoreOpponentSetup(ctx, db, today) ||
        !AppendGameRecord(db, result, gameNumber, today) || !transaction.Commit()) {
        DatabaseFailed(db.LastError(), true);
        return;
    }
    GameStats.GameNumber = gameNumber;
}
