#pragma once

// Preferences: the player's saved values in an SQLite file.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/debug_log.h"
#include "platform/base/player_notices.h"

namespace trackpaws {

// The player's saved integers and strings, by exact key text, kept in an SQLite file.
// Every write is on disk when it returns. Nothing here throws or crashes the game, and nothing
// is lost in silence: each failure is logged and told to the player through `notices`. A damaged
// file is moved aside for a fresh one; a file that can't be used (a folder, a device, another
// program's database, a folder without write rights) is left as it is and the session plays
// from memory; a write that fails keeps its value, which reads back, and is tried again with
// the next write and when the store closes.
class Preferences {
 public:
  // Whether a missing folder of the file is made: yes for the player's own default file, no
  // for a file somebody named, where a missing folder is more likely a typing slip.
  enum class Folder { kCreate, kMustExist };

  // A store that lives in memory only, for tests and for sessions without a usable file.
  explicit Preferences(DebugLog& log);
  // Opens or creates `file`. Another copy of the game holding the file busy is waited for.
  Preferences(std::filesystem::path file, DebugLog& log, PlayerNotices* notices = nullptr,
              Folder folder = Folder::kCreate);
  // Writes still failing are tried a last time, and reported if they still fail.
  ~Preferences();

  Preferences(Preferences&&) noexcept;
  // Assigning over a store would close it without saving what it still holds.
  Preferences& operator=(Preferences&&) = delete;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // A missing key reads as the default. A stored value of another type reads as what it holds
  // when that is exactly a value of the type asked for (the text "12" or the real 12.0 as 12, the
  // integer 12 as "12"); anything else (the text "many", 2.5, a blob, NULL, a number beyond 32
  // bits) reads as the default, is told to the player, and is left as it is in the file: writes
  // to that key are kept for this session only.
  int get_int(std::string_view key, int default_value = 0);
  std::string get_string(std::string_view key, std::string_view default_value = "");
  // Writing replaces whatever the key held, whatever its type.
  void set_int(std::string_view key, int value);
  void set_string(std::string_view key, std::string_view value);
  // Adds `amount` to the stored whole number (0 when missing), held at the int range, as one
  // change of the file: copies of the game sharing it each keep their addition.
  void add_int(std::string_view key, int amount);

  // Saves what is still held a last time, waiting longer for a busy file. False, and told to
  // the player, when some changes could not be saved: those are then given up. The store
  // stays usable.
  bool close();

  // $TRACKPAWS_PREFERENCES, else $XDG_DATA_HOME/trackpaws/preferences.db, else
  // HOME/.local/share/trackpaws/preferences.db, where HOME is $HOME or else `user_home`, the
  // user's home in /etc/passwd. Folders given relative are passed over, as they
  // would put the save wherever the game happens to start. None when no home is known.
  static std::optional<std::filesystem::path> default_path(
      const std::optional<std::filesystem::path>& user_home = password_home());
  // The user's home folder as /etc/passwd holds it; none when it holds none.
  static std::optional<std::filesystem::path> password_home();

 private:
  class Connection;
  // An addition to whatever the file holds when it is saved.
  struct Increase {
    int amount;
  };
  using HeldValue = std::variant<int, std::string, Increase>;

  // Opens the connection to `file_`, waiting out other copies of the game holding it busy;
  // throws what SQLite or the store's checks found.
  void connect();
  void open();
  // The value of `key` as `T`, or none when missing or unreadable as `T`.
  template <typename T>
  std::optional<T> read(std::string_view key);
  void write(std::string_view key, HeldValue value);
  // `key` holds `what` in the file, which is no `wanted`: said once, and the key left alone.
  void keep_unreadable(std::string_view key, const std::string& what, const char* wanted);
  struct SaveFailure {
    std::string reason;
    bool busy;  // another copy of the game holds the file: worth trying again unannounced
  };
  // Saves the held writes, oldest first; on a failure says why, and it and those after it stay.
  std::optional<SaveFailure> save_held();
  Connection& connection();
  void recover_from_corruption(const std::string& problem);
  void fall_back_to_memory(const std::string& problem);
  void tell(const std::string& log_line, const std::string& notice);
  std::string location() const;

  DebugLog* log_;
  PlayerNotices* notices_;
  std::filesystem::path file_;  // empty while the store lives in memory
  // The device and inode of the file the connection opened: only that file is set aside.
  std::optional<std::pair<dev_t, ino_t>> opened_;
  std::unique_ptr<Connection> connection_;
  // Writes not on disk yet, in the order they were made; each key at most once.
  std::vector<std::pair<std::string, HeldValue>> held_;
  // Keys whose stored value could not be read, with what the session wrote to them instead
  // (none: the file's value still reads as whatever it can be read as).
  std::map<std::string, std::optional<HeldValue>, std::less<>> kept_in_memory_;
  bool failing_ = false;  // the last save failed and was reported; said once until one works
};

}  // namespace trackpaws
