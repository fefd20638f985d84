#include "platform/store/preferences.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace trackpaws {
namespace {

namespace fs = std::filesystem;

// SQLite's complaints travel as this inside the store; none leave it.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  bool is_corruption() const {
    const int primary = code_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  }

 private:
  int code_;
};

// "unable to open database file" alone hides why; the system's reason tells.
SqliteError failure(sqlite3* db, int code) {
  std::string message = sqlite3_errmsg(db);
  const int primary = code & 0xff;
  const int system_error = sqlite3_system_errno(db);
  if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && system_error != 0) {
    message += ": " + std::generic_category().message(system_error);
  }
  return SqliteError(code, message);
}

// Runs `operation`, handing back SQLite's complaint rather than throwing it.
template <typename Operation>
std::optional<SqliteError> attempt(const Operation& operation) {
  try {
    operation();
  } catch (const SqliteError& error) {
    return error;
  }
  return std::nullopt;
}

void check(sqlite3* db, int code) {
  if (code != SQLITE_OK) throw failure(db, code);
}

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Database open_database(const std::string& location) {
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(location.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Database db(raw);
  check(raw, code);
  // Until the file passes its checks, closing must not fold the write-ahead log into it.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return db;
}

Statement prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
  sqlite3_stmt* raw = nullptr;
  const int code = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
  Statement statement(raw);
  check(db, code);
  return statement;
}

void execute(sqlite3* db, const char* sql) {
  check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// An empty view may carry no pointer, which SQLite would store as NULL rather than "".
void bind_text(sqlite3* db, sqlite3_stmt* statement, int index, std::string_view text) {
  check(db, sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                                SQLITE_STATIC, SQLITE_UTF8));
}

std::string column_text(sqlite3_stmt* statement) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  return std::string(text ? text : "",
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
}

// Steps a statement once and resets it on the way out, so no transaction outlives the call.
class SingleStep {
 public:
  SingleStep(sqlite3* db, sqlite3_stmt* statement) : statement_(statement) {
    const int code = sqlite3_step(statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
      SqliteError error = failure(db, code);
      sqlite3_reset(statement);
      throw error;
    }
    has_row_ = code == SQLITE_ROW;
  }
  ~SingleStep() { sqlite3_reset(statement_); }
  SingleStep(const SingleStep&) = delete;
  SingleStep& operator=(const SingleStep&) = delete;

  bool has_row() const { return has_row_; }

 private:
  sqlite3_stmt* statement_;
  bool has_row_ = false;
};

// A damaged file must be caught before anything is written to it.
void check_integrity(sqlite3* db) {
  Statement check = prepare(db, "PRAGMA quick_check(1)");
  SingleStep step(db, check.get());
  const std::string verdict = step.has_row() ? column_text(check.get()) : "ok";
  if (verdict == "ok") return;
  // SQLite heads its finding with the database name on a line of its own; log lines are single.
  const std::string finding = verdict.substr(verdict.find_last_of('\n') + 1);
  throw SqliteError(SQLITE_CORRUPT, "integrity check failed: " + finding);
}

// Another copy of the game may hold the file for a moment; waiting longer would freeze a frame.
constexpr int kBusyTimeoutMs = 1000;

// The value column has no declared type, so each value keeps the type it was written with.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

fs::path with_suffix(fs::path file, const std::string& suffix) {
  return file += suffix;
}

// A free name beside `file` saying when it was set aside.
fs::path aside_name(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = with_suffix(file, std::string(".corrupt-") + stamp);
  fs::path candidate = base;
  std::error_code unknown;
  for (int n = 2; fs::exists(candidate, unknown); ++n) {
    candidate = with_suffix(base, "-" + std::to_string(n));
  }
  return candidate;
}

// Never deletes: the damaged file and its journals keep their bytes under a name beside it.
fs::path move_aside(const fs::path& file, std::error_code& error) {
  const fs::path aside = aside_name(file);
  fs::rename(file, aside, error);
  for (const char* suffix : kCompanionSuffixes) {
    std::error_code missing;
    const fs::path companion = with_suffix(file, suffix);
    if (!error && fs::exists(companion, missing)) {
      fs::rename(companion, with_suffix(aside, suffix), error);
    }
  }
  return aside;
}

std::error_code create_folder_for(const fs::path& file) {
  std::error_code error;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  return error;
}

// Unset and empty both mean the player chose nothing.
const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

class Preferences::Connection {
 public:
  enum class Storage { kMemory, kFile };

  static std::unique_ptr<Connection> in_memory() {
    return std::make_unique<Connection>(":memory:", Storage::kMemory);
  }
  static std::unique_ptr<Connection> on_disk(const fs::path& file) {
    return std::make_unique<Connection>(file.string(), Storage::kFile);
  }

  Connection(const std::string& location, Storage storage) : db_(open_database(location)) {
    sqlite3* db = db_.get();
    if (storage == Storage::kFile) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      check_integrity(db);
      execute(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
    }
    execute(db, kSchema);
    select_ =
        prepare(db, "SELECT value FROM preferences WHERE key = ?1", SQLITE_PREPARE_PERSISTENT);
    replace_ = prepare(db, "REPLACE INTO preferences (key, value) VALUES (?1, ?2)",
                       SQLITE_PREPARE_PERSISTENT);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }

