/*
 * Turns a scene file and the prefabs it uses into one ScenePlan, without making objects or
 * resources. Reading goes depth first: an entry gets its path and id, then its properties,
 * components and children, and a prefab instance is expanded in place before its overrides are
 * laid on top. Paths are indexed last, when every object is known. The plan points into the parsed
 * files (field values stay as JSON nodes), so it owns those files and the text of the paths too.
 * An error throws and ends the whole read, so no half-read plan is returned.
 */
#include "platform/scenes/scene_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <type_traits>

#include "platform/base/json_text.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene_manager.h"
#include "platform/scenes/scene_errors.h"

namespace trackpaws::scene_files {

namespace {

using Keys = std::span<const std::string_view>;
// "parent" comes last: only entries at the top of the scene's "objects" may have it.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "active",   "position",
                                            "rotation", "scale", "survives", "components",
                                            "children", "parent"};
// An instance has no "components" or "children" of its own; it changes the prefab's through
// "overrides". "parent" is last here too, as entry_keys needs.
constexpr std::string_view kInstanceKeys[] = {"prefab",   "overrides", "name",     "tag",
                                              "active",   "position",  "rotation", "scale",
                                              "survives", "parent"};

// Cuts the last key off for entries that are not at the top, so it is right only for lists that
// end in "parent". For kObjectKeys that leaves 9 of 10 keys, and a nested "parent" is then
// reported as an unknown key.
Keys entry_keys(Keys all, bool top_level) {
  return top_level ? all : all.first(all.size() - 1);
}
constexpr std::string_view kOverrideKeys[] = {
    "name", "tag", "active", "position", "rotation", "scale", "survives", "components", "children"};
// What an instance may change on an object below the prefab's root. "name" is left out because
// children are found by name, and "children" because a deeper object is reached with a longer path
// in the same map.
constexpr std::string_view kChildOverrideKeys[] = {"tag",      "active", "position",
                                                   "rotation", "scale",  "components"};
// The properties that may stand on the instance or in its overrides, but not in both;
// apply_overrides checks this. "name" follows the same rule, but read_instance checks it, since
// the path depends on it.
constexpr std::string_view kRootProperties[] = {"tag",      "active", "position",
                                                "rotation", "scale",  "survives"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kSceneKeys[] = {"scene", "resources", "objects"};
constexpr std::string_view kPrefabKeys[] = {"prefab", "object", "resources"};

// Where a value is read: a text, or a call that spells it, so the happy path builds no message.
template <class Where>
std::string spelled(const Where& where) {
  // Callers pass either text or a lambda; a lambda runs only here, when an error is about to be
  // reported.
  if constexpr (std::is_invocable_v<const Where&>) {
    return where();
  } else {
    return std::string(where);
  }
}

// `object "/Path"`, spelled when asked.
auto at_object(std::string_view path) {
  // The lambda copies the view, not the characters, so the path's text has to outlive it. Paths
  // made by PathStore::join do.
  return [path] { return object_location(path); };
}

bool contains(Keys keys, std::string_view key) {
  return std::any_of(keys.begin(), keys.end(),
                     [key](std::string_view k) { return same_name(k, key); });
}

std::string joined(Keys keys) {
  std::string text;
  for (std::string_view k : keys)
    text += (text.empty() ? "" : ", ") + std::string(k);
  return text;
}

const JsonNode* member(const JsonNode& j, std::string_view key) {
  return j.find(key);
}

template <class Where>
void check_keys(const JsonNode& j, Keys allowed, const SourceFile& file, const Where& where) {
  for (const JsonNode& item : j.members()) {
    if (!contains(allowed, item.key())) {
      fail(file.shown, spelled(where),
           "unknown key \"" + std::string(item.key()) + "\" (keys here: " + joined(allowed) + ")");
    }
  }
}

// Scene-file keys that need no references (names, flags, transforms) read through the same
// codecs as component fields, so their messages match.
class NoReferences : public ReferenceResolver {
 public:
  SceneObject& object(std::string_view) override { refuse(); }
  Component& component(std::string_view, std::string_view) override { refuse(); }
  Resource& resource(std::string_view, std::string_view) override { refuse(); }

 private:
  // Throws FieldError so that read_key can add the file and key to the message. Being noreturn, it
  // lets the functions above promise a reference without returning one.
  [[noreturn]] static void refuse() { throw FieldError("references are not allowed here"); }
};

template <class T, class Where>
T read_key(const JsonNode& j, std::string_view key, const SourceFile& file, const Where& where) {
  // Starts from a value-initialized T and lets the codec fill it. The codec's FieldError knows
  // nothing of the file, so it is turned here into a SceneError that names the file, the place and
  // the key.
  T value{};
  NoReferences none;
  try {
    FieldCodec<T>::read(value, j, none);
  } catch (const FieldError& e) {
    fail(file.shown, spelled(where) + ", key \"" + std::string(key) + "\"", e.what());
  }
  return value;
}

// A key whose value is text the plan keeps as written.
template <class Where>
std::string_view read_text_key(const JsonNode& j, std::string_view key, const SourceFile& file,
                               const Where& where) {
  // The string codec runs only for the error it raises on a value of another kind; its result is
  // dropped, and the text comes from the node itself.
  if (!j.is_string()) read_key<std::string>(j, key, file, where);  // says what is wrong
  return j.string();
}

template <class Where>
std::string_view read_name(const JsonNode& j, const SourceFile& file, const Where& where) {
  const std::string_view name = read_text_key(j, "name", file, where);
  // Paths are names joined with "/", so a name such as "A/B" would look like two levels and upset
  // the depth count and the lookup of children by path.
  if (name.empty() || name.find_first_of("/:") != std::string::npos) {
    fail(file.shown, spelled(where) + ", key \"name\"",
         "expected a name without \"/\" or \":\", got " + preview_json(j));
  }
  return name;
}

// "@/Canvas/Panel" to "/Canvas/Panel".
template <class Where>
std::string_view read_parent(const JsonNode& j, const SourceFile& file, const Where& where) {
  const std::string_view text = read_text_key(j, "parent", file, where);
  // Takes "@/Canvas/Panel" but refuses "@/" (nothing after the slash), "@/Canvas/" and
  // "@/Canvas//Panel". An empty segment could never match, as names can't be empty.
  const bool ok = text.starts_with("@/") && text.size() > 2 && !text.ends_with('/') &&
                  text.find("//") == std::string_view::npos &&
                  text.find(':') == std::string_view::npos;
  if (!ok) {
    fail(file.shown, spelled(where) + ", key \"parent\"",
         "expected an object path such as \"@/Canvas/Panel\", got " + preview_json(j));
  }
  // Dropping the "@" leaves the same form that PathStore::join gives, a leading slash and no
  // trailing one, so index_paths can look the text up as it is.
  return text.substr(1);
}

// The text is built in `out`, which the caller owns, and the view returned points into it; `out`
// should come in empty and must live as long as the view is used.
std::string_view component_names(const ObjectPlan& o, std::string& out) {
  for (const ComponentPlan& c : o.components)
    out += (out.empty() ? "" : ", ") + std::string(c.type);
  if (out.empty()) out = "none";
  return out;
}

// Calls `each` on the parent first, then on its children in the order they are stored.
void visit(const ObjectPlan& o, const auto& each) {
  each(o);
  for (const ObjectPlan& child : o.children)
    visit(child, each);
}

// Reads one scene into one plan and is then done with. The object and value counts in the plan,
// the prefabs already read and the stack of prefabs being expanded are shared by all the methods,
// so a reader can't be used for a second scene.
class PlanReader {
 public:
  // Prefabs are looked for beside the scene file: for "levels/menu.json" the folder is
  // "levels/prefabs".
  explicit PlanReader(const std::filesystem::path& scene_file)
      : prefab_folder_(scene_file.parent_path() / "prefabs") {}

  std::shared_ptr<const ScenePlan> read(const std::filesystem::path& file);

 private:
  // Where an entry is read: the file, the path of the object it goes under, and the object
  // "@./" refers to in values written there.
  struct Context {
    const SourceFile& file;
    std::string_view parent_path;
    // -1 for values of the scene's own objects, which lie in no instance. Inside a prefab it is
    // the id of the instance's root, and children pass it on unchanged.
    int base = -1;
  };
  // Where an object ends up. `root` is true only for an entry with neither an enclosing object nor
  // a "parent" key, and it decides whether "survives" may be true.
  struct Placement {
    std::string_view parent_path;
    std::string_view parent_ref;  // set when "parent" names the parent
    bool root = true;
  };

  const SourceFile& add_file(const std::filesystem::path& path);
  const SourceFile& load_prefab(std::string_view name, const SourceFile& from,
                                std::string_view where);
  void read_resources(const JsonNode* list, const SourceFile& file);
  ObjectPlan read_entry(const JsonNode& entry, const Context& ctx, bool top_level);
  ObjectPlan read_instance(const JsonNode& entry, const Context& ctx, bool top_level);
  template <class Where>
  Placement place(const JsonNode* parent, const Context& ctx, const Where& where);
  ObjectPlan new_object(std::string_view name, std::string_view parent_path,
                        const SourceFile& file);
  void fill_object(ObjectPlan& o, const JsonNode& entry, const Context& ctx, bool root);
  template <class Lookup>
  void read_properties(ObjectPlan& o, const Lookup& key, const SourceFile& file, bool root);
  ComponentPlan read_component(const JsonNode& j, const ObjectPlan& o, const Context& ctx);
  void apply_overrides(ObjectPlan& root, const JsonNode& entry, const JsonNode& overrides,
                       const SourceFile& file, bool is_root);
  void override_components(ObjectPlan& o, const JsonNode& map, const SourceFile& file, int base);
  void override_children(ObjectPlan& root, const JsonNode* map, const SourceFile& file,
                         std::string_view prefab);
  void index_paths();

  std::filesystem::path prefab_folder_;
  std::shared_ptr<ScenePlan> plan_ = std::make_shared<ScenePlan>();
  // Files already read for this plan, by prefab name, so a prefab placed many times is read and
  // checked once. The files themselves belong to the plan.
  std::map<std::string, const SourceFile*, std::less<>> prefabs_;
  std::vector<std::string> expanding_;  // prefabs being instanced, outermost first
};

std::shared_ptr<const ScenePlan> PlanReader::read(const std::filesystem::path& file) {
  const SourceFile& scene = add_file(file);
  const JsonNode& doc = scene.tree.root();
  plan_->name = scene_name(doc, scene.shown);
  check_keys(doc, kSceneKeys, scene, "");
  // The scene's resources are read before any object, and so before any prefab, which gives the
  // scene's own entry precedence over a prefab's resource of the same kind and name.
  read_resources(member(doc, "resources"), scene);
  if (const JsonNode* objects = member(doc, "objects")) {
    if (!objects->is_list()) {
      fail(scene.shown, "key \"objects\"",
           "expected a list of objects, got " + preview_json(*objects));
    }
    plan_->objects.reserve(objects->size);
    for (const JsonNode& entry : objects->members())
      plan_->objects.push_back(read_entry(entry, Context{scene, "", -1}, true));
  }
  // Has to wait until all objects are read: "parent" may name an object written further down, or
  // one that comes out of a prefab.
  index_paths();
  return plan_;
}

const SourceFile& PlanReader::add_file(const std::filesystem::path& path) {
  // The plan holds its files through pointers, so the reference returned here, and the nodes
  // inside the file, stay where they are when more files are added.
  return *plan_->files.emplace_back(read_source_file(path));
}

void PlanReader::read_resources(const JsonNode* list, const SourceFile& file) {
  if (!list) return;
  if (!list->is_list()) {
    fail(file.shown, "key \"resources\"",
         "expected a list of resources, got " + preview_json(*list));
  }
  for (std::size_t i = 0; i < list->size; ++i) {
    const JsonNode& entry = list->items[i];
    // Counted from 1 for the reader of the message: the first entry in the list is "resource 1".
    const std::string where = "resource " + std::to_string(i + 1);
    const JsonNode* kind = member(entry, "kind");
    const JsonNode* name = member(entry, "name");
    if (!kind || !name || !kind->is_string() || !name->is_string()) {
      fail(file.shown, where,
           "expected {\"kind\": \"sound\", \"name\": \"Click\", ...}, got " + preview_json(entry));
    }
    ResourcePlan r{std::string(kind->string()), std::string(name->string()), entry.to_json(),
                   &file};
    // `data` keeps the entry's other keys only; kind and name are already held in members of their
    // own.
    r.data.erase("kind");
    r.data.erase("name");
    // The first entry with a given kind and name wins and later ones are dropped without an error.
    // So several prefabs may each list the sound "Click", and the plan holds it once.
    const bool known =
        std::any_of(plan_->resources.begin(), plan_->resources.end(),
                    [&](const ResourcePlan& p) { return p.kind == r.kind && p.name == r.name; });
    if (!known) plan_->resources.push_back(std::move(r));
  }
}

ObjectPlan PlanReader::read_entry(const JsonNode& entry, const Context& ctx, bool top_level) {
  if (!entry.is_object()) {
    const std::string where =
        ctx.parent_path.empty() ? std::string("key \"objects\"") : object_location(ctx.parent_path);
    fail(ctx.file.shown, where, "expected an object {\"name\": ...}, got " + preview_json(entry));
  }
  if (entry.contains("prefab")) return read_instance(entry, ctx, top_level);

  // Used until the name is known: a nameless child of "/Canvas" is reported as "/Canvas/?".
  const auto unnamed = [&] { return object_location(std::string(ctx.parent_path) + "/?"); };
  const JsonNode* name = member(entry, "name");
  if (!name) fail(ctx.file.shown, unnamed(), "missing key \"name\"");
  const std::string_view own_name = read_name(*name, ctx.file, unnamed);
  // "parent" is looked up only for top entries. On a nested entry it is passed over here and then
  // refused by the key check below, whose list lacks it.
  const Placement placement = place(top_level ? member(entry, "parent") : nullptr, ctx, [&] {
    return object_location(std::string(ctx.parent_path) + "/" + std::string(own_name));
  });
  check_keys(entry, entry_keys(kObjectKeys, top_level), ctx.file, [&] {
    return object_location(std::string(placement.parent_path) + "/" + std::string(own_name));
  });
  // The object takes its id before its components and children are read, so a parent's id is lower
  // than those of the objects nested in it.
  ObjectPlan o = new_object(own_name, placement.parent_path, ctx.file);
  o.parent_ref = placement.parent_ref;
  fill_object(o, entry, ctx, placement.root);
  return o;
}

template <class Where>
PlanReader::Placement PlanReader::place(const JsonNode* parent, const Context& ctx,
                                        const Where& where) {
  // Without "parent" the object goes under the enclosing one, and an empty enclosing path means
  // the root of the scene.
  if (!parent) return {ctx.parent_path, "", ctx.parent_path.empty()};
  const std::string_view path = read_parent(*parent, ctx.file, where);
  // The entry stays in the plan's top list although its path lies under another object;
  // `parent_ref` marks it so that index_paths can check that the parent exists.
  return {path, path, false};
}

ObjectPlan PlanReader::new_object(std::string_view name, std::string_view parent_path,
                                  const SourceFile& file) {
  ObjectPlan o;
  // Ids run from 0 in the order objects are made, with no gaps, so the counter is both the next id
  // and the number of objects so far.
  o.id = plan_->object_count++;
  o.path = plan_->paths.join(parent_path, name);
  o.name = name;
  o.file = &file;
  // Checked before anything below it is read, so no chain or prefab expansion runs away.
  if (std::count(o.path.begin(), o.path.end(), '/') > kMaxObjectDepth) {
    fail(file.shown, object_location(preview_text(o.path)),
         "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
             " levels (through \"children\", \"parent\" or prefabs)");
  }
  // The counter already includes this object, so exactly kMaxSceneObjects objects are still
  // accepted.
  if (plan_->object_count > kMaxSceneObjects) {
    fail(file.shown, object_location(preview_text(o.path)),
         "the scene has more than " + std::to_string(kMaxSceneObjects) + " objects");
  }
  return o;
}

void PlanReader::fill_object(ObjectPlan& o, const JsonNode& entry, const Context& ctx, bool root) {
  read_properties(
      o, [&entry](std::string_view key) { return member(entry, key); }, ctx.file, root);
  if (const JsonNode* components = member(entry, "components")) {
    if (!components->is_list()) {
      fail(ctx.file.shown, object_location(o.path) + ", key \"components\"",
           "expected a list of components, got " + preview_json(*components));
    }
    o.components.reserve(components->size);
    for (const JsonNode& c : components->members())
      o.components.push_back(read_component(c, o, ctx));
  }
  if (const JsonNode* children = member(entry, "children")) {
    if (!children->is_list()) {
      fail(ctx.file.shown, object_location(o.path) + ", key \"children\"",
           "expected a list of objects, got " + preview_json(*children));
    }
    o.children.reserve(children->size);
    // Children keep the file and `base` of their parent, so "@./" means the instance's root at any
    // depth of a prefab, not the nearest parent. Only the path changes.
    const Context inner{ctx.file, o.path, ctx.base};
    for (const JsonNode& child : children->members())
      o.children.push_back(read_entry(child, inner, false));
  }
}

// `key(name)` is the value written for a property, or null.
template <class Lookup>
void PlanReader::read_properties(ObjectPlan& o, const Lookup& key, const SourceFile& file,
                                 bool root) {
  // Writes only the properties that `key` finds and leaves the others as they are. That lets the
  // same code fill a new object and later lay overrides over a prefab's values.
  const auto where = at_object(o.path);
  if (const JsonNode* v = key("tag")) o.tag = read_text_key(*v, "tag", file, where);
  if (const JsonNode* v = key("active")) o.active = read_key<bool>(*v, "active", file, where);
  if (const JsonNode* v = key("position")) {
    o.position = read_key<glm::vec3>(*v, "position", file, where);
  }
  if (const JsonNode* v = key("rotation")) {
    o.rotation = read_key<glm::quat>(*v, "rotation", file, where);
  }
  if (const JsonNode* v = key("scale")) o.scale = read_key<glm::vec3>(*v, "scale", file, where);
  if (const JsonNode* v = key("survives")) {
    o.survives = read_key<bool>(*v, "survives", file, where);
    // False is accepted anywhere. The prefab's own value is checked before overrides are applied,
    // so a prefab whose root says true can't be placed under another object, even with an override
    // of false.
    if (o.survives && !root) {
      fail(file.shown, where() + ", key \"survives\"",
           "only objects at the root of the scene can survive scene changes");
    }
  }
}

// The values below `node`, every member and list item at every depth, counted until they pass
// `budget`.
std::size_t values_in(const JsonNode& node, std::size_t budget) {
  // For {"speed": 2, "points": [1, 2, 3]} this gives 5: two members and three list items. Past the
  // budget the count is cut short, so the result is only good for telling that the limit was
  // passed.
  std::size_t count = 0;
  for (const JsonNode& value : node.members()) {
    if (++count > budget) break;
    // `count` is no more than `budget` here, so the subtraction can't wrap. If the nested call
    // overruns, the next turn of the loop stops at once.
    count += values_in(value, budget - count);
  }
  return count;
}

// Keeps the component's type and field names as written; neither is checked here against the
// registered component types.
ComponentPlan PlanReader::read_component(const JsonNode& j, const ObjectPlan& o,
                                         const Context& ctx) {
  const JsonNode* type = member(j, "type");
  if (!type || !type->is_string()) {
    fail(ctx.file.shown, object_location(o.path),
         "expected a component {\"type\": \"Name\", \"fields\": {...}}, got " + preview_json(j));
  }
  ComponentPlan c;
  c.type = type->string();
  c.file = &ctx.file;
  const auto component_where = [&] {
    return object_location(o.path) + ", component \"" + std::string(c.type) + "\"";
  };
  check_keys(j, kComponentKeys, ctx.file, component_where);
  if (const JsonNode* enabled = member(j, "enabled")) {
    c.enabled = read_key<bool>(*enabled, "enabled", ctx.file, component_where);
  }
  const JsonNode* fields = member(j, "fields");
  // Each instance of a prefab copies its components: a small file can ask for a great many. A
  // path's points and a list's items count one each, so a long list placed often adds up too.
  const std::size_t room = kMaxSceneComponentValues - plan_->component_values;
  // One for the component plus its values: fields {"speed": 2, "points": [1, 2, 3]} cost 6. The
  // total was within the limit before this line, as a component that passes it throws, so `room`
  // can't wrap. The check comes before the fields are stored.
  plan_->component_values += 1 + (fields && fields->is_object() ? values_in(*fields, room) : 0);
  if (plan_->component_values > kMaxSceneComponentValues) {
    fail(ctx.file.shown, component_where(),
         "the scene has more than " + std::to_string(kMaxSceneComponentValues) +
             " components and field values");
  }
  if (fields) {
    if (!fields->is_object()) {
      fail(ctx.file.shown, component_where() + ", key \"fields\"",
           "expected {\"field\": value, ...}, got " + preview_json(*fields));
    }
    c.fields.reserve(fields->size);
    // A field keeps a pointer to its JSON node, with the file and the "@./" base that belong to
    // it. These go with the value, because an override may come from another file than the rest of
    // the component.
    for (const JsonNode& value : fields->members())
      c.fields.push_back({value.key(), &value, &ctx.file, ctx.base});
  }
  return c;
}

// Expands a prefab as if its object were written here. The name is settled first, because every
// path below depends on it; then the object is filled from the prefab's file, and last the
// overrides from the instance's file replace what they name.
ObjectPlan PlanReader::read_instance(const JsonNode& entry, const Context& ctx, bool top_level) {
  // read_entry comes here only when the key exists, so the pointer isn't null; its value may still
  // be of any kind until the check below.
  const JsonNode& prefab_name = *member(entry, "prefab");
  const JsonNode* entry_name = member(entry, "name");
  // Until the prefab is read, its name stands in for the root's.
  const JsonNode* known_name = entry_name && entry_name->is_string() ? entry_name : &prefab_name;
  const std::string guess = known_name->is_string() ? std::string(known_name->string()) : "?";
  const Placement placement = place(top_level ? member(entry, "parent") : nullptr, ctx,
                                    object_location(std::string(ctx.parent_path) + "/" + guess));
  std::string where = object_location(std::string(placement.parent_path) + "/" + guess);
  check_keys(entry, entry_keys(kInstanceKeys, top_level), ctx.file, where);
  if (!prefab_name.is_string()) {
    fail(ctx.file.shown, where + ", key \"prefab\"",
         "expected a prefab name, got " + preview_json(prefab_name));
  }
  const std::string_view prefab = prefab_name.string();
  // An empty object stands in for missing overrides, so the lookups below need no null check.
  JsonNode no_overrides;
  no_overrides.kind = JsonKind::kObject;
  const JsonNode* overrides = member(entry, "overrides");
  if (overrides) {
    if (!overrides->is_object()) {
      fail(
          ctx.file.shown, where + ", key \"overrides\"",
          "expected {\"components\": {...}, \"children\": {...}}, got " + preview_json(*overrides));
    }
    check_keys(*overrides, kOverrideKeys, ctx.file, where + ", overrides");
  } else {
    overrides = &no_overrides;
  }
  const SourceFile& file = load_prefab(prefab, ctx.file, where);
  // load_prefab accepts a file only if its "object" is an object with a "name", which is why this
  // lookup, and the one for the prefab's name below, are used without a check.
  const JsonNode& object = *member(file.tree.root(), "object");

  if (entry_name && overrides->contains("name")) {
    fail(ctx.file.shown, where, "\"name\" is written both on the instance and in its overrides");
  }
  // The instance's name comes first, then the one in its overrides, then the prefab's own. Only an
  // error in the last is reported against the prefab's file.
  const JsonNode* name = entry_name ? entry_name : member(*overrides, "name");
  const std::string_view own_name =
      name ? read_name(*name, ctx.file, where)
           : read_name(*member(object, "name"), file, "prefab \"" + std::string(prefab) + "\"");
  where = object_location(std::string(placement.parent_path) + "/" + std::string(own_name));
  // Catches loops of any length: if A holds B and B holds A, the stack is A, B when A turns up
  // again. Two instances side by side are fine, as the first is popped before the second is read.
  if (std::find(expanding_.begin(), expanding_.end(), prefab) != expanding_.end()) {
    fail(ctx.file.shown, where, "prefab \"" + std::string(prefab) + "\" contains itself");
  }

  ObjectPlan o = new_object(own_name, placement.parent_path, file);
  expanding_.emplace_back(prefab);
  // The new object's own id becomes the base, so "@./" in the prefab's values refers to this
  // instance's root and two instances never share it.
  fill_object(o, object, Context{file, placement.parent_path, o.id}, placement.root);
  expanding_.pop_back();
  // The root now belongs to the file that places it, so index_paths reports a clash of paths
  // there. Components read from the prefab keep the prefab's file for their own errors.
  o.file = &ctx.file;
  o.parent_ref = placement.parent_ref;
  // Runs after the prefab is filled, so the instance's values win. With nested prefabs the inner
  // instance's overrides are applied while the outer prefab is being filled, and the outer
  // instance's come later and win over them.
  apply_overrides(o, entry, *overrides, ctx.file, placement.root);
  override_children(o, member(*overrides, "children"), ctx.file, prefab);
  return o;
}

const SourceFile& PlanReader::load_prefab(std::string_view name, const SourceFile& from,
                                          std::string_view where) {
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return *it->second;
  // The name has to be a plain file name in the prefab folder: separators and a leading dot are
  // refused before a path is built, so "../menu" never becomes one.
  if (name.empty() || name.starts_with('.') || name.find_first_of("/\\") != std::string::npos) {
    fail(from.shown, std::string(where) + ", key \"prefab\"",
         "expected a prefab name (a file name in prefabs/ without \".json\"), got \"" +
             std::string(name) + "\"");
  }
  const std::filesystem::path path = prefab_folder_ / (std::string(name) + ".json");
  std::unique_ptr<SourceFile> read;
  try {
    read = read_source_file(path);
  } catch (const SceneError& error) {
    // Asked only when the file did not read, which spares every prefab a look of its own.
    std::error_code ec;
    // Looks at the entry itself without following links. A missing file is reported where the
    // prefab is asked for; a folder or a link gets that place plus the cause; a regular file's own
    // error, with its line and column, is passed on unchanged.
    const auto found = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(found)) {
      fail(from.shown, std::string(where) + ", key \"prefab\"",
           "unknown prefab \"" + std::string(name) + "\" (there is no " + path.string() + ")");
    }
    if (!std::filesystem::is_regular_file(found)) {
      fail(from.shown, std::string(where) + ", key \"prefab\"",
           "prefab \"" + std::string(name) + "\" can't be read: " + error.what());
    }
    throw;
  }
  const SourceFile& file = *plan_->files.emplace_back(std::move(read));
  const JsonNode& doc = file.tree.root();
  if (!doc.is_object())
    fail(file.shown, "", "expected a prefab {\"prefab\": ..., \"object\": ...}");
  check_keys(doc, kPrefabKeys, file, "");
  const JsonNode* declared = member(doc, "prefab");
  // File name and declared name must agree: "Coin" is read from "Coin.json", which must say
  // "prefab": "Coin". A copied file with the old name inside is refused.
  if (!declared || !declared->is_string() || declared->string() != name) {
    fail(file.shown, "key \"prefab\"",
         "expected the prefab's name \"" + std::string(name) + "\", as its file is named");
  }
  const JsonNode* object = member(doc, "object");
  // The root of a prefab can't itself be an instance, though its children can. read_instance
  // counts on the "name" required here.
  if (!object || !object->is_object() || object->contains("prefab") || !object->contains("name")) {
    fail(file.shown, "key \"object\"",
         "expected one object {\"name\": ..., \"components\": [...], \"children\": [...]}");
  }
  check_keys(*object, entry_keys(kObjectKeys, false), file, "key \"object\"");
  read_resources(member(doc, "resources"), file);
  prefabs_.emplace(std::string(name), &file);
  return file;
}

void PlanReader::apply_overrides(ObjectPlan& root, const JsonNode& entry, const JsonNode& overrides,
                                 const SourceFile& file, bool is_root) {
  for (std::string_view key : kRootProperties) {
    if (member(entry, key) && member(overrides, key)) {
      fail(file.shown, object_location(root.path),
           "\"" + std::string(key) + "\" is written both on the instance and in its overrides");
    }
  }
  // The loop above has refused keys written in both places, so choosing the entry first never
  // hides a value in the overrides.
  const auto written = [&](std::string_view key) {
    const JsonNode* on_entry = member(entry, key);
    return on_entry ? on_entry : member(overrides, key);
  };
  read_properties(root, written, file, is_root);
  if (const JsonNode* components = member(overrides, "components")) {
    override_components(root, *components, file, root.id);
  }
}

void PlanReader::override_components(ObjectPlan& o, const JsonNode& map, const SourceFile& file,
                                     int base) {
  const std::string where = object_location(o.path) + ", overrides";
  if (!map.is_object()) {
    fail(file.shown, where + ", key \"components\"",
         "expected {\"Type\": {\"field\": value}}, got " + preview_json(map));
  }
  for (const JsonNode& values : map.members()) {
    const std::string_view type = values.key();
    const auto named = [&](const ComponentPlan& c) { return c.type == type; };
    const auto count = std::count_if(o.components.begin(), o.components.end(), named);
    const std::string component_where = where + ", component \"" + std::string(type) + "\"";
    // Components are named by type alone, so the type must occur exactly once on the object. After
    // this check the search below can't come up empty.
    if (count != 1) {
      std::string names;
      fail(file.shown, component_where,
           count == 0 ? "the object has no such component (it has: " +
                            std::string(component_names(o, names)) + ")"
                      : "the object has " + std::to_string(count) +
                            " of them; overrides can't tell them apart");
    }
    if (!values.is_object()) {
      fail(file.shown, component_where,
           "expected {\"field\": value, ...}, got " + preview_json(values));
    }
    ComponentPlan& c = *std::find_if(o.components.begin(), o.components.end(), named);
    for (const JsonNode& value : values.members()) {
      const std::string_view name = value.key();
      // Fields and the component's switch share one map here, so "enabled" is taken as the switch
      // and never reaches the fields.
      if (name == "enabled") {
        c.enabled = read_key<bool>(value, "enabled", file, component_where);
        continue;
      }
      // Replaces the field's whole value, so a list is not merged with the prefab's. A replaced
      // field keeps its position and a new one goes to the end. File and base are those of the
      // override, not of the prefab.
      const FieldValue written{name, &value, &file, base};
      auto it = std::find_if(c.fields.begin(), c.fields.end(),
                             [&](const FieldValue& f) { return f.name == name; });
      if (it == c.fields.end()) {
        c.fields.push_back(written);
      } else {
        *it = written;
      }
    }
  }
}

// Keys are paths below the instance's root: "Body/Wheel" goes from the root to its child "Body"
// and then to that one's child "Wheel". The prefab is already expanded, so objects of prefabs
// nested in it can be reached as well.
void PlanReader::override_children(ObjectPlan& root, const JsonNode* map, const SourceFile& file,
                                   std::string_view prefab) {
  if (!map) return;
  const std::string where = object_location(root.path) + ", overrides, key \"children\"";
  if (!map->is_object()) {
    fail(file.shown, where, "expected {\"Child/Path\": {...}}, got " + preview_json(*map));
  }
  for (const JsonNode& values : map->members()) {
    const std::string_view path = values.key();
    ObjectPlan* at = &root;
    for (std::string_view rest = path; at && !rest.empty();) {
      const auto slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      auto it = std::find_if(at->children.begin(), at->children.end(),
                             [&](const ObjectPlan& c) { return c.name == part; });
      at = it == at->children.end() ? nullptr : &*it;
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // An empty key leaves `at` on the root, which is refused too: the root is changed by the
    // overrides themselves, not through "children".
    if (!at || at == &root) {
      fail(file.shown, where,
           "prefab \"" + std::string(prefab) + "\" has no child \"" + std::string(path) + "\"");
    }
    const std::string child_where = object_location(at->path) + ", overrides";
    if (!values.is_object()) {
      fail(file.shown, child_where, "expected {\"active\": ..., ...}, got " + preview_json(values));
    }
    check_keys(values, kChildOverrideKeys, file, child_where);
    read_properties(
        *at, [&values](std::string_view key) { return member(values, key); }, file, false);
    if (const JsonNode* components = member(values, "components")) {
      // The base is the instance's root, not the child, so "@./" means the same here as in the
      // prefab's own values.
      override_components(*at, *components, file, root.id);
    }
  }
}

void PlanReader::index_paths() {
  auto& paths = plan_->ids;
  paths.reserve(static_cast<std::size_t>(plan_->object_count));
  for (const ObjectPlan& top : plan_->objects) {
    visit(top, [&](const ObjectPlan& o) {
      // A failed insert means the path is taken. The error names the file of the object met
      // second, in the order the entries are written.
      if (!paths.emplace(o.path, o.id).second) {
        fail(o.file->shown, object_location(o.path),
             "another object already has this path (siblings need different names)");
      }
    });
  }
  for (const ObjectPlan& top : plan_->objects) {
    // A second pass, since the parent may come later in the list. Objects can't be each other's
    // parents: a path is always longer than its parent's, so in such a ring at least one "parent"
    // names a path that no object has.
    if (!top.parent_ref.empty() && !paths.contains(top.parent_ref)) {
      fail(top.file->shown, object_location(top.path) + ", key \"parent\"",
           "no object at \"@" + std::string(top.parent_ref) + "\"");
    }
  }
}

}  // namespace

// Writes parent, "/" and name into a block of characters and returns a view of them. Blocks are
// never resized, so earlier views stay good for as long as the store lives. The text has no
// terminating NUL.
std::string_view PathStore::join(std::string_view parent, std::string_view name) {
  // "/Canvas" and "Panel" need 7 + 1 + 5 = 13 characters; an empty parent gives "/Panel", which is
  // how root paths get their slash.
  const std::size_t size = parent.size() + 1 + name.size();
  if (size > left_) {
    constexpr std::size_t kBlock = 16 * 1024;
    // What was left of the old block stays unused. A path longer than 16384 characters gets a
    // block of exactly its own size.
    left_ = std::max(size, kBlock);
    free_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(left_)).get();
  }
  char* const path = free_;
  char* const slash = std::copy(parent.begin(), parent.end(), path);
  *slash = '/';
  std::copy(name.begin(), name.end(), slash + 1);
  free_ += size;
  left_ -= size;
  return {path, size};
}

