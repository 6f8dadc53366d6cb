// Shared pieces of the benchmarks: the yardstick (a memcpy of one whole
// 800 x 524 frame) and a shown main window with a game on a known board.
#pragma once

#include "game/random.h"
#include "main/mainform.h"
#include "main/mainformseam.h"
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
    TMainFormSeam& Seam() { return *FormSeam; }

    // A running game, past its countdown, on a board of empty ground but
    // for a source at (2, 4) open to the right and the given pieces in
    // row 4 beyond it.
    void PrepareFlow(int pipes = 0);

private:
    TMessageSinkScope Sink;
    TRandomGenerator Random{20261216};
    std::unique_ptr<TMainForm> Form;
    std::unique_ptr<TMainFormSeam> FormSeam;
};
