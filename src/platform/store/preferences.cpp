#include "platform/store/preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>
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
  bool is_read_only() const { return (code_ & 0xff) == SQLITE_READONLY; }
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

// A value as the file holds it, whatever its SQLite type; none when the key has no row.
struct Blob {
  std::size_t bytes;
};
struct Null {};
using FileValue = std::variant<std::monostate, Null, sqlite3_int64, double, std::string, Blob>;

// A stored value that is no whole number, met by an addition to it.
class UnreadableValue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<int> as_int(const FileValue& value) {
  if (const auto* whole = std::get_if<sqlite3_int64>(&value)) {
    if (*whole >= INT_MIN && *whole <= INT_MAX) return static_cast<int>(*whole);
  } else if (const auto* real = std::get_if<double>(&value)) {
    if (std::trunc(*real) == *real && *real >= INT_MIN && *real <= INT_MAX)
      return static_cast<int>(*real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    // Only the text an integer is written as: "12", not "012", " 12" or "12.0".
    int number = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error == std::errc() && end == text->data() + text->size() &&
        std::to_string(number) == *text)
      return number;
  }
  return std::nullopt;
}

std::optional<std::string> as_text(const FileValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* whole = std::get_if<sqlite3_int64>(&value)) return std::to_string(*whole);
  return std::nullopt;
}

// a + b, held at the int range: a stored value may be anything.
int held_sum(int a, int b) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

template <typename T>
std::optional<T> converted(const FileValue& value) {
  if constexpr (std::is_same_v<T, int>) {
    return as_int(value);
  } else {
    return as_text(value);
  }
}

