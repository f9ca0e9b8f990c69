#pragma once
// Chart1 of the DI graph page: the graph painted by hand, as waveform viewers do it: the wheel zooms
// around the mouse, dragging pans, a left click puts cursor 1 and a right click cursor 2 (the time
// between them is shown), a double click or Home shows everything again. Keys: + and - zoom, the
// arrows pan, Escape removes the cursors.

#include <QPoint>
#include <QWidget>

#include "paint/DiGraphPaint.h"

namespace zet {

class DiChart : public QWidget {
    Q_OBJECT
public:
    explicit DiChart(QWidget* parent = nullptr);

    // Shows `graph` (nullptr: nothing), which must live until the next call. `keepView`: the same
    // recording drawn with other options keeps its zoom; else the whole graph is shown.
    void setGraph(const DiGraph* graph, int unit, bool keepView);
    const DiGraph* graph() const { return graph_; }

    void fitAll();
    const DiView& view() const { return view_; }
    void setView(const DiView& view);
    const DiCursors& cursors() const { return cursors_; }
    void setCursor(int n, DifTime t);  // n = 1 or 2
    void clearCursors();

signals:
    void cursorsChanged(const QString& spanText);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DiChartGeometry chartGeometry() const;
    void zoomAround(DifTime anchor, double factor);

    const DiGraph* graph_ = nullptr;
    int unit_ = 0;
    DiView view_{};
    DiCursors cursors_{};
    QPoint pressedAt_{};
    DiView viewAtPress_{};
    bool dragging_ = false;
};

}  // namespace zet
