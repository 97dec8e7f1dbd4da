// A random source for the shuffles that tests can script and repeat.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace play_testing {

// Uniform numbers from a seeded generator, after any scripted ones.
class ScriptedRandom {
public:
    explicit ScriptedRandom(uint32_t seed = 1) : gen_(seed) {}
    std::deque<float> first;
    float operator()() {
        if (!first.empty()) {
            const float v = first.front();
            first.pop_front();
            return v;
        }
        return float(gen_() >> 8) / float(1 << 24);
    }

private:
    std::mt19937 gen_;
};

} // namespace play_testing
