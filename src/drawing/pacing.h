// Paces a run of small visual steps over a fixed time so the player sees it move, repainting
// the form without letting any input run. With instant time (tests, the driver) nothing is
// repainted and the waits only move the clock.
#pragma once

#include <cstdint>
#include <functional>

namespace tk {
class Form;
}

class FramePacer {
public:
    static constexpr int DurationMs = 500;
    static constexpr int FrameMs = 16;
    FramePacer(tk::Form& form, int steps);
    void step();
    void finish();

    // Called after every step, to watch a run step by step; empty = nobody watches.
    static void setObserver(std::function<void()> observer);

private:
    tk::Form& form_;
    int steps_;
    int done_ = 0;
    int64_t start_;
    int64_t lastFrame_;
};
