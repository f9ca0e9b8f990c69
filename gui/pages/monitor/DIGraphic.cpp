#include "gui/pages/monitor/DIGraphic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

#include "core/shell/UDil.h"
#include "gui/pages/monitor/DiChart.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"
#include "paint/DiGraphPaint.h"

namespace zet {

namespace {

const QSize kPageSize{1040, 660};
constexpr int kInputListWidth = 300;

QCheckBox* namedCheckBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

TFDIGraphic::TFDIGraphic(AppContext& ctx, QWidget* parent)
    : WizardPage(parent), ctx_(ctx), chooseFile_(chooseOpenFile) {
    const ProjectGlobals& g = ctx_.g;
    setObjectName("FDIGraphic");
    setWindowTitle(qtext(g, UDil::sDiGraphicCaption));

    QAction* aFileOpen = addToolAction("aFileOpen", qtext(g, UDil::sOpen));
    QAction* aPrint = addToolAction("aPrint", qtext(g, UDil::sPrint));
    QAction* aFitAll = addToolAction("aFitAll", qtext(g, UDil::sDiFitAll));
    addToolSeparator();
    QAction* acik = addToolAction("acik", qtext(g, UDil::sClose));

    auto* controls = new QHBoxLayout;
    lblBilgi_ = namedLabel("lblBilgi", QString(), this);
    controls->addWidget(lblBilgi_);
    controls->addSpacing(12);
    controls->addWidget(namedLabel("lblZET", qtext(g, UDil::sDiZet), this));
    cmbZETList_ = new QComboBox(this);
    cmbZETList_->setObjectName("cmbZETList");
    cmbZETList_->setMinimumContentsLength(5);
    controls->addWidget(cmbZETList_);
    controls->addSpacing(12);
    controls->addWidget(namedLabel("lblDI", qtext(g, UDil::sDiInputs), this));
    ChkDI_ = new QListWidget(this);
    ChkDI_->setObjectName("ChkDI");
    ChkDI_->setFlow(QListView::LeftToRight);
    // The list is a single row, one text line plus 12 pixels high. Both scroll bars are off, so
    // the items have to fit into the fixed width.
    ChkDI_->setFixedSize(kInputListWidth, ChkDI_->fontMetrics().height() + 12);
    ChkDI_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChkDI_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row n - 1 holds input n, and options() reads the check marks by that rule. The marks are set
    // before itemChanged is connected, so filling the list starts no redraw.
    for (int n = 1; n <= kDiInputs; ++n) {
        auto* item = new QListWidgetItem(QStringLiteral("DI%1").arg(n), ChkDI_);
        // Without the selectable flag an item can be ticked but not highlighted, which would hide
        // its trace colour.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setForeground(diInputColour(n));
    }
    controls->addWidget(ChkDI_);
    controls->addSpacing(12);
    controls->addWidget(namedLabel("lblBirim", qtext(g, UDil::sDiUnit), this));
    cmbBirim_ = new QComboBox(this);
    cmbBirim_->setObjectName("cmbBirim");
    for (const TextPair& unit : UDil::sDiUnits) cmbBirim_->addItem(qtext(g, unit));
    controls->addWidget(cmbBirim_);
    chkZet21_ = namedCheckBox("chkZet21", qtext(g, UDil::sDiZet21), this);
    chksayac_ = namedCheckBox("chksayac", qtext(g, UDil::sDiCounters), this);
    controls->addWidget(chkZet21_);
    controls->addWidget(chksayac_);
    controls->addStretch(1);
    body()->addLayout(controls);

    auto* infoRow = new QHBoxLayout;
    lblPeriod_ = namedLabel("lblPeriod", QString(), this);
    infoRow->addWidget(lblPeriod_);
    infoRow->addStretch(1);
    lblCursors_ = namedLabel("lblCursors", QString(), this);
    infoRow->addWidget(lblCursors_);
    body()->addLayout(infoRow);

    Chart1_ = new DiChart(this);
    Chart1_->setObjectName("Chart1");
    Chart1_->setToolTip(qtext(g, UDil::sDiChartHelp));
    body()->addWidget(Chart1_, 1);

    // The signals are connected after the controls are filled: adding the first unit already
    // changes the current index of cmbBirim_.
    connect(aFileOpen, &QAction::triggered, this, &TFDIGraphic::aFileOpenExecute);
    connect(aPrint, &QAction::triggered, this, &TFDIGraphic::aPrintExecute);
    connect(aFitAll, &QAction::triggered, Chart1_, &DiChart::fitAll);
    connect(acik, &QAction::triggered, this, &TFDIGraphic::acikExecute);
    // `activated` comes from the user's choice alone. Clearing and filling the list in openFile
    // therefore never reaches cmbZETListChange and its warnings.
    connect(cmbZETList_, &QComboBox::activated, this, &TFDIGraphic::cmbZETListChange);
    connect(ChkDI_, &QListWidget::itemChanged, this, [this] { redraw(true); });
    connect(cmbBirim_, &QComboBox::currentIndexChanged, this, [this] { redraw(true); });
    connect(chkZet21_, &QCheckBox::toggled, this, [this] { redraw(true); });
    connect(chksayac_, &QCheckBox::toggled, this, [this] { redraw(true); });
    connect(Chart1_, &DiChart::cursorsChanged, this, [this](const QString& span) {
        lblCursors_->setText(span.isEmpty() ? QString() : qtext(ctx_.g, UDil::sDiCursors) + " " + span);
    });
    resize(kPageSize);

    // The file of the last run, from the settings list.
    openFile(QString::fromStdString(settingsLine(ctx_.g, kSettingsRecordFile)));
}

TFDIGraphic::~TFDIGraphic() = default;

// Returns the page to its state without a file; it may be called when none is open. The chart
// gives up its pointer first, because the next line destroys the graph behind it.
void TFDIGraphic::closeFile() {
    Chart1_->setGraph(nullptr, 0, false);
    graph_.reset();
    file_.reset();
    fileName_.clear();
    cmbZETList_->clear();
    lblBilgi_->clear();
    lblPeriod_->clear();
}

void TFDIGraphic::openFile(const QString& path) {
    const ProjectGlobals& g = ctx_.g;
    closeFile();
    DifReadError error = DifReadError::CannotOpen;
    DifFile file = path.isEmpty() ? DifFile{} : readDifFile(path.toStdString(), error);
    if (error != DifReadError::None) {
        setWindowTitle(qtext(g, UDil::sFileCannotOpen));
        return;
    }
    fileName_ = path;
    setWindowTitle(path);
    file_ = std::make_unique<DifFile>(std::move(file));
    lblBilgi_->setText(outsideText(file_->portPart));
    for (const DifTerminal& terminal : file_->terminals) cmbZETList_->addItem(outsideText(terminal.addressText));
    if (file_->closing) lblPeriod_->setText(qs(periodText(g.languageIndex, *file_->closing)));
    if (cmbZETList_->count() > 0) cmbZETList_->setCurrentIndex(0);
    redraw(false);
}

DiOptions TFDIGraphic::options() const {
    DiOptions options;
    // Inputs are counted from 0 here and from 1 on screen: inputs[0] is the mark of DI1.
    for (int n = 0; n < kDiInputs; ++n)
        options.inputs[static_cast<std::size_t>(n)] = ChkDI_->item(n)->checkState() == Qt::Checked;
    // A combo box without a choice reports -1, which becomes unit 0.
    options.unit = std::max(0, cmbBirim_->currentIndex());
    options.zet21 = chkZet21_->isChecked();
    options.counters = chksayac_->isChecked();
    return options;
}

void TFDIGraphic::redraw(bool keepView) {
    // The option controls work without a file too; there is nothing to draw then.
    if (!file_) return;
    const DifTerminal* terminal = nullptr;
    const int index = cmbZETList_->currentIndex();
    // The index is -1 when the file lists no terminals, and `terminal` then stays null.
    if (index >= 0) terminal = &file_->terminals[static_cast<std::size_t>(index)];
    // A terminal whose address tests false is still listed by its text, but it gets no graph and
    // the chart is emptied.
    if (terminal && terminal->address) {
        const DiOptions chosen = options();
        // The new graph is built completely before the assignment frees the old one. From then
        // until setGraph the chart still has the old pointer, so nothing that paints may come
        // between these two lines.
        graph_ = std::make_unique<DiGraph>(buildDiGraph(*file_, *terminal, chosen));
        Chart1_->setGraph(graph_.get(), chosen.unit, keepView);
    } else {
        // Here the chart lets go before the graph is destroyed, as in closeFile.
        Chart1_->setGraph(nullptr, 0, false);
        graph_.reset();
    }
    // A broken line ended the drawing where it stood.
    if (file_->corrupted) setWindowTitle(qtext(ctx_.g, UDil::sCorruptedFile));
}

void TFDIGraphic::cmbZETListChange() {
    const int index = cmbZETList_->currentIndex();
    if (index < 0) {
        WarningDialog(qtext(ctx_.g, UDil::sChooseZetAddress));
        return;
    }
    if (!file_ || !file_->terminals[static_cast<std::size_t>(index)].address) {
        WarningDialog(qtext(ctx_.g, UDil::sZetAddressLoadError));
        return;
    }
    // The view is not kept, since the zoomed stretch belonged to the terminal shown before.
    redraw(false);
}

void TFDIGraphic::aFileOpenExecute() {
    const QString path = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sDiFileFilter)));
    if (path.isEmpty()) return;
    // The path is stored before the file is opened, so it is remembered even if the reading fails.
    // openFile itself stores nothing, which lets the constructor reuse it.
    setSettingsLine(ctx_.g, kSettingsRecordFile, path.toStdString());
    openFile(path);
}

