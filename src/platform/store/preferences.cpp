#include "platform/store/preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/json_text.h"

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
  // Another connection holds the file for now; trying again later may work.
  bool is_busy() const {
    const int primary = code_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

// A database this store did not make: another program's, which must never be written to.
class ForeignDatabase : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
// Opening and closing are no frame's business: they wait longer for a busy file.
constexpr auto kOpenPatience = std::chrono::seconds(10);
constexpr int kClosingBusyTimeoutMs = 10'000;

// Only an empty database or one with this store's single table is ours to write to.
void check_ours(sqlite3* db) {
  Statement list = prepare(db, "SELECT type, name FROM sqlite_schema");
  std::vector<std::string> others;
  bool has_table = false;
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(list.get())) == SQLITE_ROW) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1));
    const std::string kind = type ? type : "", named = name ? name : "";
    if (kind == "table" && named == "preferences") {
      has_table = true;
    } else {
      others.push_back(kind + " \"" + preview_text(named) + "\"");
    }
  }
  if (code != SQLITE_DONE) throw failure(db, code);
  if (!others.empty()) {
    const std::string more =
        others.size() > 1 ? " and " + std::to_string(others.size() - 1) + " more" : "";
    throw ForeignDatabase("it holds " + others.front() + more);
  }
  if (!has_table) return;
  Statement columns = prepare(db, "SELECT name FROM pragma_table_info('preferences')");
  std::vector<std::string> names;
  while ((code = sqlite3_step(columns.get())) == SQLITE_ROW)
    names.push_back(column_text(columns.get()));
  if (code != SQLITE_DONE) throw failure(db, code);
  if (names != std::vector<std::string>{"key", "value"}) {
    throw ForeignDatabase("its \"preferences\" table has other columns");
  }
}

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