namespace {
std::string read_text(const std::filesystem::path& file,
                      std::filesystem::file_time_type* written = nullptr) {
  try {
    std::string text = read_text_file(file, kMaxTextFileBytes, written);
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
      const auto line =
          std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
      const auto column = nul - (text.rfind('\n', nul) + 1) + 1;  // npos + 1 is 0
      throw SceneError(file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                       ": a NUL character, which no scene file holds");
    }
    return text;
  } catch (const TextFileError& e) {
    // Turned into SceneError, the type that callers such as SceneFolder catch in order to skip one
    // file and go on with the rest.
    throw SceneError(file.string() + ": " + e.what());
  }
}

// A file's JSON error as the scene reader reports it: the file, line and column, what is wrong.
SceneError json_error(const std::filesystem::path& file, const JsonTextError& e) {
  return SceneError(file.string() + ":" + std::to_string(e.line()) + ":" +
                    std::to_string(e.column()) + ": " + e.what());
}
}  // namespace

std::unique_ptr<SourceFile> read_source_file(const std::filesystem::path& file) {
  // Taken along with the text and kept in the SourceFile: SceneFileSource::prepare compares it
  // with the file's present time to decide whether the plan can be used again.
  std::filesystem::file_time_type written;
  std::string text = read_text(file, &written);
  try {
    return std::make_unique<SourceFile>(file.string(), std::move(text), JsonComments::kAllowed,
                                        written);
  } catch (const JsonTextError& e) {
    throw json_error(file, e);
  }
}

