/*
 * Scores the last text against each earlier one and keeps the highest cosine. Count builds the
 * vocabulary and one count vector per text; CountVectorizer compares those as they are, while
 * TfidfVectorizer first turns them into weights in lstTfIdf. Positions follow the vocabulary of
 * one call, so vectors from different calls must not be compared.
 */
#include "nlp/text_similarity.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace Pexa::NLP {
namespace {

// The best cosine of the last vector with each earlier one, or -2.
template <class Weights>
float BestMatch(const std::vector<Weights>& vectors) {
  // Lies below the cosine range of -1 to 1, so "nothing to compare" stays distinct from a score of
  // 0.
  float best = -2;
  if (vectors.size() < 2) return best;
  const Weights& last = vectors.back();
  for (size_t i = 0; i + 1 < vectors.size(); ++i) {
    const float cosine = VectorCos::Cos(last, vectors[i]);
    if (cosine > best) best = cosine;
  }
  return best;
}

// `product` gives the double value of the product of two entries.
template <class Entry, class Product>
float Cosine(const std::vector<Entry>& first, const std::vector<Entry>& second, Product product) {
  const size_t n = std::min(first.size(), second.size());
  double products = 0;
  double first_squares = 0;
  double second_squares = 0;
  for (size_t i = 0; i < n; ++i) {
    products += product(first[i], second[i]);
    first_squares += product(first[i], first[i]);
    second_squares += product(second[i], second[i]);
  }
  // A vector of zeros has no direction, and dividing would give NaN. An empty text gives one.
  if (first_squares == 0 || second_squares == 0) return 0;
  // Counts (2, 1) and (1, 1), from "aab" and "ab", give 3 / sqrt(10), about 0.95.
  return static_cast<float>(products / std::sqrt(second_squares * first_squares));
}

}  // namespace

void CharacterCounts::Count(std::span<const std::string> texts) {
  lstOneHot.clear();
  lstWordKey.clear();
  dicBag.clear();
  std::vector<std::u16string> units;
  units.reserve(texts.size());
  // Two passes are needed: the vector size is known only once every text has been seen, so the
  // converted texts are kept for the second.
  for (const std::string& text : texts) {
    units.push_back(ToUtf16(text));
    for (const char16_t unit : units.back()) ++dicBag[unit];
  }
  // The map iterates in ascending key order, which the binary search below relies on. Each unit
  // searched for was counted above, so it is found.
  for (const auto& entry : dicBag) lstWordKey.push_back(entry.first);
  const auto size = static_cast<int32_t>(lstWordKey.size());
  for (const std::u16string& text : units) {
    OneHot& counts = lstOneHot.emplace_back(size);
    for (const char16_t unit : text) {
      const auto position = std::ranges::lower_bound(lstWordKey, unit) - lstWordKey.begin();
      ++counts.v[static_cast<size_t>(position)];
    }
  }
}

const std::vector<OneHot>& CountVectorizer::fit_transform(std::span<const std::string> texts) {
  Count(texts);
  return lstOneHot;
}

float CountVectorizer::fit(std::span<const std::string> texts) {
  return BestMatch(fit_transform(texts));
}

const std::vector<Vector>& TfidfVectorizer::fit_transform(std::span<const std::string> texts) {
  Count(texts);
  lstTfIdf.clear();
  lstTfIdf.reserve(texts.size());
  const size_t size = lstWordKey.size();
  std::vector<int64_t> holders(size);
  for (const OneHot& counts : lstOneHot) {
    int64_t length = 0;
    for (const int32_t count : counts.v) length += count;
    Vector& frequencies = lstTfIdf.emplace_back(static_cast<int32_t>(size));
    for (size_t k = 0; k < size; ++k) {
      // This also keeps an empty text, whose length is 0, away from the division.
      if (counts.v[k] < 1) continue;
      // Rises at most once per text, however often the unit occurs in it, unlike dicBag.
      ++holders[k];
      frequencies.v[k] = static_cast<float>(counts.v[k]) / static_cast<float>(length);
    }
  }
  const auto texts_count = static_cast<double>(lstTfIdf.size());
  // The weighting waits for its own pass because holders is complete only after the last text.
  for (Vector& weights : lstTfIdf) {
    for (size_t k = 0; k < size; ++k) {
      if (!(weights.v[k] > 0)) continue;
      // For "ab" and "ac", the shared a gets log2(2 / 3), about -0.58, and b and c get log2(2 / 2)
      // = 0. Only a is left to compare, so the cosine is 1.
      const double idf = std::log2(texts_count / static_cast<double>(1 + holders[k]));
      weights.v[k] = static_cast<float>(weights.v[k] * idf);
    }
  }
  return lstTfIdf;
}

float TfidfVectorizer::fit(std::span<const std::string> texts) {
  return BestMatch(fit_transform(texts));
}

float VectorCos::Cos(const OneHot& v0, const OneHot& v1) {
  return Cosine(v0.v, v1.v, [](int32_t a, int32_t b) {
    // Widened before multiplying: 50000 times 50000 does not fit in 32 bits.
    return static_cast<double>(static_cast<int64_t>(a) * b);
  });
}

float VectorCos::Cos(const Vector& v0, const Vector& v1) {
  return Cosine(v0.v, v1.v, [](float a, float b) { return static_cast<double>(a * b); });
}

}  // namespace Pexa::NLP