  StoredValue read(std::string_view key) {
    sqlite3_stmt* select = select_.get();
    bind_text(db_.get(), select, 1, key);
    SingleStep step(db_.get(), select);
    if (!step.has_row()) return {};
    switch (sqlite3_column_type(select, 0)) {
      case SQLITE_INTEGER:
        return stored_int(sqlite3_column_int64(select, 0));
      case SQLITE_TEXT:
        return column_text(select);
      default:
        return {};
    }
  }

  void write(std::string_view key, NewValue value) {
    sqlite3* db = db_.get();
    sqlite3_stmt* replace = replace_.get();
    bind_text(db, replace, 1, key);
    if (const int* number = std::get_if<int>(&value)) {
      check(db, sqlite3_bind_int(replace, 2, *number));
    } else {
      bind_text(db, replace, 2, std::get<std::string_view>(value));
    }
    SingleStep step(db, replace);
  }

  // Closing will leave a damaged file and its log exactly as they were found.
  void abandon() { sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

 private:
  // Only a hand-edited file can hold a wider integer; it reads as missing.
  static StoredValue stored_int(sqlite3_int64 value) {
    if (value < INT_MIN || value > INT_MAX) return {};
    return static_cast<int>(value);
  }

  Database db_;
  Statement select_;
  Statement replace_;
};

Preferences::Preferences(DebugLog& log) : log_(&log), connection_(Connection::in_memory()) {}

Preferences::Preferences(fs::path file, DebugLog& log) : log_(&log), file_(std::move(file)) {
  if (std::error_code error = create_folder_for(file_)) {
    fall_back_to_memory("could not be opened (cannot create its folder: " + error.message() + ")");
    return;
  }
  try {
    connection_ = Connection::on_disk(file_);
  } catch (const SqliteError& error) {
    if (error.is_corruption()) {
      recover_from_corruption(error.what());
    } else {
      fall_back_to_memory("could not be opened (" + std::string(error.what()) + ")");
    }
  }
}

Preferences::~Preferences() = default;
Preferences::Preferences(Preferences&&) noexcept = default;
Preferences& Preferences::operator=(Preferences&&) noexcept = default;

int Preferences::get_int(std::string_view key, int default_value) {
  const StoredValue value = read(key);
  const int* number = std::get_if<int>(&value);
  return number ? *number : default_value;
}

std::string Preferences::get_string(std::string_view key, std::string_view default_value) {
  StoredValue value = read(key);
  std::string* text = std::get_if<std::string>(&value);
  return text ? std::move(*text) : std::string(default_value);
}

void Preferences::set_int(std::string_view key, int value) {
  write(key, value);
}

void Preferences::set_string(std::string_view key, std::string_view value) {
  write(key, value);
}

fs::path Preferences::default_path() {
  if (const char* file = environment("TRACKPAWS_PREFERENCES")) return file;
  const fs::path in_data_folder = fs::path("trackpaws") / "preferences.db";
  if (const char* data = environment("XDG_DATA_HOME")) return fs::path(data) / in_data_folder;
  // Without a home, the working folder is the only place left.
  const char* home = environment("HOME");
  return fs::path(home ? home : ".") / ".local" / "share" / in_data_folder;
}

Preferences::StoredValue Preferences::read(std::string_view key) {
  try {
    return connection().read(key);
  } catch (const SqliteError& error) {
    if (error.is_corruption()) {
      recover_from_corruption(error.what());
    } else {
      log_->write("Could not read preference " + quote(key) + " from " + location() + " (" +
                  error.what() + "); using the default");
    }
    return {};
  }
}

void Preferences::write(std::string_view key, NewValue value) {
  const auto store = [&] { connection().write(key, value); };
  std::optional<SqliteError> failed = attempt(store);
  if (failed && failed->is_corruption()) {
    recover_from_corruption(failed->what());
    failed = attempt(store);  // the fresh store still takes the value that found the damage
  }
  if (failed) {
    log_->write("Could not save preference " + quote(key) + " to " + location() + " (" +
                failed->what() + ")");
  }
}

Preferences::Connection& Preferences::connection() {
  if (!connection_) throw SqliteError(SQLITE_MISUSE, "this store was moved away");
  return *connection_;
}

void Preferences::recover_from_corruption(const std::string& problem) {
  if (connection_) connection_->abandon();
  connection_.reset();
  const std::string damage = "is not a valid database (" + problem + ")";
  std::error_code error;
  const fs::path aside = move_aside(file_, error);
  if (error) {
    fall_back_to_memory(damage + " and could not be moved aside (" + error.message() + ")");
    return;
  }
  const std::string moved = "; moved it to " + quote(aside.string());
  try {
    connection_ = Connection::on_disk(file_);
  } catch (const SqliteError& failure) {
    fall_back_to_memory(damage + moved + " but could not start a fresh one (" + failure.what() +
                        ")");
    return;
  }
  log_->write("Preferences file " + quote(file_.string()) + " " + damage + moved +
              " and started a fresh one");
}

void Preferences::fall_back_to_memory(const std::string& problem) {
  log_->write("Preferences file " + quote(file_.string()) + " " + problem +
              "; keeping preferences in memory for this session");
  file_.clear();
  connection_ = Connection::in_memory();
}

std::string Preferences::location() const {
  return file_.empty() ? std::string("memory") : quote(file_.string());
}

}  // namespace trackpaws
