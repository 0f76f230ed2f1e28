// Prng: the demo generator's own pseudo-random numbers (SplitMix64).
//
// The standard library's distributions are not specified bit for bit, so
// two compilers would give two different companies from one seed. Every
// draw here is plain integer arithmetic, identical on every platform.
#pragma once

#include <cstdint>

namespace zv {

class Prng {
public:
    explicit Prng(uint64_t seed) : state_(seed) {}

    // A generator for one concern (customers, items, RPS...) derived from
    // the company seed, so that changing how one table is drawn does not
    // shift the numbers of the others.
    static Prng Stream(uint64_t seed, uint64_t stream) {
        Prng mix(seed ^ (0x9E3779B97F4A7C15ull * (stream + 1)));
        return Prng(mix.Next());
    }

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n); 0 when n is 0. The modulo bias is far below what
    // sample data could show.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }

    // Uniform in [lo, hi]. REQUIRES: lo <= hi.
    int64_t Range(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(Below(static_cast<uint64_t>(hi - lo) + 1));
    }

    // True with probability per_mille / 1000.
    bool PerMille(uint32_t per_mille) { return Below(1000) < per_mille; }

    // An index in [0, n) where low indexes come up more often (the square
    // of a uniform draw): a few customers and items account for much of
    // the business, as in a real shop.
    uint64_t Skewed(uint64_t n) {
        if (n == 0) return 0;
        uint64_t u = Below(1u << 20);
        return (((u * u) >> 20) * n) >> 20;
    }

private:
    uint64_t state_;
};

}  // namespace zv