// Why `file` is not even tried: a folder or a device in its place, or a folder that is missing.
std::optional<std::string> refusal(const fs::path& file, Preferences::Folder folder) {
  std::error_code unknown;
  const fs::file_status status = fs::status(file, unknown);
  if (fs::is_directory(status)) return "it is a folder";
  if (fs::exists(status) && !fs::is_regular_file(status)) return "it is not a regular file";
  if (folder == Preferences::Folder::kCreate) {
    if (std::error_code error = create_folder_for(file)) {
      return "cannot create its folder: " + error.message();
    }
    return std::nullopt;
  }
  const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, unknown)) {
    return "its folder " + quote(parent.string()) + " does not exist";
  }
  return std::nullopt;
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
      check_ours(db);
      execute(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
    }
    execute(db, kSchema);
    begin_ = prepare(db, "BEGIN IMMEDIATE", SQLITE_PREPARE_PERSISTENT);
    commit_ = prepare(db, "COMMIT", SQLITE_PREPARE_PERSISTENT);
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

  // The write lock is taken first, waiting for other copies of the game, so the write can't
  // meet a newer snapshot half-way and fail without waiting.
  void write(std::string_view key, const HeldValue& value) {
    sqlite3* db = db_.get();
    sqlite3_stmt* replace = replace_.get();
    bind_text(db, replace, 1, key);
    if (const int* number = std::get_if<int>(&value)) {
      check(db, sqlite3_bind_int(replace, 2, *number));
    } else {
      bind_text(db, replace, 2, std::get<std::string>(value));
    }
    SingleStep begin(db, begin_.get());
    try {
      SingleStep step(db, replace);
      SingleStep commit(db, commit_.get());
    } catch (const SqliteError&) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void wait_longer_when_busy() { sqlite3_busy_timeout(db_.get(), kClosingBusyTimeoutMs); }

  // Closing will leave a damaged file and its log exactly as they were found.
  void abandon() { sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

 private:
  // Only a hand-edited file can hold a wider integer; it reads as missing.
  static StoredValue stored_int(sqlite3_int64 value) {
    if (value < INT_MIN || value > INT_MAX) return {};
    return static_cast<int>(value);
  }

  Database db_;
  Statement begin_;
  Statement commit_;
  Statement select_;
  Statement replace_;
};

Preferences::Preferences(DebugLog& log)
    : log_(&log), notices_(nullptr), connection_(Connection::in_memory()) {}

Preferences::Preferences(fs::path file, DebugLog& log, PlayerNotices* notices, Folder folder)
    : log_(&log), notices_(notices), file_(std::move(file)) {
  if (const std::optional<std::string> problem = refusal(file_, folder)) {
    fall_back_to_memory("could not be opened (" + *problem + ")");
    return;
  }
  open();
}

Preferences::~Preferences() {
  if (held_.empty() || !connection_) return;
  connection_->wait_longer_when_busy();
  const std::optional<SaveFailure> failure = save_held();
  if (!failure) return;
  std::string keys;
  for (const auto& [key, value] : held_)
    keys += (keys.empty() ? "" : ", ") + quote(preview_text(key));
  const std::string count = std::to_string(held_.size());
  tell("Could not save " + count + " preferences to " + location() + " before closing (" +
           failure->reason + "): " + keys,
       "Progress lost: " + count + " changes could not be saved to " + location() + " (" +
           failure->reason + ").");
}

Preferences::Preferences(Preferences&&) noexcept = default;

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

void Preferences::open() {
  const auto give_up = std::chrono::steady_clock::now() + kOpenPatience;
  for (;;) {
    try {
      connection_ = Connection::on_disk(file_);
      return;
    } catch (const ForeignDatabase& foreign) {
      fall_back_to_memory("is another program's database (" + std::string(foreign.what()) +
                          "), left untouched");
      return;
    } catch (const SqliteError& error) {
      if (error.is_busy() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      if (error.is_corruption()) {
        recover_from_corruption(error.what());
      } else {
        fall_back_to_memory("could not be opened (" + std::string(error.what()) + ")");
      }
      return;
    }
  }
}

Preferences::StoredValue Preferences::read(std::string_view key) {
  for (const auto& [held_key, value] : held_) {
    if (held_key == key) return std::visit([](const auto& v) -> StoredValue { return v; }, value);
  }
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
  std::erase_if(held_, [&](const auto& held) { return held.first == key; });
  const auto* number = std::get_if<int>(&value);
  held_.emplace_back(
      std::string(key),
      number ? HeldValue(*number) : HeldValue(std::string(std::get<std::string_view>(value))));
  const std::optional<SaveFailure> failure = save_held();
  if (!failure) {
    failing_ = false;
    return;
  }
  // Said once while the trouble lasts, not at every write of every frame; a file busy for a
  // moment is the other copy's turn, and said only if it lasts until closing.
  if (failing_ || failure->busy) return;
  failing_ = true;
  const std::string& first = held_.front().first;
  tell("Could not save preference " + quote(first) + " to " + location() + " (" + failure->reason +
           ")",
       "Progress could not be saved to " + location() + " (" + failure->reason +
           "); the game keeps it and tries again.");
}

std::optional<Preferences::SaveFailure> Preferences::save_held() {
  while (!held_.empty()) {
    const auto store = [this] { connection().write(held_.front().first, held_.front().second); };
    std::optional<SqliteError> failed = attempt(store);
    if (failed && failed->is_corruption()) {
      recover_from_corruption(failed->what());
      failed = attempt(store);  // the fresh store still takes the value that found the damage
    }
    if (failed) return SaveFailure{failed->what(), failed->is_busy()};
    held_.erase(held_.begin());
  }
  return std::nullopt;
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
  tell("Preferences file " + quote(file_.string()) + " " + damage + moved +
           " and started a fresh one",
       "Saved progress was damaged: " + quote(file_.string()) + " was moved to " +
           quote(aside.string()) + " and a fresh save was started.");
}

void Preferences::fall_back_to_memory(const std::string& problem) {
  tell("Preferences file " + quote(file_.string()) + " " + problem +
           "; keeping preferences in memory for this session",
       "Progress is not being saved: preferences file " + quote(file_.string()) + " " + problem +
           ". This session plays from memory.");
  file_.clear();
  connection_ = Connection::in_memory();
}

void Preferences::tell(const std::string& log_line, const std::string& notice) {
  log_->write(log_line);
  if (notices_) notices_->add(notice);
}

std::string Preferences::location() const {
  return file_.empty() ? std::string("memory") : quote(file_.string());
}

}  // namespace trackpaws
