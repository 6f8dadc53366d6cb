// Anti-aliased drawing by supersampling: the painting is done at a multiple
// of the target size and averaged down in boxes, so that fully transparent
// areas stay exactly transparent and edges get an even coverage ramp.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>

class QPainter;

// Paints at `factor` times `size` (the painter is pre-scaled, so the
// callback draws in target units) and returns the box-averaged result as
// premultiplied ARGB.
QImage RenderSmooth(QSize size, int factor, const std::function<void(QPainter&)>& paint);

// Puts the premultiplied `over` on top of the opaque `base` at `at`.
void CompositeOver(QImage& base, const QImage& over, QPoint at = {});
