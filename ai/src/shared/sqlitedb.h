// sqlitedb.h -- the thin SQLite layer both deliverables use for their databases: one connection per
// operation, statements prepared with every value bound as a parameter, identifiers always quoted,
// and every result code checked. Failures come back as false (or an error step) with a readable text;
// nothing here shows messages or throws.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// QuoteIdentifier gives name as an SQL identifier in double quotes, embedded quotes doubled, so that
// column names such as "Piece Rank (01, 07)" can be used as they are.
std::string QuoteIdentifier(const std::string& name);

// How long a connection waits for another process's lock before it gives up.
constexpr int DatabaseBusyTimeoutMs = 3000;

enum class TDatabaseMode {
    ReadOnly,   // an existing file, never changed
    ReadWrite,  // an existing file
    Create      // read-write, the file created when missing
};

// TDatabase owns one connection; the destructor closes it.
class TDatabase {
public:
    TDatabase() = default;
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Open connects to the file at path; false with LastError set when that fails. A missing file is
    // a failure unless mode is Create.
    bool Open(const std::string& path, TDatabaseMode mode);
    void Close();
    bool IsOpen() const { return Db != nullptr; }
    // Execute runs SQL text that takes no values (schema statements, transaction control).
    bool Execute(const std::string& sql);
    // TableExists tells whether the database holds a table of that name.
    bool TableExists(const std::string& table);

    const std::string& LastError() const { return Error; }
    sqlite3* Handle() const { return Db; }
    void SetError(const std::string& text) { Error = text; }

private:
    sqlite3* Db = nullptr;
    std::string Path;
    std::string Error;
};

enum class TStepResult { Row, Done, Error };

// TStatement is one prepared statement of a TDatabase; the destructor finalizes it. Parameters and
// columns count from 1 and 0 respectively, as in SQLite.
class TStatement {
public:
    TStatement(TDatabase& db, const std::string& sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    // Ok is false when the text did not compile or a bind failed; the database's LastError says why.
    bool Ok() const { return Stmt != nullptr && !Failed; }
    bool BindInt(int index, int64_t value);
    bool BindText(int index, const std::string& value);
    bool BindNull(int index);
    // Step advances to the next row; Error sets the database's LastError.
    TStepResult Step();
    // Reset makes the statement ready to run again with new bindings.
    bool Reset();

    int ColumnCount() const;
    bool ColumnIsNull(int column) const;
    // ColumnIsInteger tells whether the value is stored as a whole number (not text, real or blob).
    bool ColumnIsInteger(int column) const;
    int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;

private:
    bool Check(int rc, const char* what);
    TDatabase& Owner;
    sqlite3_stmt* Stmt = nullptr;
    bool Failed = false;
};

// TTransaction begins an immediate transaction; unless Commit succeeds the destructor rolls it back.
class TTransaction {
public:
    explicit TTransaction(TDatabase& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    bool Ok() const { return Begun; }
    bool Commit();

private:
    TDatabase& Owner;
    bool Begun = false;
    bool Done = false;
};
