#pragma once
// Painting a DI graph with QPainter, for the chart on screen, the printout and zetctl's PDF. Needs Qt
// GUI only (no widgets), so zetctl can paint without a window.
//
// Level of detail: the waves are walked from the first change before the visible span to the last
// one inside it, and changes that fall into one pixel column become one vertical stroke there; a
// million changes paint as at most a few thousand lines. Duration labels and counter marks are
// formatted and drawn only where their text fits at the current zoom.

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

#include "core/pages/monitor/DiGraph.h"

class QFontMetricsF;
class QPageLayout;
class QPainter;

namespace zet {

// The wave colour of input n (1..5): red, blue, green, black, magenta; counter n's marks take it too.
QColor diInputColour(int input);

// The visible time span.
struct DiView {
    DifTime from = 0;
    DifTime to = 0;
    std::int64_t span() const { return to - from; }
};
// The whole graph with a little room on both sides (a graph of one line gets a second around it).
DiView fitAll(const DiGraph& graph);
// Zoomed by `factor` (< 1 closer) around `anchor`; never closer than a few milliseconds.
DiView zoomed(const DiView& view, DifTime anchor, double factor);
DiView panned(const DiView& view, std::int64_t byMs);

// Two cursors the user places on the time axis.
struct DiCursors {
    std::optional<DifTime> first, second;
};
// "1.500 s" between the two cursors, or empty while one is missing.
QString cursorSpanText(const DiCursors& cursors);

struct DiPaintInput {
    const DiGraph& graph;
    DiView view;
    int unit = 0;          // label unit (durationText)
    DiCursors cursors{};
};

// Where the chart puts its plot inside `area`, and the time and level under a point of it.
struct DiChartGeometry {
    QRectF plot;
    DiView view;
    double axisMin = DiLanes::kAxisMin, axisMax = 100;
    double xOf(DifTime t) const;
    DifTime timeAt(double x) const;
    double yOf(double level) const;
};
DiChartGeometry diChartGeometry(const DiGraph& graph, const DiView& view, const QRectF& area);

// A duration label as the chart draws it: its text centred above its point, which is where the state it
// names ends (the level change, at the level left), or the wave's first or last point.
struct DiPlacedLabel {
    QPointF point;
    QString text;
};
// The duration labels of `trace` whose points lie in the view, in time order; a label that would run
// into the one before it at the same level is left out, and none are when the view holds too many
// changes for any text to fit.
std::vector<DiPlacedLabel> placedDurationLabels(const DiChartGeometry& g, const DiGraph& graph, const DiTrace& trace,
                                                int unit, const QFontMetricsF& metrics);

// Paints the chart (lanes, waves, labels, marks, time axis, cursors) into `area` of `painter`, in
// the painter's user units taken as screen pixels. Counter marks are points; their increments are
// written beside them when the graph's counterLabels is set.
void paintDiGraph(QPainter& painter, const QRectF& area, const DiPaintInput& input);
// A printed page: `title` on top (file, terminal, inputs), the chart fitted below it, the whole graph
// shown. `page` is in the painter's device units; the page is laid out as a 96 dpi screen of its size.
void paintDiGraphPage(QPainter& painter, const QRectF& page, double deviceDpi, const DiGraph& graph, int unit,
                      const QString& title);
// The printed page as a PDF at `path` (text stays text), laid out on `layout` at `dpi` with
// `documentName` as the document's title. The PDF is made in memory and written whole beside the path,
// then renamed over it (core/shell/OutputFile.h): a kill or a full disk leaves the old file, and a
// FIFO, a device or a link at the path is refused. False with `error` ("cannot write PATH: reason").
bool saveDiGraphPdf(const QString& path, const DiGraph& graph, int unit, const QString& title,
                    const QString& documentName, const QPageLayout& layout, int dpi, QString& error);
// The same on a landscape A4 page at 300 dpi, titled `title`.
bool writeDiGraphPdf(const QString& path, const DiGraph& graph, int unit, const QString& title, QString& error);

}  // namespace zet
