// sqlitedb.cpp -- the SQLite layer over libsqlite3.
#include "sqlitedb.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regularfile.h"

std::string QuoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

TDatabase::~TDatabase() { Close(); }

bool TDatabase::Open(const std::string& path, TDatabaseMode mode) {
    Close();
    Path = path;
    Error.clear();
    // A file written to is never one a link at its name leads to: such an open fails. SQLite writes its
    // journal beside the file without following a link, and refuses a link there, which would stop every
    // change: a link at the journal's name is no journal of ours and goes.
    const std::string journal = path + "-journal";
    int flags = SQLITE_OPEN_READONLY;
    if (mode == TDatabaseMode::ReadWrite) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
    if (mode == TDatabaseMode::Create) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    if (mode != TDatabaseMode::ReadOnly) {
        struct stat status {};
        if (::lstat(journal.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) ::unlink(journal.c_str());
    }
    // SQLite opens the file and a journal beside it by name, and would wait on a fifo at either: each is
    // looked at just before the name is handed over, and only a regular file (or nothing) goes on. A
    // fifo there is a database that cannot be read, told and never written over.
    if (!IsRegularFileOrMissing(path)) {
        Error = "Cannot open the database " + path + ": it is not an ordinary file";
        return false;
    }
    if (!IsRegularFileOrMissing(journal)) {
        Error = "Cannot open the database " + path + ": its journal " + journal + " is not an ordinary file";
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Error = "Cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    Db = db;
    sqlite3_extended_result_codes(Db, 1);
    if (sqlite3_busy_timeout(Db, DatabaseBusyTimeoutMs) != SQLITE_OK) {
        Error = "Cannot set up the database " + path + ": " + sqlite3_errmsg(Db);
        Close();
        return false;
    }
    // A double-quoted name that matches no column would otherwise pass as a text literal, turning a
    // misspelt field name into a silent wrong result.
    if (sqlite3_db_config(Db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK ||
        sqlite3_db_config(Db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr) != SQLITE_OK) {
        Error = "Cannot set up the database " + path + ": " + sqlite3_errmsg(Db);
        Close();
        return false;
    }
    // SQLite opens lazily: reading the schema here turns a file that is not a database into a failure
    // of Open rather than of some later statement.
    if (!Execute("SELECT count(*) FROM sqlite_schema")) {
        const std::string why = Error;
        Close();
        Error = why;
        return false;
    }
    return true;
}

void TDatabase::Close() {
    if (Db) {
        sqlite3_close_v2(Db);
        Db = nullptr;
    }
}

bool TDatabase::Execute(const std::string& sql) {
    if (!Db) {
        Error = "The database is not open";
        return false;
    }
    char* message = nullptr;
    int rc = sqlite3_exec(Db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Error = "Database error in " + Path + ": " + (message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool TDatabase::TableExists(const std::string& table) {
    TStatement query(*this, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    if (!query.BindText(1, table)) return false;
    return query.Step() == TStepResult::Row;
}

TStatement::TStatement(TDatabase& db, const std::string& sql) : Owner(db) {
    if (!db.Handle()) {
        db.SetError("The database is not open");
        Failed = true;
        return;
    }
    Check(sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &Stmt, nullptr), "prepare");
    if (!Stmt) Failed = true;
}

TStatement::~TStatement() { sqlite3_finalize(Stmt); }

bool TStatement::Check(int rc, const char* what) {
    if (rc == SQLITE_OK) return true;
    Failed = true;
    std::string text = "Database error (";
    text += what;
    text += "): ";
    text += Owner.Handle() ? sqlite3_errmsg(Owner.Handle()) : sqlite3_errstr(rc);
    Owner.SetError(text);
    return false;
}

bool TStatement::BindInt(int index, int64_t value) {
    return Stmt && Check(sqlite3_bind_int64(Stmt, index, value), "bind");
}

bool TStatement::BindText(int index, const std::string& value) {
    return Stmt && Check(sqlite3_bind_text(Stmt, index, value.data(), static_cast<int>(value.size()),
                                           SQLITE_TRANSIENT),
                         "bind");
}

bool TStatement::BindNull(int index) { return Stmt && Check(sqlite3_bind_null(Stmt, index), "bind"); }

TStepResult TStatement::Step() {
    if (!Ok()) return TStepResult::Error;
    int rc = sqlite3_step(Stmt);
    if (rc == SQLITE_ROW) return TStepResult::Row;
    if (rc == SQLITE_DONE) return TStepResult::Done;
    Check(rc, "step");
    return TStepResult::Error;
}

bool TStatement::Reset() {
    if (!Stmt) return false;
    Failed = false;
    if (sqlite3_reset(Stmt) != SQLITE_OK) {
        Owner.SetError(std::string("Database error (reset): ") + sqlite3_errmsg(Owner.Handle()));
        Failed = true;
        return false;
    }
    return Check(sqlite3_clear_bindings(Stmt), "reset");
}

int TStatement::ColumnCount() const { return Stmt ? sqlite3_column_count(Stmt) : 0; }

bool TStatement::ColumnIsNull(int column) const {
    return !Stmt || sqlite3_column_type(Stmt, column) == SQLITE_NULL;
}

bool TStatement::ColumnIsInteger(int column) const {
    return Stmt && sqlite3_column_type(Stmt, column) == SQLITE_INTEGER;
}

int64_t TStatement::ColumnInt(int column) const { return Stmt ? sqlite3_column_int64(Stmt, column) : 0; }

std::string TStatement::ColumnText(int column) const {
    if (!Stmt) return {};
    const unsigned char* text = sqlite3_column_text(Stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(Stmt, column)));
}

TTransaction::TTransaction(TDatabase& db) : Owner(db) { Begun = db.Execute("BEGIN IMMEDIATE"); }

TTransaction::~TTransaction() {
    if (Begun && !Done) {
        const std::string why = Owner.LastError();
        Owner.Execute("ROLLBACK");
        Owner.SetError(why);
    }
}

bool TTransaction::Commit() {
    if (!Begun || Done) return false;
    Done = Owner.Execute("COMMIT");
    return Done;
}
