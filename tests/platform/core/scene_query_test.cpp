// Tests of finding objects by name and tag, components below an object, and world transforms.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/rotation.h"
#include "platform/core/runtime.h"
#include "platform/core/same_bits.h"
#include "platform/core/scene.h"
#include "probe.h"

namespace trackpaws::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A second type with nothing in it. It sits on Panel alone, so a search by type has something to
// tell apart from the probes.
class Marker : public Component {};

// Keeps the order of the list, so the expectations check the order of a search as well as its
// contents. The pointers must not be null.
std::vector<std::string> paths_of(const std::vector<SceneObject*>& objects) {
  std::vector<std::string> paths;
  for (const SceneObject* o : objects)
    paths.push_back(o->path());
  return paths;
}

// Gives one path for each probe, not for each object: two probes on one object would list its path
// twice.
std::vector<std::string> owners_of(const std::vector<Probe*>& probes) {
  std::vector<SceneObject*> objects;
  for (const Probe* p : probes)
    objects.push_back(&p->object());
  return paths_of(objects);
}

// Canvas > Panel > Label (tag Hud); Player and Rival (tag Player); Ghost (inactive, tag
// Player); Box (inactive) > Lid; Music survives scene changes.
struct Stage {
  // Plays a frame after the load, because the scene comes in at the start of a frame and the tests
  // use current() straight away.
  Stage() {
    rt.scenes().register_scene("Stage", [](Scene& scene) {
      SceneObject& canvas = scene.create_object("Canvas");
      canvas.add_component<Probe>("c");
      SceneObject& panel = scene.create_object("Panel", &canvas);
      panel.add_component<Probe>("p");
      panel.add_component<Marker>();
      SceneObject& label = scene.create_object("Label", &panel);
      label.set_tag("Hud");
      label.add_component<Probe>("l");
      for (const char* name : {"Player", "Rival", "Ghost"})
        scene.create_object(name).set_tag("Player");
      // Reached by object_at(), which also sees inactive objects and works while the scene is
      // still being built.
      scene.object_at("/Ghost")->set_active(false);
      SceneObject& box = scene.create_object("Box");
      box.add_component<Probe>("b");
      scene.create_object("Lid", &box).add_component<Probe>("l");
      // Only Box is switched off. Lid keeps its own setting and is inactive through its parent, so
      // searches have to look at the objects above as well.
      box.set_active(false);
      scene.create_object("Music").set_survives_scene_changes(true);
    });
    rt.scenes().register_scene("Next", [](Scene& scene) { scene.create_object("Gate"); });
    rt.scenes().load("Stage");
    rt.frame(1.0 / 60);
  }

  Runtime rt;
};

TEST(CoreQueries, FindByNameAndTagSeesActiveObjectsOnlyByExactText) {
  Stage stage;
  SceneManager& scenes = stage.rt.scenes();
  struct Case {
    std::string query;
    // Chooses the search: true asks find_with_tag(), false asks find().
    bool by_tag;
    std::string found;  // path, empty for none
  };
  // A bare name matches at any depth, so "Label" is found two levels down. A query with a slash is
  // a path that must name each step, with or without the leading slash: "/Canvas/Label" leaves out
  // Panel and finds nothing. "Untagged" is what an object carries until it is given a tag, and
  // Canvas is the first of those.
  const std::vector<Case> cases = {
      {"Player", false, "/Player"},
      {"player", false, ""},
      {"Player ", false, ""},
      {"Label", false, "/Canvas/Panel/Label"},
      {"/Canvas/Panel", false, "/Canvas/Panel"},
      {"Canvas/Panel", false, "/Canvas/Panel"},
      {"/Canvas/Label", false, ""},
      {"Ghost", false, ""},
      {"Box", false, ""},
      {"Lid", false, ""},
      {"/Box/Lid", false, ""},
      {"Music", false, "/Music"},
      {"Player", true, "/Player"},
      {"Hud", true, "/Canvas/Panel/Label"},
      {"hud", true, ""},
      {"Untagged", true, "/Canvas"},
      {"Nobody", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.by_tag ? "tag " : "name ") + c.query);
    SceneObject* found = c.by_tag ? scenes.find_with_tag(c.query) : scenes.find(c.query);
    EXPECT_EQ(found ? found->path() : "", c.found);
  }
  // Ghost has the tag too but is inactive, so it is left out here just as in the single search.
  EXPECT_THAT(paths_of(scenes.find_all_with_tag("Player")), ElementsAre("/Player", "/Rival"));
  scenes.find("Player")->set_active(false);
  EXPECT_EQ(scenes.find_with_tag("Player")->path(), "/Rival");
  // A path looked up in the scene itself still reaches an object under an inactive parent, where
  // find() gave nothing.
  EXPECT_EQ(scenes.current()->object_at("/Box/Lid")->path(), "/Box/Lid");

  scenes.load("Next");
  stage.rt.frame(1.0 / 60);
  EXPECT_EQ(scenes.find("Canvas"), nullptr);
  EXPECT_EQ(scenes.find("Music")->path(), "/Music");
  EXPECT_EQ(scenes.find("Gate")->path(), "/Gate");
}

