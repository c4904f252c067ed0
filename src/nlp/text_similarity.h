// How close the last of a few short texts is to any of the others. Every UTF-16 code unit counts
// as a word: each text becomes a vector over the sorted set of code units that occur anywhere in
// the call, of raw counts (CountVectorizer) or of TF-IDF weights (TfidfVectorizer), and vectors
// are compared by their cosine. Surrogate halves are separate units, and case matters.
//
// An instance keeps the members of its last call, and each call empties and refills them, so a
// list returned by one call changes with the next call on the same instance. Not safe for
// concurrent or re-entrant use; VectorCos has no state.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Pexa::NLP {

// Counts per vocabulary position.
struct OneHot {
  explicit OneHot(int32_t size) : v(static_cast<size_t>(size)) {}
  std::vector<int32_t> v;
};

// Weights per vocabulary position.
struct Vector {
  explicit Vector(int32_t size) : v(static_cast<size_t>(size)) {}
  std::vector<float> v;
};

// What both models count: position k of every vector stands for lstWordKey[k].
class CharacterCounts {
 public:
  // One count vector per text, in input order.
  std::vector<OneHot> lstOneHot;
  // The code units of the last call, ascending.
  std::vector<char16_t> lstWordKey;
  // Each code unit's number of occurrences in all texts of the last call.
  std::map<char16_t, int32_t> dicBag;

 protected:
  // Empties the members and counts `texts` (UTF-8) into them.
  void Count(std::span<const std::string> texts);
};

class CountVectorizer : public CharacterCounts {
 public:
  // The count vectors, lstOneHot itself.
  const std::vector<OneHot>& fit_transform(std::span<const std::string> texts);
  // The highest cosine of the last text's counts with any earlier text's; -2 for fewer than two
  // texts.
  float fit(std::span<const std::string> texts);
};

class TfidfVectorizer : public CharacterCounts {
 public:
  // Each text's term frequencies (count / length in code units) weighted by
  // log2(texts / (1 + texts holding the unit)): lstTfIdf itself. A unit found in every text weighs
  // less than 0, and with two texts a unit found in only one of them weighs 0.
  const std::vector<Vector>& fit_transform(std::span<const std::string> texts);
  // As CountVectorizer::fit, over the TF-IDF vectors.
  float fit(std::span<const std::string> texts);

  std::vector<Vector> lstTfIdf;
};

namespace VectorCos {

// The cosine over the positions both vectors have, summed in double; 0 when either has no length
// or only zeros. Count products are formed in 64 bits, weight products in single precision.
float Cos(const OneHot& v0, const OneHot& v1);
float Cos(const Vector& v0, const Vector& v1);

}  // namespace VectorCos

}  // namespace Pexa::NLP
