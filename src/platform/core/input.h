#pragma once

// Input: touches, keys and game controllers as the game reads them.

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace trackpaws {

enum class Key { UpArrow, DownArrow, LeftArrow, RightArrow, Space, Return, Escape, F12 };
inline constexpr int kKeyCount = 8;

enum class PlatformKind { Android, Other };

// One touch as the input reports it. Positions are in pixels from the bottom-left corner.
struct TouchRecord {
  int finger_id = 0;
  glm::vec2 position{0.0f};
};

struct GameController {
  std::string name;
};

// Input as the game sees it during one frame. Hosts (the window, the scenario driver) feed the
// raw state in between frames; the runtime snapshots it at the start of each frame, so a key
// pressed and released between two frames still counts as pressed in the next one.
class Input {
 public:
  static constexpr int kControllerButtons = 16;

  // Host side.
  void set_touches(std::vector<TouchRecord> touches) { raw_touches_ = std::move(touches); }
  void key_down(Key key);
  void key_up(Key key) { raw_held_[index(key)] = false; }
  void connect_controller(std::string name);
  // Unplugs one controller of that name.
  void disconnect_controller(const std::string& name);
  void controller_button_down(int button);
  void set_screen_size(int width, int height);
  void set_platform(PlatformKind kind) { platform_ = kind; }
  void snapshot();

  // Game side.
  int touch_count() const { return static_cast<int>(touches_.size()); }
  const TouchRecord& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  bool key_held(Key key) const { return held_[index(key)]; }
  bool key_pressed(Key key) const { return pressed_[index(key)]; }
  const std::vector<GameController>& controllers() const { return controllers_; }
  // Whether button 0..15 of any connected controller went down this frame.
  bool controller_button_pressed(int button) const;
  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  PlatformKind platform() const { return platform_; }

 private:
  static size_t index(Key key) { return static_cast<size_t>(key); }

  std::vector<TouchRecord> raw_touches_, touches_;
  std::array<bool, kKeyCount> raw_held_{}, raw_downs_{}, held_{}, pressed_{};
  std::array<bool, kControllerButtons> raw_buttons_{}, buttons_{};
  std::vector<GameController> controllers_;
  int screen_width_ = 1280;
  int screen_height_ = 720;
  PlatformKind platform_ = PlatformKind::Other;
};

}  // namespace trackpaws
