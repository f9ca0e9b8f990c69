/*
 * Draws the traces of a DiGraph as stepped lines over a time axis, with duration labels, counter
 * marks and cursors, and exports the same chart as a PDF. For each painting, diChartGeometry fixes
 * the plot area, the view and the level range once, and all layers convert times and levels
 * through that one object, so they line up. Traces hold indices into graph.times, not times, and
 * the binary searches rely on those times ascending. For a PDF, a page painter scales the device
 * to screen units, places the title and calls the normal chart painter, and the finished bytes are
 * written to the file in one go. Nothing is kept between calls; the view functions return a new
 * DiView.
 */
#include "paint/DiGraphPaint.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "core/shell/OutputFile.h"

namespace zet {

namespace {

// Room around the plot: lane names on the left, cursor times on top, time labels below.
constexpr double kLeftMargin = 52;
constexpr double kRightMargin = 14;
constexpr double kTopMargin = 22;
// Holds two rows of text: the time labels and, below them, the cursor span.
constexpr double kBottomMargin = 34;
constexpr int kLabelPixels = 11;
constexpr int kAxisPixels = 11;
constexpr int kLaneNamePixels = 13;
// Changes closer than this on screen leave no room for their duration labels (no text fits anyway).
constexpr double kNarrowestLabelledState = 14;
// A label's text stands this far above its point.
constexpr double kLabelLift = 3;
// Labels at one level keep at least this far apart.
constexpr double kLabelGap = 4;
// Above this many changes per pixel of width, no state is wide enough to be labelled: none is tried.
constexpr double kMostLabelledChangesPerPixel = 1.0 / kNarrowestLabelledState;
// Above this many marks per pixel, marks are drawn as ticks only.
constexpr double kMostMarkTextsPerPixel = 0.5;
// zoomed() goes no closer than this, which also keeps its result from shrinking to an empty span.
constexpr std::int64_t kClosestSpanMs = 10;
// A graph of a single line is shown with this much time around it.
constexpr std::int64_t kSingleLineRoomMs = 1000;

// The steps the time axis may take, from a millisecond to a week.
constexpr std::int64_t kAxisSteps[] = {1,       2,       5,       10,      20,       50,       100,      200,
                                       500,     1000,    2000,    5000,    10000,    15000,    30000,    60000,
                                       120000,  300000,  600000,  900000,  1800000,  3600000,  7200000,  10800000,
                                       21600000, 43200000, 86400000, 172800000, 604800000};

// Sizes are in pixels, not points, so text keeps its proportion to the margins when
// paintDiGraphPage scales the painter. The style hint makes Qt choose another sans serif font if
// the named one is not installed.
QFont pixelFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Milliseconds are added only when ticks can fall between whole seconds. They are padded to three
// digits: a tick 5 ms after the second ends in ".005".
QString axisLabel(DifTime t, std::int64_t step) {
    QString text = QString::fromStdString(axisTimeText(t));
    if (step < 1000) text += QStringLiteral(".%1").arg(difTimeFields(t).millisecond, 3, 10, QLatin1Char('0'));
    return text;
}

// A change is stored as a line index, so its time takes two look-ups. i must be below
// changes.size().
DifTime changeTime(const DiGraph& graph, const DiTrace& trace, std::size_t i) { return graph.times[trace.changes[i]]; }

// The index of the state shown at `t`: the last change at or before it (0 before the first).
std::size_t stateAt(const DiGraph& graph, const DiTrace& trace, DifTime t) {
    // Finds the first change later than t and steps back one. With changes at 100, 200 and 300,
    // both t = 200 and t = 250 give index 1, and t = 50 gives 0. An empty trace also gives 0, so
    // callers check for that before using the index.
    const auto it = std::upper_bound(trace.changes.begin(), trace.changes.end(), t,
                                     [&](DifTime value, std::uint32_t line) { return value < graph.times[line]; });
    return it == trace.changes.begin() ? 0 : static_cast<std::size_t>(it - trace.changes.begin()) - 1;
}

void paintLanes(QPainter& p, const DiChartGeometry& g, const DiGraph& graph) {
    for (const DiTrace& trace : graph.traces) {
        const QColor colour = diInputColour(trace.input);
        QColor band = colour;
        band.setAlpha(14);
        // y grows downwards, so the high level is the top edge of the band and the low level the
        // bottom edge.
        p.fillRect(QRectF(QPointF(g.plot.left(), g.yOf(trace.high)), QPointF(g.plot.right(), g.yOf(trace.low))), band);
        // A pen of width 0 is drawn one device pixel wide at any painter scale, in a PDF too.
        p.setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
        p.drawLine(QLineF(g.plot.left(), g.yOf(trace.low), g.plot.right(), g.yOf(trace.low)));
        p.drawLine(QLineF(g.plot.left(), g.yOf(trace.high), g.plot.right(), g.yOf(trace.high)));
    }
}

void paintTimeAxis(QPainter& p, const DiChartGeometry& g) {
    const QFont font = pixelFont(kAxisPixels);
    p.setFont(font);
    const QFontMetricsF fm(font);
    // Measured on the longest form a label can take, plus 16 pixels of air, so the chosen step
    // does not depend on which times are in view.
    const double labelWidth = fm.horizontalAdvance(QStringLiteral("00/00/00 00:00:00.000")) + 16;
    const double msPerPixel = static_cast<double>(g.view.span()) / std::max(1.0, g.plot.width());
    // Takes the smallest step whose ticks stand at least one label apart, or the largest step if
    // none does. Example: 60000 ms over 600 pixels is 100 ms per pixel; with labels 130 wide, 10 s
    // gives 100 pixels and is too tight, 15 s gives 150 and is taken.
    std::int64_t step = kAxisSteps[std::size(kAxisSteps) - 1];
    for (std::int64_t candidate : kAxisSteps) {
        if (static_cast<double>(candidate) / msPerPixel >= labelWidth) {
            step = candidate;
            break;
        }
    }
    // Rounds up to a multiple of the step, so ticks stay on round times while the view is panned.
    // 2500 with step 1000 gives 3000. Division truncates towards zero, so for -2500 the quotient
    // -2 is already rounded up, and nothing is added for a negative remainder.
    const DifTime firstTick = (g.view.from / step + (g.view.from % step > 0 ? 1 : 0)) * step;
    for (DifTime t = firstTick; t <= g.view.to; t += step) {
        const double x = g.xOf(t);
        p.setPen(QPen(QColor(232, 232, 232), 0));
        p.drawLine(QLineF(x, g.plot.top(), x, g.plot.bottom()));
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(QLineF(x, g.plot.bottom(), x, g.plot.bottom() + 4));
        const QString text = axisLabel(t, step);
        const double w = fm.horizontalAdvance(text);
        p.drawText(QPointF(x - w / 2, g.plot.bottom() + 6 + fm.ascent()), text);
    }
}

// Collects the visible part of one trace as horizontal runs and vertical strokes and draws them in
// a single call.
void paintWave(QPainter& p, const DiChartGeometry& g, const DiGraph& graph, const DiTrace& trace) {
    const DifTime end = graph.times[trace.lastLine];
    if (trace.empty() || changeTime(graph, trace, 0) > g.view.to || end < g.view.from) return;
    // Two pixels beyond the plot on each side, matching the clip set in paintDiGraph, so a wave
    // that goes on outside the view runs through to the edge.
    const double left = g.plot.left() - 2, right = g.plot.right() + 2;
    const double yLow = g.yOf(trace.low), yHigh = g.yOf(trace.high);
    std::vector<QLineF> lines;
    // Starts with the state already in force at the left edge. If that state began before the
    // view, its line starts at the left limit; if the trace itself begins inside the view, the
    // line starts there.
    std::size_t state = stateAt(graph, trace, g.view.from);
    double x = std::max(g.xOf(changeTime(graph, trace, state)), left);
    double lastColumn = -1e300;
    bool cutAtRight = false;
    for (std::size_t i = state + 1; i < trace.changes.size(); ++i) {
        const DifTime t = changeTime(graph, trace, i);
        if (t > g.view.to) {
            cutAtRight = true;
            break;
        }
        const double xi = g.xOf(t);
        const double column = std::floor(xi);
        // Changes inside one pixel column share one vertical stroke, which covers both levels.
        if (column != lastColumn) {
            // The run that ends at change i shows the state before it, hence i - 1.
            const double y = trace.levelAt(i - 1) == trace.high ? yHigh : yLow;
            lines.emplace_back(x, y, xi, y);
            lines.emplace_back(xi, yLow, xi, yHigh);
            lastColumn = column;
        }
        // Moves on even when nothing was drawn. For changes at x = 100.2, 100.5 and 100.8 only the
        // first adds lines, but the next run starts at 100.8 with the level of the last change.
        // This limits the work to two lines per pixel column, however dense the data is.
        x = xi;
        state = i;
    }
    // The last state has no change inside the view to end it. Its run goes to the right limit if a
    // later change lies beyond the view, otherwise to the trace's last line.
    const double y = trace.highAt(state) ? yHigh : yLow;
    lines.emplace_back(x, y, cutAtRight ? right : std::min(g.xOf(end), right), y);
    QPen pen(diInputColour(trace.input), 2);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void paintDurationLabels(QPainter& p, const DiChartGeometry& g, const DiGraph& graph, const DiTrace& trace, int unit) {
    if (trace.empty()) return;
    const QFont font = pixelFont(kLabelPixels);
    p.setFont(font);
    // Darker than the wave, so the text stands out from lines of the same input.
    p.setPen(diInputColour(trace.input).darker(130));
    const QFontMetricsF fm(font);
    // Placement measures with the same metrics as the font set on the painter; with another font
    // the overlap test would not match what is drawn.
    for (const DiPlacedLabel& label : placedDurationLabels(g, graph, trace, unit, fm))
        p.drawText(QPointF(label.point.x() - fm.horizontalAdvance(label.text) / 2, label.point.y() - fm.descent() - kLabelLift),
                   label.text);
}

void paintCounterMarks(QPainter& p, const DiChartGeometry& g, const DiGraph& graph, const DiTrace& trace) {
    if (trace.marks.empty()) return;
    const auto byTime = [&](const DiTrace::CounterMark& mark, DifTime t) { return graph.times[mark.line] < t; };
    const auto begin = std::lower_bound(trace.marks.begin(), trace.marks.end(), g.view.from, byTime);
    // Times are whole milliseconds, so searching for view.to + 1 keeps marks that lie exactly on
    // the right edge.
    const auto end = std::lower_bound(begin, trace.marks.end(), g.view.to + 1, byTime);
    const QColor colour = diInputColour(trace.input);
    const double y = g.yOf(trace.markLevel);
    // At 0.5 texts per pixel, a plot 600 wide shows texts for up to 300 marks in view; above that
    // only the squares are drawn.
    const bool withText = graph.counterLabels && static_cast<double>(end - begin) <= g.plot.width() * kMostMarkTextsPerPixel;
    const QFont font = pixelFont(kLabelPixels);
    p.setFont(font);
    const QFontMetricsF fm(font);
    double lastColumn = -1e300, lastTextEnd = -1e300;
    for (auto it = begin; it != end; ++it) {
        const double x = g.xOf(graph.times[it->line]);
        // Marks in the same pixel column share one square.
        if (std::floor(x) != lastColumn) {
            p.fillRect(QRectF(x - 2, y - 2, 4, 4), colour);
            lastColumn = std::floor(x);
        }
        if (!withText) continue;
        const QString text = QStringLiteral("S%1").arg(it->increment);
        const double w = fm.horizontalAdvance(text);
        // Goes from left to right and drops a text that would come within 4 pixels of the last one
        // drawn. The mark's square stays.
        if (x - w / 2 < lastTextEnd + 4) continue;
        p.setPen(colour);
        p.drawText(QPointF(x - w / 2, y - 4), text);
        lastTextEnd = x + w / 2;
    }
}

void paintCursors(QPainter& p, const DiChartGeometry& g, const DiCursors& cursors) {
    const QFont font = pixelFont(kAxisPixels);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const std::optional<DifTime> both[] = {cursors.first, cursors.second};
    for (int n = 0; n < 2; ++n) {
        // A cursor that is not set or lies outside the view is skipped; the other keeps its
        // number, since the number comes from its position in the array.
        if (!both[n] || *both[n] < g.view.from || *both[n] > g.view.to) continue;
        const double x = g.xOf(*both[n]);
        p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
        p.drawLine(QLineF(x, g.plot.top(), x, g.plot.bottom()));
        const DifTimeFields f = difTimeFields(*both[n]);
        const QString text = QStringLiteral("%1: %2:%3:%4.%5")
                                 .arg(n + 1)
                                 .arg(f.hour, 2, 10, QLatin1Char('0'))
                                 .arg(f.minute, 2, 10, QLatin1Char('0'))
                                 .arg(f.second, 2, 10, QLatin1Char('0'))
                                 .arg(f.millisecond, 3, 10, QLatin1Char('0'));
        p.setPen(QColor(60, 60, 60));
        p.drawText(QPointF(x - fm.horizontalAdvance(text) / 2, g.plot.top() - 6), text);
    }
    // Depends only on both cursors being set, so the span is still shown when one or both are
    // scrolled out of view.
    const QString span = cursorSpanText(cursors);
    if (!span.isEmpty())
        p.drawText(QPointF(g.plot.right() - fm.horizontalAdvance(span), g.plot.bottom() + 8 + 2 * fm.height()), span);
}

}  // namespace

// Works out which labels fit and where, without painting. A label belongs to the change that ends
// a state and stands at that state's level; the first and last lines of the trace get labels of
// their own.
std::vector<DiPlacedLabel> placedDurationLabels(const DiChartGeometry& g, const DiGraph& graph, const DiTrace& trace,
                                                int unit, const QFontMetricsF& metrics) {
    std::vector<DiPlacedLabel> placed;
    if (trace.empty()) return placed;
    const std::size_t first = stateAt(graph, trace, g.view.from);
    const std::size_t last = stateAt(graph, trace, g.view.to);
    // Gives up on all labels at once when changes are too dense: a plot 700 wide allows 50 changes
    // in view. This also spares building texts that would not fit.
    if (static_cast<double>(last - first) > g.plot.width() * kMostLabelledChangesPerPixel) return placed;
    // Kept apart per level, because a label at the high level cannot collide with one at the low
    // level.
    double lowEnd = -1e300, highEnd = -1e300;  // where the last label at each level ends
    // Must be called in ascending time, since only the end of the last label at each level is
    // remembered. If that end is 100, a label centred at 120 with half width 18 would start at 102
    // and is dropped; with half width 15 it starts at 105 and stays.
    const auto place = [&](DifTime t, int level, const std::string& text) {
        if (t < g.view.from || t > g.view.to) return;
        const QString label = QString::fromStdString(text);
        const double x = g.xOf(t);
        const double half = metrics.horizontalAdvance(label) / 2;
        double& end = level == trace.high ? highEnd : lowEnd;
        if (x - half < end + kLabelGap) return;
        placed.push_back({QPointF(x, g.yOf(level)), label});
        end = x + half;
    };
    place(changeTime(graph, trace, 0), trace.levelAt(0), firstLineLabel(trace.input, trace.firstHigh));
    // Index 0 has its own label just above, so the loop starts at 1 or later. The change at
    // `first` may lie before the view; place drops it then.
    for (std::size_t i = std::max<std::size_t>(first, 1); i <= last && i < trace.changes.size(); ++i)
        place(changeTime(graph, trace, i), trace.levelAt(i - 1), stateLabel(graph, trace, i, unit));
    place(graph.times[trace.lastLine], trace.levelAt(trace.changes.size() - 1), lastLineLabel(graph, trace, unit));
    return placed;
}

// Used for the wave, lane band, lane name, labels and marks alike, so an input keeps one colour
// throughout the chart. Numbers outside 1 to 4 share magenta.
QColor diInputColour(int input) {
    switch (input) {
        case 1: return Qt::red;
        case 2: return Qt::blue;
        case 3: return QColor(0, 160, 0);
        case 4: return Qt::black;
        default: return Qt::magenta;
    }
}

DiView fitAll(const DiGraph& graph) {
    if (graph.last <= graph.first) return {graph.first - kSingleLineRoomMs, graph.first + kSingleLineRoomMs};
    // Leaves 2 % free on each side: 10000 ms get 200 ms at both ends, a view of 10400 ms. Graphs
    // shorter than 50 ms would round to 0 and get 1 ms instead.
    const std::int64_t room = std::max<std::int64_t>((graph.last - graph.first) / 50, 1);
    return {graph.first - room, graph.last + room};
}

// A factor below 1 zooms in. The anchor keeps its relative place: for a view 0 to 1000, anchor 250
// and factor 0.5, the share is 0.25 and the span 500, which gives 125 to 625. An anchor outside
// the old view is treated as lying on its nearer edge, and an empty view puts it in the middle.
DiView zoomed(const DiView& view, DifTime anchor, double factor) {
    const double span = std::max(static_cast<double>(view.span()) * factor, static_cast<double>(kClosestSpanMs));
    const double share = view.span() > 0 ? static_cast<double>(anchor - view.from) / static_cast<double>(view.span()) : 0.5;
    const DifTime from = anchor - static_cast<std::int64_t>(std::llround(span * std::clamp(share, 0.0, 1.0)));
    return {from, from + static_cast<std::int64_t>(std::llround(span))};
}

// Keeps the span and sets no limit, so a view can be moved past either end of the graph.
DiView panned(const DiView& view, std::int64_t byMs) { return {view.from + byMs, view.to + byMs}; }

QString cursorSpanText(const DiCursors& cursors) {
    if (!cursors.first || !cursors.second) return {};
    // The absolute value makes the order of the cursors irrelevant. 12005 ms is shown as 12.005 s.
    const std::int64_t ms = std::llabs(*cursors.second - *cursors.first);
    return QStringLiteral("Δt = %1.%2 s").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Does not clamp: a time outside the view gives an x outside the plot, and callers limit it where
// that matters. A span below 1 counts as 1 to avoid dividing by zero.
double DiChartGeometry::xOf(DifTime t) const {
    return plot.left() + static_cast<double>(t - view.from) * plot.width() / static_cast<double>(std::max<std::int64_t>(view.span(), 1));
}

// The inverse of xOf, rounded to the nearest millisecond. A plot narrower than one pixel counts as
// one pixel wide.
DifTime DiChartGeometry::timeAt(double x) const {
    return view.from + static_cast<std::int64_t>(std::llround((x - plot.left()) * static_cast<double>(view.span()) /
                                                              std::max(1.0, plot.width())));
}

// Level axisMin falls on the bottom edge and axisMax on the top, so the two must differ.
double DiChartGeometry::yOf(double level) const {
    return plot.bottom() - (level - axisMin) * plot.height() / (axisMax - axisMin);
}

DiChartGeometry diChartGeometry(const DiGraph& graph, const DiView& view, const QRectF& area) {
    DiChartGeometry g;
    g.plot = area.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
    // An empty or reversed view is replaced by one second on either side of its start, so the
    // painters get a positive span.
    g.view = view.span() > 0 ? view : DiView{view.from - kSingleLineRoomMs, view.from + kSingleLineRoomMs};
    g.axisMax = graph.lanes.selected > 0 ? graph.lanes.axisMax() : DiLanes::kLevelSpan;
    return g;
}

// Paints from back to front and leaves the caller's painter state as it was. The axis, lane names
// and cursor texts lie in the margins, so they are drawn outside the clipped sections.
void paintDiGraph(QPainter& painter, const QRectF& area, const DiPaintInput& input) {
    painter.save();
    painter.fillRect(area, Qt::white);
    const DiChartGeometry g = diChartGeometry(input.graph, input.view, area);
    // Waves and grid lines are horizontal or vertical and stay sharp without smoothing; text is
    // smoothed separately.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintTimeAxis(painter, g);
    painter.save();
    painter.setClipRect(g.plot.adjusted(-1, -1, 1, 1));
    paintLanes(painter, g, input.graph);
    painter.restore();
    painter.save();
    // Wider than the plot by the pen width of the waves, so a stroke on the border is not cut in
    // half.
    painter.setClipRect(g.plot.adjusted(-2, -2, 2, 2));
    // One loop per layer instead of one per trace, so no trace's wave is drawn over the labels or
    // marks of another.
    for (const DiTrace& trace : input.graph.traces) paintWave(painter, g, input.graph, trace);
    for (const DiTrace& trace : input.graph.traces) paintDurationLabels(painter, g, input.graph, trace, input.unit);
    for (const DiTrace& trace : input.graph.traces) paintCounterMarks(painter, g, input.graph, trace);
    painter.restore();
    // The lane names stand left of the plot.
    painter.setFont(pixelFont(kLaneNamePixels, true));
    for (const DiTrace& trace : input.graph.traces) {
        painter.setPen(diInputColour(trace.input));
        // Ends 8 pixels before the plot and spans the lane from its high to its low level, which
        // centres the name on the lane.
        const QRectF box(area.left(), g.yOf(trace.high), kLeftMargin - 8, g.yOf(trace.low) - g.yOf(trace.high));
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("DI%1").arg(trace.input));
    }
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the waves, so the frame covers them where they run over the edge.
    painter.drawRect(g.plot);
    paintCursors(painter, g, input.cursors);
    painter.restore();
}

void paintDiGraphPage(QPainter& painter, const QRectF& page, double deviceDpi, const DiGraph& graph, int unit,
                      const QString& title) {
    constexpr double kScreenDpi = 96;
    constexpr double kPageMargin = 12;
    constexpr int kTitlePixels = 15;
    // Lets the chart use its screen pixel sizes on any device: at 300 dpi the scale is 3.125, and
    // a page 3125 dots wide is laid out as 1000 units.
    const double scale = deviceDpi / kScreenDpi;
    painter.save();
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    const QRectF logical(0, 0, page.width() / scale, page.height() / scale);
    const QFont titleFont = pixelFont(kTitlePixels, true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const QRectF titleBox = logical.adjusted(kPageMargin, kPageMargin, -kPageMargin, 0);
    // Measures the title with the same flags it is drawn with, so a title that wraps onto several
    // lines pushes the chart down by its real height.
    const QRectF used = painter.boundingRect(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    const QRectF chart(logical.left() + kPageMargin, used.bottom() + kPageMargin, logical.width() - 2 * kPageMargin,
                       logical.bottom() - used.bottom() - 2 * kPageMargin);
    // A page shows the whole graph whatever the screen is zoomed to, and has no cursors.
    paintDiGraph(painter, chart, {graph, fitAll(graph), unit, {}});
    painter.restore();
}

// Builds the PDF in memory first, so the target path is not touched if painting fails. Returns
// false with a message in error; on success error is left unchanged.
bool saveDiGraphPdf(const QString& path, const DiGraph& graph, int unit, const QString& title,
                    const QString& documentName, const QPageLayout& layout, int dpi, QString& error) {
    QByteArray pdf;
    {
        // The inner block ends the lives of painter, writer and buffer, in that order, before the
        // bytes are read.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setPageLayout(layout);
        writer.setTitle(documentName);
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = QStringLiteral("cannot write %1: the PDF could not be started").arg(path);
            return false;
        }
        // The writer's width and height are in dots and follow from the resolution and page
        // layout, so both are set before this point.
        paintDiGraphPage(painter, QRectF(0, 0, writer.width(), writer.height()), dpi, graph, unit, title);
        // Ending the painter completes the document; until then the bytes in the buffer are not a
        // whole PDF.
        if (!painter.end()) {
            error = QStringLiteral("cannot write %1: the PDF could not be finished").arg(path);
            return false;
        }
    }
    const std::string problem =
        writeWholeFile(path.toStdString(), std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    // An empty text from writeWholeFile counts as success; otherwise the text becomes part of the
    // error message.
    if (problem.empty()) return true;
    error = QStringLiteral("cannot write %1").arg(QString::fromStdString(problem));
    return false;
}

// Uses fixed settings, A4 landscape with 10 mm margins, and gives the title both as the heading
// and as the document name.
bool writeDiGraphPdf(const QString& path, const DiGraph& graph, int unit, const QString& title, QString& error) {
    constexpr int kPdfDpi = 300;
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);
    return saveDiGraphPdf(path, graph, unit, title, title, layout, kPdfDpi, error);
}

}  // namespace zet
