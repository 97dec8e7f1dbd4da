// Paces a run of small visual steps over a fixed time so the player sees it move, repainting
// the form without letting any input run.
#pragma once

#include <cstdint>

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

private:
    tk::Form& form_;
    int steps_;
    int done_ = 0;
    int64_t start_;
    int64_t lastFrame_;
};
