#pragma once
// The engine's shared, seedable random generator.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Integer in [a, b); a when b <= a.
  int Range(int a, int b);
  // Float in [a, b].
  float Range(float a, float b);

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
