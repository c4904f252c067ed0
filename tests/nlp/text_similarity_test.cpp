/*
 * Checks the text vectorizers and the cosine they share against values worked out by hand.
 * fit_transform builds a sorted vocabulary of UTF-16 units and one vector per text, kept in public
 * fields and returned by reference, so a reference taken once shows the results of later calls
 * too. fit scores the last text against the earlier ones and gives the best cosine, or -2 when
 * there are fewer than two texts.
 */
#include "nlp/text_similarity.h"

#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pexa::NLP {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Texts = std::vector<std::string>;

TEST(CountVectorizer, CountsCodeUnitsOverTheSortedVocabulary) {
  CountVectorizer counter;
  const Texts texts{"bab", "ca", ""};
  const std::vector<OneHot>& vectors = counter.fit_transform(texts);
  EXPECT_EQ(&vectors, &counter.lstOneHot);
  EXPECT_THAT(counter.lstWordKey, ElementsAre(u'a', u'b', u'c'));
  // The bag counts occurrences, not texts: b scores 2 although only "bab" holds it.
  EXPECT_EQ(counter.dicBag.at(u'a'), 2);
  EXPECT_EQ(counter.dicBag.at(u'b'), 2);
  ASSERT_EQ(vectors.size(), 3u);
  EXPECT_THAT(vectors[0].v, ElementsAre(1, 2, 0));
  EXPECT_THAT(vectors[1].v, ElementsAre(1, 0, 1));
  EXPECT_THAT(vectors[2].v, ElementsAre(0, 0, 0));

  // A surrogate pair is two units, and case matters.
  counter.fit_transform(Texts{"😀A", "a"});
  EXPECT_THAT(counter.lstWordKey, ElementsAre(u'A', u'a', char16_t{0xD83D}, char16_t{0xDE00}));
  EXPECT_THAT(vectors[0].v, ElementsAre(1, 0, 1, 1));
}

TEST(CountVectorizer, FindsTheBestCosineOfTheLastText) {
  CountVectorizer counter;
  EXPECT_THAT(counter.fit_transform(Texts{}), IsEmpty());
  EXPECT_EQ(counter.fit(Texts{}), -2);
  EXPECT_EQ(counter.fit(Texts{"abc"}), -2);
  EXPECT_EQ(counter.fit(Texts{"abc", "abc"}), 1);
  EXPECT_EQ(counter.fit(Texts{"abc", "xyz"}), 0);
  // An empty text has a zero vector; its cosine is defined as 0 instead of a division by zero.
  EXPECT_EQ(counter.fit(Texts{"", "abc"}), 0);
  // (1,1,1,0) against (1,1,0,1): 2 / sqrt(3 * 3).
  EXPECT_EQ(counter.fit(Texts{"abc", "abd"}), static_cast<float>(2 / std::sqrt(9.0)));
  // The best match is the third text, neither the first nor a comparison of the last with itself.
  EXPECT_EQ(counter.fit(Texts{"xyz", "abc", "abd", "abd"}), 1);
  EXPECT_EQ(counter.fit(Texts{"你好世界", "你好"}), static_cast<float>(2 / std::sqrt(2.0 * 4)));
}

TEST(TfidfVectorizer, WeighsUnitsByHowFewTextsHoldThem) {
  TfidfVectorizer tfidf;
  // A weight is the unit's share of its text times log2(texts / (texts holding it + 1)). For b in
  // "aab" that is 1/3 * log2(3/2), about 0.195.
  const std::vector<Vector>& weights = tfidf.fit_transform(Texts{"aab", "ac", "d"});
  EXPECT_EQ(&weights, &tfidf.lstTfIdf);
  EXPECT_THAT(tfidf.lstWordKey, ElementsAre(u'a', u'b', u'c', u'd'));
  // a: in two of three texts, log2(3 / 3) = 0; b, c and d: in one, log2(3 / 2).
  const double rare = std::log2(3.0 / 2);
  EXPECT_THAT(weights[0].v, ElementsAre(0, static_cast<float>((1.0f / 3.0f) * rare), 0, 0));
  EXPECT_THAT(weights[1].v, ElementsAre(0, 0, static_cast<float>(0.5f * rare), 0));
  EXPECT_THAT(weights[2].v, ElementsAre(0, 0, 0, static_cast<float>(rare)));

  // A unit in every text weighs less than zero.
  tfidf.fit_transform(Texts{"ab", "a"});
  EXPECT_EQ(weights[1].v[0], static_cast<float>(std::log2(2.0 / 3)));
  EXPECT_EQ(weights[0].v[1], 0);
}

TEST(TfidfVectorizer, ComparesOnlyWhatThePairShares) {
  TfidfVectorizer tfidf;
  EXPECT_EQ(tfidf.fit(Texts{}), -2);
  EXPECT_EQ(tfidf.fit(Texts{"abc"}), -2);
  EXPECT_EQ(tfidf.fit(Texts{"abc", "abc"}), 1);
  // With two texts, b and c weigh log2(2/2) = 0, so only the shared a counts and the pair looks
  // identical. In the next case every weight is 0, which gives 0.
  EXPECT_EQ(tfidf.fit(Texts{"ab", "ac"}), 1);
  EXPECT_EQ(tfidf.fit(Texts{"ab", "cd"}), 0);
  // With three texts, a unit in two of them weighs log2(3 / 3) = 0, so "a" has no weight left.
  EXPECT_EQ(tfidf.fit(Texts{"", "ab", "a"}), 0);
  // Here a weighs log2(4/3), about 0.415, and b log2(4/2) = 1. "ab" becomes (0.21, 0.5) and "a"
  // (0.415, 0), a cosine of about 0.38.
  const float partial = tfidf.fit(Texts{"x", "y", "ab", "a"});
  EXPECT_GT(partial, 0.3f);
  EXPECT_LT(partial, 0.4f);
}

TEST(VectorCos, UsesTheShorterLengthAndDoesNotOverflow) {
  OneHot a(3);
  OneHot b(2);
  a.v = {1, 2, 100};
  b.v = {2, 4};
  // The 100 has no partner and is left out of the norm as well: 10 / sqrt(5 * 20) = 1.
  EXPECT_EQ(VectorCos::Cos(a, b), 1);
  EXPECT_EQ(VectorCos::Cos(OneHot(0), b), 0);
  EXPECT_EQ(VectorCos::Cos(OneHot(2), b), 0);
  OneHot large(2);
  // 70000 squared is 4.9e9, beyond 32-bit integers, so the sums must be kept in a wider type.
  large.v = {70000, 70000};
  OneHot other(2);
  other.v = {70000, 0};
  EXPECT_EQ(VectorCos::Cos(large, large), 1);
  EXPECT_EQ(VectorCos::Cos(large, other), static_cast<float>(4.9e9 / std::sqrt(4.9e9 * 9.8e9)));
  Vector x(2);
  Vector y(2);
  x.v = {0.5f, -0.5f};
  y.v = {-0.5f, 0.5f};
  EXPECT_EQ(VectorCos::Cos(x, y), -1);
}

}  // namespace
}  // namespace Pexa::NLP