std::string scene_name(const JsonNode& doc, std::string_view shown_file) {
  const JsonNode* name = member(doc, "scene");
  if (!name || !name->is_string() || name->string().empty()) {
    fail(shown_file, "",
         "expected a JSON object with a \"scene\" name, as in {\"scene\": \"Menu\"}");
  }
  return std::string(name->string());
}

std::string declared_scene_name(const std::filesystem::path& file) {
  const std::string text = read_text(file);
  std::optional<std::string> name;
  try {
    // Asks for the one top-level string and builds no SourceFile, so registering a folder of
    // scenes makes no plans; a scene's objects and prefabs are checked when it is loaded.
    name = top_level_string(text, "scene", JsonComments::kAllowed);
  } catch (const JsonTextError& e) {
    throw json_error(file, e);
  }
  // Without a usable name, scene_name is called with an empty node just for its error, so a
  // missing name is worded the same here as at loading.
  return name && !name->empty() ? *name : scene_name(JsonNode(), file.string());
}

std::shared_ptr<const ScenePlan> read_scene_plan(const std::filesystem::path& file) {
  // Each call gets a reader of its own, so counts and known prefabs start afresh and nothing
  // carries over from an earlier read.
  return PlanReader(file).read(file);
}

}  // namespace trackpaws::scene_files
