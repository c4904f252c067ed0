// The vectors and rotations that place scene objects. X points right, Y up and Z into the screen.
#pragma once

namespace Pexa::Engine {

struct Vector2 {
  bool operator==(const Vector2&) const = default;

  float x = 0;
  float y = 0;
};

struct Vector3 {
  bool operator==(const Vector3&) const = default;

  float x = 0;
  float y = 0;
  float z = 0;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// A rotation, of unit length.
struct Quaternion {
  // Degrees about Z, then about X, then about Y.
  static Quaternion FromEuler(Vector3 degrees);

  // Turns from `from` to `to` the short way, at a steady speed; `t` is clamped to 0..1.
  static Quaternion Slerp(Quaternion from, Quaternion to, float t);

  // Each angle in 0..360.
  Vector3 EulerAngles() const;
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  bool operator==(const Quaternion&) const = default;

  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;
};

// The rotation `b` followed by `a`.
Quaternion operator*(Quaternion a, Quaternion b);
Vector3 operator*(Quaternion rotation, Vector3 v);

// A place relative to a parent.
struct Transform {
  // A point or a child's place as the parent sees it, and the way back.
  Vector3 Apply(Vector3 point) const;
  Transform Apply(const Transform& child) const;
  Transform Undo(const Transform& placed) const;

  // Turns the object about its own axes.
  void Rotate(Vector3 degrees) { rotation = rotation * Quaternion::FromEuler(degrees); }

  Vector3 position;
  Quaternion rotation;
  Vector3 scale{1, 1, 1};
};

}  // namespace Pexa::Engine