std::string description(const FileValue& value) {
  if (const auto* whole = std::get_if<sqlite3_int64>(&value))
    return "the whole number " + std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, *real).ptr;
    return "the number " + std::string(text, end);
  }
  if (const auto* text = std::get_if<std::string>(&value))
    return "the text \"" + preview_text(*text) + "\"";
  if (const auto* blob = std::get_if<Blob>(&value))
    return "a blob of " + std::to_string(blob->bytes) + " bytes";
  return std::holds_alternative<Null>(value) ? "NULL" : "nothing";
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
  // Each column as "name type not-null primary-key", as kSchema makes them.
  Statement columns = prepare(db,
                              "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk "
                              "FROM pragma_table_info('preferences')");
  std::vector<std::string> found;
  while ((code = sqlite3_step(columns.get())) == SQLITE_ROW)
    found.push_back(column_text(columns.get()));
  if (code != SQLITE_DONE) throw failure(db, code);
  if (found != std::vector<std::string>{"key TEXT 1 1", "value  0 0"}) {
    throw ForeignDatabase("its \"preferences\" table is not the one the game makes");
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

// The file at `path` now, told apart from any file put there in its place; none when missing.
std::optional<std::pair<dev_t, ino_t>> identity(const fs::path& path) {
  struct stat found {};
  if (::stat(path.c_str(), &found) != 0) return std::nullopt;
  return std::pair(found.st_dev, found.st_ino);
}

// The folder of a save, held shared by copies of the game opening the save and for itself by
// the one setting a damaged file aside and starting a fresh one: copies recovering at once never
// move each other's fresh saves, nor a file another copy is opening.
class FolderLock {
 public:
  enum Kind { kShared = LOCK_SH, kExclusive = LOCK_EX };
  FolderLock(const fs::path& file, Kind kind) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, kind);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // and the lock with it
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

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

// Every save this store writes is marked with the game's application id and an identity of its
// own, in the first page's header, which every change writes again.
constexpr std::uint32_t kSaveMark = 0x54725077;  // "TrPw"
constexpr int kUserVersionAt = 60;
constexpr int kApplicationIdAt = 68;

std::uint32_t big_endian(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The identity in a first page's header, when the page is marked as a save of the game.
std::optional<std::uint32_t> save_identity(const unsigned char* page) {
  if (big_endian(page + kApplicationIdAt) != kSaveMark) return std::nullopt;
  return big_endian(page + kUserVersionAt);
}

std::optional<std::uint32_t> save_identity(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[100];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
  return save_identity(header);
}

// SQLite's running checksum of a write-ahead log, over 32-bit words in the order the log's magic
// number names.
struct LogChecksum {
  bool big_endian_words;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  void add(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      first += word(bytes + i) + second;
      second += word(bytes + i + 4) + first;
    }
  }
  bool matches(const unsigned char* stored) const {
    return big_endian(stored) == first && big_endian(stored + 4) == second;
  }
  std::uint32_t word(const unsigned char* bytes) const {
    return big_endian_words ? big_endian(bytes)
                            : std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
                                  std::uint32_t{bytes[1]} << 8 | bytes[0];
  }
};

// Whether the write-ahead log `log` holds changes SQLite would apply to the save marked
// `identity`, though it is not the save's own: SQLite takes any log beside a file whose frames
// check, and copies their pages over it. This store's every change writes the first page, so the
// last change a log of the save holds carries its identity, and no change carries another.
bool is_foreign_log(const fs::path& log, std::uint32_t identity) {
  std::ifstream in(log, std::ios::binary);
  unsigned char header[32];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  const std::uint32_t magic = big_endian(header), page_size = big_endian(header + 8);
  if ((magic & ~1u) != 0x377f0682 || page_size < 512 || page_size > 65536 ||
      (page_size & (page_size - 1)) != 0) {
    return false;  // SQLite applies nothing of it either
  }
  LogChecksum checksum{(magic & 1) != 0};
  checksum.add(header, 24);
  if (!checksum.matches(header + 24)) return false;
  std::vector<unsigned char> frame(24 + page_size);
  bool foreign_change = false, change_ours = false, last_change_ours = false, any_change = false;
  while (
      in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
    // A frame of this log names its salts and checks; the first that doesn't ends what is applied.
    if (std::memcmp(frame.data() + 8, header + 16, 8) != 0) break;
    checksum.add(frame.data(), 8);
    checksum.add(frame.data() + 24, page_size);
    if (!checksum.matches(frame.data() + 16)) break;
    if (big_endian(frame.data()) == 1) {
      const bool ours = save_identity(frame.data() + 24) == identity;
      change_ours = change_ours || ours;
      foreign_change = foreign_change || !ours;
    }
    if (big_endian(frame.data() + 4) != 0) {  // the last frame of a change
      any_change = true;
      last_change_ours = change_ours;
      change_ours = false;
    }
  }
  return any_change && (foreign_change || !last_change_ours);
}

// A write-ahead log that belongs to another database, found beside a save before SQLite opens it.
class ForeignLog : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Refuses `file` when a log beside it would replace its content; saves of earlier builds carry no
// identity, and their log is theirs.
void check_log_belongs(const fs::path& file) {
  const std::optional<std::uint32_t> identity = save_identity(file);
  const fs::path log = with_suffix(file, "-wal");
  if (identity && is_foreign_log(log, *identity)) {
    throw ForeignLog("the write-ahead log " + quote(log.string()) +
                     " beside it belongs to another database");
  }
}

// A new identity for a save: random, so no other save shares it.
std::uint32_t fresh_identity() {
  std::random_device source;
  std::uint32_t identity = 0;
  while (identity == 0)
    identity = source();
  return identity;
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
    if (storage == Storage::kFile) {
      std::optional<std::uint32_t> identity = marked_identity();
      if (!identity) identity = mark_save();
      if (identity) {
        const std::string mark =
            "PRAGMA user_version = " + std::to_string(static_cast<std::int32_t>(*identity));
        mark_ = prepare(db, mark.c_str(), SQLITE_PREPARE_PERSISTENT);
      }
    }
    select_ =
        prepare(db, "SELECT value FROM preferences WHERE key = ?1", SQLITE_PREPARE_PERSISTENT);
    replace_ = prepare(db, "REPLACE INTO preferences (key, value) VALUES (?1, ?2)",
                       SQLITE_PREPARE_PERSISTENT);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }

  FileValue read(std::string_view key) {
    sqlite3_stmt* select = select_.get();
    bind_text(db_.get(), select, 1, key);
    SingleStep step(db_.get(), select);
    if (!step.has_row()) return {};
    switch (sqlite3_column_type(select, 0)) {
      case SQLITE_INTEGER:
        return sqlite3_column_int64(select, 0);
      case SQLITE_FLOAT:
        return sqlite3_column_double(select, 0);
      case SQLITE_TEXT:
        return column_text(select);
      case SQLITE_BLOB:
        return Blob{static_cast<std::size_t>(sqlite3_column_bytes(select, 0))};
      default:
        return Null{};
    }
  }

  // The write lock is taken first, waiting for other copies of the game, so the write can't
  // meet a newer snapshot half-way and fail without waiting. An increase reads the value it
  // adds to inside the same transaction. Throws UnreadableValue, writing nothing, for an
  // increase of a value that is no whole number.
  void write(std::string_view key, const HeldValue& value) {
    sqlite3* db = db_.get();
    SingleStep begin(db, begin_.get());
    try {
      replace(key, value);
      if (mark_) SingleStep mark(db, mark_.get());  // the change's log carries the identity
      SingleStep commit(db, commit_.get());
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void wait_longer_when_busy() { sqlite3_busy_timeout(db_.get(), kClosingBusyTimeoutMs); }

  // Closing will leave a damaged file and its log exactly as they were found.
  void abandon() { sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

 private:
  // The save's identity, when it is marked as the game's; saves of earlier builds are not.
  std::optional<std::uint32_t> marked_identity() {
    sqlite3* db = db_.get();
    const auto pragma = [db](const char* sql) {
      Statement read = prepare(db, sql);
      SingleStep step(db, read.get());
      return static_cast<std::uint32_t>(sqlite3_column_int64(read.get(), 0));
    };
    const std::uint32_t identity = pragma("PRAGMA user_version");
    if (pragma("PRAGMA application_id") != kSaveMark || identity == 0) return std::nullopt;
    return identity;
  }

  // Marks the save with an identity of its own, unless another copy of the game just did; none
  // when the file can't be written, which then plays on unmarked.
  std::optional<std::uint32_t> mark_save() {
    sqlite3* db = db_.get();
    try {
      SingleStep begin(db, begin_.get());
      std::optional<std::uint32_t> identity = marked_identity();
      if (!identity) {
        identity = fresh_identity();
        const std::string stamp =
            "PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(kSaveMark)) +
            "; PRAGMA user_version = " + std::to_string(static_cast<std::int32_t>(*identity));
        execute(db, stamp.c_str());
      }
      SingleStep commit(db, commit_.get());
      // The mark reaches the file itself at once; another copy reading now only delays that.
      sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
      return identity;
    } catch (const SqliteError& error) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      if (error.is_read_only()) return std::nullopt;
      throw;
    }
  }

  void replace(std::string_view key, const HeldValue& value) {
    sqlite3* db = db_.get();
    sqlite3_stmt* replace = replace_.get();
    bind_text(db, replace, 1, key);
    if (const int* number = std::get_if<int>(&value)) {
      check(db, sqlite3_bind_int(replace, 2, *number));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      bind_text(db, replace, 2, *text);
    } else {
      const FileValue stored = read(key);
      const std::optional<int> base =
          std::holds_alternative<std::monostate>(stored) ? 0 : as_int(stored);
      if (!base) throw UnreadableValue(description(stored));
      const int sum = held_sum(*base, std::get<Increase>(value).amount);
      check(db, sqlite3_bind_int(replace, 2, sum));
    }
    SingleStep step(db, replace);
  }

  Database db_;
  Statement begin_;
  Statement commit_;
  Statement mark_;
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
  close();
}

bool Preferences::close() {
  if (held_.empty() || !connection_) return true;
  connection_->wait_longer_when_busy();
  const std::optional<SaveFailure> failure = save_held();
  if (!failure) return true;
  std::string keys;
  for (const auto& [key, value] : held_)
    keys += (keys.empty() ? "" : ", ") + quote(preview_text(key));
  const std::string count = std::to_string(held_.size());
  tell("Could not save " + count + " preferences to " + location() + " before closing (" +
           failure->reason + "): " + keys,
       "Progress lost: " + count + " changes could not be saved to " + location() + " (" +
           failure->reason + ").");
  held_.clear();  // told once: closing again says it no more
  return false;
}

Preferences::Preferences(Preferences&&) noexcept = default;

int Preferences::get_int(std::string_view key, int default_value) {
  return read<int>(key).value_or(default_value);
}

std::string Preferences::get_string(std::string_view key, std::string_view default_value) {
  return read<std::string>(key).value_or(std::string(default_value));
}

void Preferences::set_int(std::string_view key, int value) {
  write(key, value);
}

void Preferences::set_string(std::string_view key, std::string_view value) {
  write(key, std::string(value));
}

void Preferences::add_int(std::string_view key, int amount) {
  const auto held = std::find_if(held_.begin(), held_.end(),
                                 [&](const auto& entry) { return entry.first == key; });
  const bool adds_to_file = !kept_in_memory_.contains(key) &&
                            (held == held_.end() || std::holds_alternative<Increase>(held->second));
  if (!adds_to_file) {
    write(key, held_sum(read<int>(key).value_or(0), amount));
    return;
  }
  const int earlier = held == held_.end() ? 0 : std::get<Increase>(held->second).amount;
  write(key, Increase{held_sum(earlier, amount)});
}

std::optional<fs::path> Preferences::default_path(const std::optional<fs::path>& user_home) {
  if (const char* file = environment("TRACKPAWS_PREFERENCES")) return file;
  const fs::path in_data_folder = fs::path("trackpaws") / "preferences.db";
  if (const char* data = environment("XDG_DATA_HOME"); data && *data == '/')
    return fs::path(data) / in_data_folder;
  const char* home = environment("HOME");
  const std::optional<fs::path> folder = home && *home == '/' ? fs::path(home) : user_home;
  if (!folder || !folder->is_absolute()) return std::nullopt;
  return *folder / ".local" / "share" / in_data_folder;
}

// Read from /etc/passwd itself: the headless game is linked statically, and the system's other
// user databases, loaded as shared libraries, would crash it.
std::optional<fs::path> Preferences::password_home() {
  std::ifstream users("/etc/passwd");
  const std::string uid = std::to_string(::getuid());
  for (std::string line; std::getline(users, line);) {
    // name:password:uid:gid:comment:home:shell
    std::vector<std::string_view> fields;
    for (std::size_t start = 0, colon = 0; colon != std::string::npos; start = colon + 1) {
      colon = line.find(':', start);
      fields.push_back(std::string_view(line).substr(start, colon - start));
    }
    if (fields.size() == 7 && fields[2] == uid && !fields[5].empty()) return fs::path(fields[5]);
  }
  return std::nullopt;
}

void Preferences::connect() {
  const auto give_up = std::chrono::steady_clock::now() + kOpenPatience;
  for (;;) {
    try {
      opened_ = identity(file_);
      check_log_belongs(file_);
      connection_ = Connection::on_disk(file_);
      if (!opened_) opened_ = identity(file_);
      return;
    } catch (const SqliteError& error) {
      if (!error.is_busy() || std::chrono::steady_clock::now() >= give_up) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

void Preferences::open() {
  std::optional<std::string> damage;
  try {
    const FolderLock opening(file_, FolderLock::kShared);
    connect();
  } catch (const ForeignDatabase& foreign) {
    fall_back_to_memory("is another program's database (" + std::string(foreign.what()) +
                        "), left untouched");
  } catch (const ForeignLog& log) {
    fall_back_to_memory("was not opened: " + std::string(log.what()) +
                        " and would replace the saved progress; both are left untouched");
  } catch (const SqliteError& error) {
    if (error.is_corruption()) {
      damage = error.what();
    } else {
      fall_back_to_memory("could not be opened (" + std::string(error.what()) + ")");
    }
  }
  if (damage) recover_from_corruption(*damage);  // once the shared hold is let go
}

namespace {
// A value held by the store, as the file would hold it once saved; increases have none yet.
template <typename Held>
FileValue file_value(const Held& value) {
  if (const int* number = std::get_if<int>(&value)) return sqlite3_int64{*number};
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}
}  // namespace

template <typename T>
std::optional<T> Preferences::read(std::string_view key) {
  const auto kept = kept_in_memory_.find(key);
  if (kept != kept_in_memory_.end() && kept->second) return converted<T>(file_value(*kept->second));
  std::optional<int> increase;
  for (const auto& [held_key, value] : held_) {
    if (held_key != key) continue;
    if (const auto* pending = std::get_if<Increase>(&value)) {
      increase = pending->amount;
      break;
    }
    return converted<T>(file_value(value));
  }
  FileValue stored;
  try {
    stored = connection().read(key);
  } catch (const SqliteError& error) {
    if (error.is_corruption()) {
      recover_from_corruption(error.what());
    } else {
      log_->write("Could not read preference " + quote(key) + " from " + location() + " (" +
                  error.what() + "); using the default");
    }
    return std::nullopt;
  }
  if (increase) {
    const std::optional<int> base =
        std::holds_alternative<std::monostate>(stored) ? 0 : as_int(stored);
    if (base) stored = sqlite3_int64{held_sum(*base, *increase)};
  }
  if (std::holds_alternative<std::monostate>(stored)) return std::nullopt;
  std::optional<T> value = converted<T>(stored);
  if (!value && kept == kept_in_memory_.end())
    keep_unreadable(key, description(stored), std::is_same_v<T, int> ? "a whole number" : "a text");
  return value;
}

void Preferences::keep_unreadable(std::string_view key, const std::string& what,
                                  const char* wanted) {
  if (!kept_in_memory_.emplace(std::string(key), std::nullopt).second) return;
  tell("Preference " + quote(preview_text(key)) + " in " + location() + " holds " + what +
           ", which is not " + wanted +
           "; left as it is, and this session's changes to it are "
           "kept in memory",
       "Saved progress " + quote(preview_text(key)) + " could not be read: " + location() +
           " holds " + what + " there, not " + wanted +
           ". It is left as it is; this session's changes to it will not be saved.");
}

void Preferences::write(std::string_view key, HeldValue value) {
  if (const auto kept = kept_in_memory_.find(key); kept != kept_in_memory_.end()) {
    kept->second = std::move(value);
    return;
  }
  std::erase_if(held_, [&](const auto& held) { return held.first == key; });
  held_.emplace_back(std::string(key), std::move(value));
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
    std::optional<SqliteError> failed;
    try {
      failed = attempt(store);
    } catch (const UnreadableValue& unreadable) {
      // The addition stays this session's alone; the file keeps what it holds.
      auto [key, value] = std::move(held_.front());
      held_.erase(held_.begin());
      keep_unreadable(key, unreadable.what(), "a whole number");
      kept_in_memory_[key] = std::get<Increase>(value).amount;
      continue;
    }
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
  const FolderLock lock(file_, FolderLock::kExclusive);
  // Another copy of the game may have set the damaged file aside already and started afresh.
  const bool still_there = opened_ && identity(file_) == opened_;
  std::error_code error;
  const fs::path aside = still_there ? move_aside(file_, error) : fs::path();
  if (error) {
    fall_back_to_memory(damage + " and could not be moved aside (" + error.message() + ")");
    return;
  }
  const std::string moved = "; moved it to " + quote(aside.string());
  try {
    connect();
  } catch (const std::runtime_error& failure) {
    fall_back_to_memory(damage + (still_there ? moved : "") + " but could not start a fresh one (" +
                        failure.what() + ")");
    return;
  }
  if (!still_there) {
    log_->write("Preferences file " + quote(file_.string()) +
                " was damaged and has been set aside "
                "by another copy of the game; playing on with the fresh one it started");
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
