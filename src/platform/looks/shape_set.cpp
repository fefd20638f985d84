/*
 * Turns one solid of a scenery list into a short JSON array and back, and works out its transform.
 * Each value goes through its own type's codec, and an error on the way in gains the name of the
 * value it came from.
 */
#include "platform/looks/shape_set.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/json_text.h"

namespace trackpaws {

namespace {
const char* const kRowForm =
    "a row [primitive, position, size, colour] or [primitive, position, size, colour, turn]";

// Reads one value of a row, naming that value when it is wrong.
template <class T>
void read_part(T& value, const char* part, JsonValue j, ReferenceResolver& resolver) {
  try {
    FieldCodec<T>::read(value, j, resolver);
  } catch (const FieldError& e) {
    throw FieldError(std::string(part) + ": " + e.what());
  }
}
}  // namespace

glm::mat4 ShapeRow::placement() const {
  // The turn is applied first and the move second, so a solid spins about its own centre, not
  // about the object's origin.
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(turn);
}

Json FieldCodec<ShapeRow>::write(const ShapeRow& row) {
  Json out = {FieldCodec<Primitive>::write(row.primitive),
              FieldCodec<glm::vec3>::write(row.position), FieldCodec<glm::vec3>::write(row.size),
              FieldCodec<Color>::write(row.color)};
  // Left out when unturned; read then keeps the default turn for a four-value row.
  if (row.turn != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
    out.push_back(FieldCodec<glm::quat>::write(row.turn));
  return out;
}

void FieldCodec<ShapeRow>::read(ShapeRow& row, JsonValue j, ReferenceResolver& resolver) {
  if (!j.is_array() || j.size() < 4 || j.size() > 5) detail::expected(kRowForm, j);
  // Filled apart from `row`, so a throw halfway leaves the caller's row unchanged.
  ShapeRow read;
  read_part(read.primitive, "primitive", j[0], resolver);
  read_part(read.position, "position", j[1], resolver);
  read_part(read.size, "size", j[2], resolver);
  for (int axis = 0; axis < 3; ++axis) {
    if (read.size[axis] < 0.0f)
      throw FieldError("size: expected sizes of 0 or above, got " + j[2].preview());
  }
  read_part(read.color, "colour", j[3], resolver);
  if (j.size() == 5) read_part(read.turn, "turn", j[4], resolver);
  row = read;
}

}  // namespace trackpaws