// Searches are remembered; each change of what they look at is seen by the next one.
TEST(CoreQueries, ASearchRepeatedAfterAnyChangeOfTheSceneFindsWhatIsThereNow) {
  Stage stage;
  SceneManager& scenes = stage.rt.scenes();
  Scene& scene = *scenes.current();
  // The steps add up: each expected path depends on all the changes made so far.
  struct Step {
    std::string change;
    std::function<void()> make;
    std::string by_name;  // path found by name "Rival", empty for none
    std::string by_tag;   // path found by tag "Player"
  };
  // Goes through object_at() because several steps have to reach objects that are switched off. It
  // looks afresh on each call, so a step must use the name an object has by then: the former Rival
  // is "/Runner" after its renaming.
  auto at = [&](std::string_view path) { return scene.object_at(path); };
  const std::vector<Step> steps = {
      {"nothing yet", [] {}, "/Rival", "/Player"},
      {"the first of the tag switched off", [&] { at("/Player")->set_active(false); }, "/Rival",
       "/Rival"},
      {"an earlier object given the tag", [&] { at("/Canvas")->set_tag("Player"); }, "/Rival",
       "/Canvas"},
      {"renamed", [&] { at("/Rival")->set_name("Runner"); }, "", "/Canvas"},
      {"an inactive one renamed and switched on",
       [&] {
         // Held by reference, since "/Ghost" stops leading anywhere once the name has changed.
         SceneObject& ghost = *at("/Ghost");
         ghost.set_name("Rival");
         ghost.set_active(true);
       },
       "/Rival", "/Canvas"},
      {"the tag taken back", [&] { at("/Canvas")->set_tag("Untagged"); }, "/Rival", "/Runner"},
      {"made anew under an inactive parent",
       [&] {
         // This is the former Ghost, the one active Rival left. With it off and the new Rival
         // under an inactive Box, the name finds nothing until Box is switched on.
         at("/Rival")->set_active(false);
         scene.create_object("Rival", at("/Box"));
       },
       "", "/Runner"},
      {"the parent switched on", [&] { at("/Box")->set_active(true); }, "/Box/Rival", "/Runner"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    step.make();
    // Both searches run after every step, so a change that concerns one of them is also shown to
    // leave the other's answer right.
    SceneObject* named = scenes.find("Rival");
    SceneObject* tagged = scenes.find_with_tag("Player");
    EXPECT_EQ(named ? named->path() : "", step.by_name);
    EXPECT_EQ(tagged ? tagged->path() : "", step.by_tag);
  }

  scenes.find("Runner")->destroy();
  EXPECT_EQ(scenes.find_with_tag("Player")->path(), "/Runner");  // until the frame ends
  stage.rt.frame(1.0 / 60);
  EXPECT_EQ(scenes.find("Runner"), nullptr);
  // Nobody is left: Runner is gone, Player and the former Ghost are switched off, Canvas gave the
  // tag back, and the Rival under Box never had it.
  EXPECT_EQ(scenes.find_with_tag("Player"), nullptr);
  // A new parent changes the path without changing the name, so an answer remembered for a path
  // has to be dropped here as well.
  at("/Box/Rival")->set_parent(at("/Canvas"));
  EXPECT_EQ(scenes.find("Canvas/Rival")->path(), "/Canvas/Rival");
  EXPECT_EQ(scenes.find("/Box/Rival"), nullptr);
}

TEST(CoreQueries, ComponentsOfATypeOnAnObjectAndBelowIt) {
  Stage stage;
  Scene& scene = *stage.rt.scenes().current();
  SceneObject& canvas = *scene.object_at("/Canvas");
  SceneObject& box = *scene.object_at("/Box");

  EXPECT_THAT(owners_of(canvas.get_components_in_children<Probe>()),
              ElementsAre("/Canvas", "/Canvas/Panel", "/Canvas/Panel/Label"));
  // Starting from an inactive object finds nothing, not even on the object itself, unless inactive
  // ones are asked for with true.
  EXPECT_THAT(owners_of(box.get_components_in_children<Probe>()), IsEmpty());
  EXPECT_THAT(owners_of(box.get_components_in_children<Probe>(true)),
              ElementsAre("/Box", "/Box/Lid"));
  EXPECT_EQ(&canvas.get_component_in_children<Marker>()->object(),
            scene.object_at("/Canvas/Panel"));
  EXPECT_EQ(canvas.get_component<Marker>(), nullptr);
  // Asked for by the base type, a component of a derived type counts too, and the probe is the one
  // component Canvas has.
  EXPECT_THAT(canvas.get_components<Component>(), ElementsAre(canvas.get_component<Probe>()));
  EXPECT_THAT(owners_of(stage.rt.scenes().find_components<Probe>()),
              ElementsAre("/Canvas", "/Canvas/Panel", "/Canvas/Panel/Label"));
  box.set_active(true);
  EXPECT_THAT(owners_of(scene.find_components<Probe>()),
              ElementsAre("/Canvas", "/Canvas/Panel", "/Canvas/Panel/Label", "/Box", "/Box/Lid"));
}

// Compares axis by axis with a small tolerance, since sines and cosines in floats leave tiny
// remainders: a turn of 90 degrees rarely gives an exact 0.
void expect_near(const glm::vec3& got, const glm::vec3& want) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(got[i], want[i], 1e-5f) << "axis " << i;
}

