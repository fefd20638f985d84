// Checks a picture taken for the docs, or puts crops of several on one captioned sheet:
//   trackpaws-picture-sheet check WIDTHxHEIGHT|any FILE
//   trackpaws-picture-sheet sheet OUT COLUMNS X,Y,WIDTH,HEIGHT CAPTION=FILE...

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/bots/chart_canvas.h"
#include "picture_sheet/picture_sheet.h"

namespace {
using namespace trackpaws;

constexpr const char* kUsage =
    "usage: trackpaws-picture-sheet check WIDTHxHEIGHT|any FILE\n"
    "       trackpaws-picture-sheet sheet OUT COLUMNS X,Y,WIDTH,HEIGHT CAPTION=FILE...\n";

// Whole numbers split by `separator` from `text`, exactly `count` of them, each from 0 up.
std::vector<int> numbers(const std::string& text, char separator, std::size_t count) {
  // With "100x50" and a count of 2, the first part ends at 3 and the second at the text's end, 6,
  // which leaves start at 7.
  std::vector<int> values;
  std::size_t start = 0;
  while (values.size() < count) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    std::size_t used = 0;
    const int value = std::stoi(text.substr(start, end - start), &used);
    // stoi stops quietly at the first character that is no digit, so "12a" is caught by comparing
    // how much it used with the part's length.
    if (used != end - start || value < 0) throw std::invalid_argument(text);
    values.push_back(value);
    start = end + 1;
  }
  // Start passes the text's size only when the last part reached its end. A further part, or a
  // trailing separator as in "100x50x", leaves it at or below the size and is refused.
  if (start <= text.size()) throw std::invalid_argument(text);
  return values;
}

int check(const std::string& size, const std::string& file) {
  // Two zeros make picture_fault accept whatever size the picture has.
  const std::vector<int> wanted = size == "any" ? std::vector<int>{0, 0} : numbers(size, 'x', 2);
  if (const auto fault = picture_fault(read_png(file), wanted[0], wanted[1])) {
    std::cerr << "trackpaws-picture-sheet: " << file << ": " << *fault << '\n';
    return 1;
  }
  return 0;
}

// The command word is already gone: the output comes first, then the columns, the crop and, from
// index 3, the pictures.
int sheet(const std::vector<std::string>& args) {
  const int columns = numbers(args[1], ',', 1)[0];
  const std::vector<int> box = numbers(args[2], ',', 4);
  // contact_sheet divides by the columns, so 0 must stop here.
  if (columns < 1 || box[2] < 1 || box[3] < 1) throw std::invalid_argument(args[1] + " " + args[2]);
  std::vector<Captioned> pictures;
  for (std::size_t i = 3; i < args.size(); ++i) {
    // Splits at the first equals sign, so a path may contain one but a caption can't.
    const std::size_t equals = args[i].find('=');
    if (equals == std::string::npos) throw std::invalid_argument(args[i]);
    pictures.push_back({args[i].substr(0, equals), read_png(args[i].substr(equals + 1))});
  }
  if (pictures.empty()) throw std::invalid_argument("no pictures");
  const std::unique_ptr<Font> font = chart_font();
  // The sheet is composed before write_png is entered, so a crop outside its picture throws before
  // anything is written.
  write_png(args[0],
            contact_sheet(pictures, columns, {box[0], box[1], box[2], box[3]}, font.get()));
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "check") return check(args[1], args[2]);
    if (args.size() >= 5 && args[0] == "sheet") return sheet({args.begin() + 1, args.end()});
  } catch (const std::invalid_argument& e) {
    std::cerr << "trackpaws-picture-sheet: not understood: " << e.what() << '\n' << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "trackpaws-picture-sheet: " << e.what() << '\n';
    return 1;
  }
  std::cerr << kUsage;
  return 2;
}
