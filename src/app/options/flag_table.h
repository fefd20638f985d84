#pragma once

// A command line read against a table of flags: both option tables (the headless core's and the
// window's) share this reading, its value rules and its error texts.

#include <span>
#include <string>
#include <string_view>

#include "app/options/options.h"
#include "app/scenario/script_line.h"

namespace trackpaws {

// One flag of a table: its name, whether it takes a value, and what it sets in `Target`.
template <class Target>
struct Flag {
  std::string_view name;
  bool takes_value;
  void (*set)(Target&, const std::string&);
};

template <class Target, class Table>
const Flag<Target>* find_flag(const Table& table, std::string_view name) {
  for (const Flag<Target>& flag : table) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

// Applies `flag`, given as args[i] (as "--name", "--name=value" or "--name value", which moves `i`
// past the value). A missing or unwanted value, or one the flag refuses, throws OptionError
// naming the flag.
template <class Target>
void apply_flag(const Flag<Target>& flag, std::span<const std::string_view> args, std::size_t& i,
                Target& target) {
  const std::string name(flag.name);
  const std::string_view arg = args[i];
  const auto equals = arg.find('=');
  std::string value;
  if (equals != std::string_view::npos) {
    if (!flag.takes_value) throw OptionError(name + " takes no value");
    value = arg.substr(equals + 1);
  } else if (flag.takes_value) {
    if (i + 1 == args.size()) throw OptionError(name + " needs a value");
    value = args[++i];
  }
  if (flag.takes_value && value.empty()) throw OptionError(name + " needs a value");
  try {
    flag.set(target, value);
  } catch (const ScriptError& e) {
    throw OptionError(name + ": " + e.what());
  }
}

// The flag's name in an argument: "--name" of "--name=value".
inline std::string_view flag_name(std::string_view arg) {
  return arg.substr(0, arg.find('='));
}

}  // namespace trackpaws
