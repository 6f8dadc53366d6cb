// Shared pieces of the benchmarks: the yardstick (a memcpy of one whole
// 800 x 524 frame) and a shown main window with a game on a known board.
#pragma once

#include "main/mainform.h"
#include "platform/dialogs.h"

#include <cstddef>
#include <memory>

inline constexpr std::size_t FrameBytes = 800u * 524u * 4u;

// A main window, shown on the offscreen screen, whose message boxes are
// recorded instead of waiting for a player.
class TBenchForm {
public:
    TBenchForm();
    ~TBenchForm();
    TMainForm& operator*() { return *Form; }
    TMainForm* operator->() { return Form.get(); }

    // A new game whose board is empty ground but for a source at (2, 4)
    // open to the right, with the water about to run.
    void PrepareFlow();

private:
    TMessageSinkScope Sink;
    std::unique_ptr<TMainForm> Form;
};