TEST(CoreQueries, WorldTransformsFollowTheParent) {
  struct Case {
    // Angles are in degrees about x, y and z. The parent's values count as world values as long as
    // Grand above it keeps its defaults.
    glm::vec3 parent_position, parent_euler, parent_scale;
    glm::vec3 child_position, child_euler;
    glm::vec3 world_position, world_forward;
  };
  // The fourth row in numbers: the child's {0, 0, 1} is scaled by 2 to {0, 0, 2}, turned by 90
  // degrees about y to {2, 0, 0} and moved by {1, 2, 3} to {3, 2, 3}. The two turns of 90 add up
  // to 180, so forward is {0, 0, -1}.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {0, 0, 1}},
      {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}, {1, 2, 4}, {0, 0, 1}},
      {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}, {0, 0, 2}, {0, 0, 0}, {3, 2, 3}, {1, 0, 0}},
      {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {0, 90, 0}, {3, 2, 3}, {0, 0, -1}},
      {{0, 0, 0}, {-90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
    Runtime rt;
    rt.scenes().register_scene("Room", [](Scene& scene) {
      // The innermost call runs first, which gives Grand > Parent > Child.
      scene.create_object("Child", &scene.create_object("Parent", &scene.create_object("Grand")));
    });
    rt.scenes().load("Room");
    rt.frame(1.0 / 60);
    SceneObject& parent = *rt.scenes().find("Parent");
    SceneObject& child = *rt.scenes().find("Child");
    parent.set_local_position(c.parent_position);
    parent.set_local_rotation(rotation_from_euler(c.parent_euler));
    parent.set_local_scale(c.parent_scale);
    child.set_local_position(c.child_position);
    child.set_local_rotation(rotation_from_euler(c.child_euler));

    expect_near(child.position(), c.world_position);
    expect_near(child.forward(), c.world_forward);

    // Setting world values back gives the same local ones.
    const glm::vec3 local = child.local_position();
    // World values are worked back into locals through the parent, so handing back what was just
    // read must leave the child where it was, within rounding.
    child.set_position(child.position());
    child.set_rotation(child.rotation());
    expect_near(child.local_position(), local);
    expect_near(child.forward(), c.world_forward);
    child.set_position({5, 6, 7});
    expect_near(child.position(), {5, 6, 7});
    child.set_rotation(glm::quat(1, 0, 0, 0));
    expect_near(child.forward(), {0, 0, 1});

    // Both at once, as path movers place their runners, land where one after the other does, to
    // the bit, under a parent that is itself turned.
    rt.scenes().find("Grand")->set_local_rotation(rotation_from_euler({0, 30, 0}));
    const glm::vec3 to{-2.5f, 0.75f, 9.0f};
    const glm::quat turn = rotation_from_euler({10, 200, 30});
    child.set_position(to);
    child.set_rotation(turn);
    const glm::vec3 placed_position = child.local_position();
    const glm::quat placed_rotation = child.local_rotation();
    // Both locals are reset first, so a set_pose() that did nothing could not pass on the values
    // left by the two single setters.
    child.set_local_position(glm::vec3(0.0f));
    child.set_local_rotation(glm::quat(1, 0, 0, 0));
    child.set_pose(to, turn);
    EXPECT_TRUE(same_bits(child.local_position(), placed_position));
    EXPECT_TRUE(same_bits(child.local_rotation(), placed_rotation));
    expect_near(child.position(), to);

    // Placed again after a parent turned, frame after frame, the child lands at the same world
    // place and heading: what was kept of the parents' rotations follows them.
    const glm::vec3 heading = turn * glm::vec3(0, 0, 1);
    // Two yaws, so that the second round meets what the first one kept. Grand is turned before
    // set_pose() and Parent before set_rotation(), which covers a change two levels up as well as
    // one directly above.
    for (const float yaw : {75.0f, -40.0f}) {
      rt.scenes().find("Grand")->set_local_rotation(rotation_from_euler({0, yaw, 0}));
      rt.frame(1.0 / 60);
      child.set_pose(to, turn);
      expect_near(child.position(), to);
      expect_near(child.forward(), heading);
      parent.set_local_rotation(rotation_from_euler({yaw, 0, 0}));
      rt.frame(1.0 / 60);
      child.set_rotation(turn);
      // Only the heading is checked: turning Parent also swung the child's position round, and
      // set_rotation() doesn't bring that back.
      expect_near(child.forward(), heading);
    }
  }
}

}  // namespace
}  // namespace trackpaws::core_test
