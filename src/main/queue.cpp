// The supply queue: topped up to five pieces and drawn as a column of slots
// with the head at the bottom in a red frame.
#include "main/mainform.h"

void TMainForm::DrawQueue()
{
    if (GameState != 1)
        return;
    while (Queue.size() < 5)
        Queue.push_back(NewRandomPiece());
    if (!BackCanvas)
        return;

    TCanvas& canvas = *BackCanvas;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    for (int position = 4; position >= 0; --position) {
        if (position == 0) {
            canvas.Brush.Color = clRed;
            canvas.FillRect(Layout::HeadFrame);
        }
        const TRect slot = QueueSlot(position);
        canvas.Brush.Color = Layout::SlotColor;
        canvas.FillRect(slot);
        canvas.StretchDraw(slot, *Queue.at(position)->GetImage());
    }
}
