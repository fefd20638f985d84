#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/debug_log.h"

namespace trackpaws {

// The player's saved integers and strings, by exact key text, kept in an SQLite file.
// Every write is on disk when it returns. Nothing here throws or crashes the game: failures
// are logged, a damaged file is moved aside for a fresh one, and an unusable file falls back
// to memory so the session still plays.
class Preferences {
 public:
  // A store that lives in memory only, for tests and for sessions without a usable file.
  explicit Preferences(DebugLog& log);
  // Opens or creates `file`, creating its folders.
  Preferences(std::filesystem::path file, DebugLog& log);
  ~Preferences();

  Preferences(Preferences&&) noexcept;
  Preferences& operator=(Preferences&&) noexcept;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // A key missing, or stored with the other type, reads as the default.
  int get_int(std::string_view key, int default_value = 0);
  std::string get_string(std::string_view key, std::string_view default_value = "");
  // Writing replaces whatever the key held, whatever its type.
  void set_int(std::string_view key, int value);
  void set_string(std::string_view key, std::string_view value);

  // $TRACKPAWS_PREFERENCES, else $XDG_DATA_HOME/trackpaws/preferences.db,
  // else $HOME/.local/share/trackpaws/preferences.db.
  static std::filesystem::path default_path();

 private:
  class Connection;
  using StoredValue = std::variant<std::monostate, int, std::string>;
  using NewValue = std::variant<int, std::string_view>;

  StoredValue read(std::string_view key);
  void write(std::string_view key, NewValue value);
  Connection& connection();
  void recover_from_corruption(const std::string& problem);
  void fall_back_to_memory(const std::string& problem);
  std::string location() const;

  DebugLog* log_;
  std::filesystem::path file_;  // empty while the store lives in memory
  std::unique_ptr<Connection> connection_;
};

}  // namespace trackpaws
