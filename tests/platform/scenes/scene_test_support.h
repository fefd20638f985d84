/*
 * Sets up what a test needs to load a scene file: types registered by name with a Runtime, and a
 * folder to write files into. A test calls install_scene_test_types on its Runtime before anything
 * looks those names up, then reads loaded values from Probe's public fields and handler calls, in
 * order, from its list of calls. ScratchFolder stands apart from the Runtime, but must be made
 * while a test runs, as it takes its name from that test.
 */
#pragma once

// Component types, a resource kind and a scratch folder for the scene-file tests.

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/field_codec.h"
#include "platform/core/runtime.h"
#include "platform/scenes/scene_files.h"

namespace trackpaws::scene_test {

enum class Mood { Calm, Eager };

}  // namespace trackpaws::scene_test

namespace trackpaws {
template <>
struct EnumNames<scene_test::Mood> {
  // In the order of Mood's enumerators: "calm" is at index 0 like Calm, "eager" at 1 like Eager.
  static constexpr std::array names{"calm", "eager"};
};
}  // namespace trackpaws

namespace trackpaws::scene_test {

class Chime : public Resource {
 public:
  Chime(std::string name, float length) : Resource("sound", std::move(name)), length(length) {}
  float length;
};

// A field of every kind scene files know, and a handler for every kind of argument.
class Probe : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  // glm::quat takes w first, so this is the identity: no turn.
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  Color tint;
  Mood mood = Mood::Calm;
  SceneObject* target = nullptr;
  Probe* partner = nullptr;
  Chime* sound = nullptr;
  std::vector<int> laps;
  std::vector<SceneObject*> panels;
  std::vector<HandlerBinding> onClick;

  std::vector<std::string> calls;  // each handler call, with its argument

  void Ping() { calls.push_back("Ping"); }
  void Say(std::string text) { calls.push_back("Say " + text); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  // std::to_string prints six decimals, so Scale(1.5f) is recorded as "Scale 1.500000".
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
};

class Ticker : public Component {
 public:
  int ticks = 0;

 protected:
  void on_tick() override { ++ticks; }
};

inline void install_scene_test_types(Runtime& rt) {
  rt.registry()
      .add<Probe>("Probe")
      .field("flag", &Probe::flag)
      .field("count", &Probe::count)
      .field("speed", &Probe::speed)
      .field("label", &Probe::label)
      .field("size", &Probe::size)
      .field("offset", &Probe::offset)
      .field("turn", &Probe::turn)
      .field("tint", &Probe::tint)
      .field("mood", &Probe::mood)
      .field("target", &Probe::target)
      .field("partner", &Probe::partner)
      .field("sound", &Probe::sound)
      .field("laps", &Probe::laps)
      .field("panels", &Probe::panels)
      .field("onClick", &Probe::onClick)
      .handler("Ping", &Probe::Ping)
      .handler("Say", &Probe::Say)
      .handler("Add", &Probe::Add)
      .handler("Scale", &Probe::Scale);
  rt.registry().add<Ticker>("Ticker").field("ticks", &Ticker::ticks);
  rt.registry().add_resource_kind("sound", [](std::string name, const Json& data) {
    const auto length = data.find("length");
    // The end() test comes first because that iterator may not be dereferenced. Whole numbers pass
    // too: a length of 2 becomes 2.0f.
    if (length == data.end() || !length->is_number()) {
      throw FieldError("expected \"length\": a number of seconds");
    }
    return std::make_unique<Chime>(std::move(name), length->get<float>());
  });
}

// A fresh folder under the system's temporary one, removed with the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterized tests have '/' in their names, which would otherwise split this one into
    // nested folders.
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    path_ = std::filesystem::temp_directory_path() /
            ("trackpaws-" + name + "-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "prefabs");
  }
  // A copy's destructor would remove the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { std::filesystem::remove_all(path_); }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = path_ / relative;
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // path is returned. Folders other than prefabs must already exist.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace trackpaws::scene_test