QString TFDIGraphic::printTitle() const {
    QStringList inputs;
    // The inputs are taken from the traces in the graph and not from the check marks, so the title
    // names what is drawn: traces 1 and 3 give "DI1, DI3".
    if (graph_)
        for (const DiTrace& trace : graph_->traces) inputs << QStringLiteral("DI%1").arg(trace.input);
    QString title = fileName_ + "\nZET " + cmbZETList_->currentText() + "   " + inputs.join(QStringLiteral(", "));
    if (!lblPeriod_->text().isEmpty()) title += "   " + lblPeriod_->text();
    return title;
}

bool TFDIGraphic::printTo(QPrinter& printer) {
    if (!graph_) return false;
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(fileName_);
    // Printed to a file: the PDF goes through the program's own writing, which writes it beside the
    // path and renames it over the file once whole, and refuses a FIFO, a device or a link there.
    if (!printer.outputFileName().isEmpty()) {
        QString error;
        if (saveDiGraphPdf(printer.outputFileName(), *graph_, options().unit, printTitle(), fileName_,
                           printer.pageLayout(), printer.resolution(), error))
            return true;
        ErrorDialog(error);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    paintDiGraphPage(painter, QRectF(0, 0, printer.width(), printer.height()), printer.resolution(), *graph_,
                     options().unit, printTitle());
    return painter.end();
}

void TFDIGraphic::aPrintExecute() {
    if (!graph_) return;
    QPrinter printer(QPrinter::HighResolution);
    // Set ahead of the dialog as well, so that the dialog already opens with landscape.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    printTo(printer);
}

void TFDIGraphic::acikExecute() {
    closeFile();
    leaveWith(0);
}

}  // namespace zet
