#include "engine/random.h"

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(gen_);
}

float Random::Range(float a, float b) {
  if (b <= a) return a;
  // Uniform over the closed range: draw in [0, 1] then scale.
  const double u = static_cast<double>(gen_() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
  return static_cast<float>(a + (b - a) * u);
}

}  // namespace engine
