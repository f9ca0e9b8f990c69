/*
 * Shows a DI graph in a widget whose state is a borrowed graph, its unit, the visible time span
 * and two cursors. The input handlers change the span or the cursors and ask for a repaint;
 * paintEvent then hands the whole state to paintDiGraph. Mouse positions become times through
 * chartGeometry, which works from the current span and widget size. A drag is measured against the
 * view saved at the press, so a press has to come before the moves that pan.
 */
#include "gui/pages/monitor/DiChart.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zet {

namespace {

// One wheel notch (120 eighths of a degree) zooms in or out by this much.
constexpr double kZoomPerNotch = 0.8;
constexpr double kWheelNotch = 120.0;
constexpr double kKeyZoom = 0.5;
// An arrow key moves the view by this share of what it shows.
constexpr double kKeyPanShare = 0.1;
// A press that moves less than this is a click (a cursor), more a drag (a pan).
constexpr int kDragThreshold = 4;
const QSize kMinimumSize{640, 320};

}  // namespace

DiChart::DiChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(kMinimumSize);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void DiChart::setGraph(const DiGraph* graph, int unit, bool keepView) {
    graph_ = graph;
    unit_ = unit;
    // A view without a span has nothing worth keeping, so the graph is fitted then even when
    // keepView is set.
    if (!graph_) {
        view_ = {};
    } else if (!keepView || view_.span() <= 0) {
        view_ = zet::fitAll(*graph_);
    }
    update();
}

void DiChart::fitAll() {
    if (graph_) view_ = zet::fitAll(*graph_);
    update();
}

void DiChart::setView(const DiView& view) {
    view_ = view;
    update();
}

void DiChart::setCursor(int n, DifTime t) {
    (n == 1 ? cursors_.first : cursors_.second) = t;
    emit cursorsChanged(cursorSpanText(cursors_));
    update();
}

void DiChart::clearCursors() {
    cursors_ = {};
    emit cursorsChanged(QString());
    update();
}

DiChartGeometry DiChart::chartGeometry() const {
    static const DiGraph kNothing{};
    return diChartGeometry(graph_ ? *graph_ : kNothing, view_, QRectF(rect()));
}

void DiChart::zoomAround(DifTime anchor, double factor) {
    if (!graph_) return;
    view_ = zoomed(view_, anchor, factor);
    update();
}

void DiChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!graph_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    paintDiGraph(painter, QRectF(rect()), {*graph_, view_, unit_, cursors_});
}

void DiChart::wheelEvent(QWheelEvent* event) {
    // Part of a notch counts too, so fine-grained wheels zoom smoothly. A delta of 240 is two
    // notches and gives the factor 0.8^2 = 0.64; a delta of -120 gives 1 / 0.8 = 1.25.
    const double notches = event->angleDelta().y() / kWheelNotch;
    if (notches != 0) zoomAround(chartGeometry().timeAt(event->position().x()), std::pow(kZoomPerNotch, notches));
    event->accept();
}

void DiChart::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position().toPoint();
    viewAtPress_ = view_;
    dragging_ = false;
}

void DiChart::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !graph_) return;
    const int dx = event->position().toPoint().x() - pressedAt_.x();
    if (!dragging_ && std::abs(dx) < kDragThreshold) return;
    dragging_ = true;
    const DiChartGeometry g = chartGeometry();
    // The shift is taken from the view at the press, so rounding does not add up over many moves.
    // With a plot 800 pixels wide showing 8000 ms, dragging 40 pixels to the right gives -400 ms:
    // earlier times come into view. The lower limit of 1.0 keeps a plot without width from
    // dividing by zero.
    const auto byMs = static_cast<std::int64_t>(std::llround(-dx * static_cast<double>(viewAtPress_.span()) /
                                                             std::max(1.0, g.plot.width())));
    view_ = panned(viewAtPress_, byMs);
    update();
}

void DiChart::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a drag only clears the flag, so panning leaves the cursors where they
    // are.
    if (dragging_ || !graph_) {
        dragging_ = false;
        return;
    }
    const DifTime t = chartGeometry().timeAt(event->position().x());
    if (event->button() == Qt::LeftButton) setCursor(1, t);
    else if (event->button() == Qt::RightButton) setCursor(2, t);
}

void DiChart::mouseDoubleClickEvent(QMouseEvent*) { fitAll(); }

void DiChart::keyPressEvent(QKeyEvent* event) {
    const DifTime middle = view_.from + view_.span() / 2;
    const auto step = static_cast<std::int64_t>(static_cast<double>(view_.span()) * kKeyPanShare);
    switch (event->key()) {
        case Qt::Key_Plus: zoomAround(middle, kKeyZoom); break;
        case Qt::Key_Minus: zoomAround(middle, 1 / kKeyZoom); break;
        case Qt::Key_Left: setView(panned(view_, -step)); break;
        case Qt::Key_Right: setView(panned(view_, step)); break;
        case Qt::Key_Home: fitAll(); break;
        case Qt::Key_Escape: clearCursors(); break;
        default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace zet
