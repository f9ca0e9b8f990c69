#include "gui/pages/memory/FIFORecords.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTime>
#include <QTimer>

#include "core/shell/UDil.h"
#include "gui/shell/ClampingSpinBox.h"
#include "gui/shell/LVLKUyari.h"
#include "gui/shell/NamedWidgets.h"
#include "gui/shell/QtText.h"
#include "gui/shell/ScanGrid.h"

namespace zet {

namespace {

const QSize kPageSize{900, 600};
constexpr int kSpinWidth = 80;
// Where a cell keeps the colour of its row.
constexpr int kRowColourRole = Qt::UserRole + 1;

QColor qcolour(const RowColour& c) { return QColor(c.red, c.green, c.blue); }

// Every cell in its row's colour: the text on white, or, when selected, white on that colour.
class RowColourDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call has to come first: it fills the option from the item, text colour included,
    // and would overwrite the changes made below. The row's colour is found under kRowColourRole,
    // which appendRow sets on each cell.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor colour = index.data(kRowColourRole).value<QColor>();
        if (option->state & QStyle::State_Selected) {
            option->palette.setColor(QPalette::Highlight, colour);
            option->palette.setColor(QPalette::HighlightedText, Qt::white);
        } else {
            option->backgroundBrush = QBrush(Qt::white);
            option->palette.setColor(QPalette::Text, colour);
        }
    }
};

// The system's long time format without the time zone that Qt's long format adds.
QString longTimeFormat(const QLocale& locale) {
    // In Qt's time formats "t" stands for the zone, so "HH:mm:ss t" loses the letter, then the
    // blank left behind, and ends as "HH:mm:ss".
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

// The date in the short date format, a blank, the time in the long time format; empty for no date.
QString recordTimeText(DateTimeValue time) {
    // Zero stands for no date and is caught before decoding, which would otherwise put a date in
    // the cell.
    if (time == 0) return {};
    const DateTimeFields f = decodeDateTime(time);
    const QLocale locale;
    return locale.toString(QDate(f.year, f.month, f.day), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(QTime(f.hour, f.minute, f.second), longTimeFormat(locale));
}

// A number with the thousands separators and no decimals.
QString groupedNumber(std::int32_t value) { return QLocale().toString(static_cast<qlonglong>(value)); }

// Fixes the file suffix, so the save dialog fits the two-argument signature of chooseFile_.
QString chooseCsvSaveFile(QWidget* parent, const QString& filter) {
    return chooseSaveFile(parent, filter, QStringLiteral("csv"));
}

// The delete count and both read bounds come from here, so all three take 0 to
// kFifoLastRecordNumber and start at 0.
ClampingSpinBox* recordSpin(const char* name, QWidget* parent) {
    auto* spin = new ClampingSpinBox(0, kFifoLastRecordNumber, 0, parent);
    spin->setObjectName(name);
    spin->setFixedWidth(kSpinWidth);
    return spin;
}

}  // namespace

TFFIFORecords::TFFIFORecords(AppContext& ctx, QWidget* parent)
    : TerminalPage(ctx, "FFIFORecords", UDil::sFifoRecordsCaption,
                   {{"aFIFOReset", UDil::sFifoResetAction},
                    {"aYenile", UDil::sFifoRefresh},
                    {"aCSVKaydet", UDil::sFifoExportCsv},
                    {"aDur", UDil::sStop}},
                   parent),
      viewer_(ctx.port), chooseFile_(chooseCsvSaveFile), Timer2_(new QTimer(this)) {
    const ProjectGlobals& g = ctx_.g;

    // The terminal's FIFO state: the captions stay English in both languages.
    auto* stateBox = new QGroupBox(this);
    stateBox->setObjectName("GBFifoState");
    auto* stateGrid = new QGridLayout(stateBox);
    const auto stateRow = [&](int row, const char* caption, const char* name) {
        stateGrid->addWidget(plainLabel(QString::fromLatin1(caption), stateBox), row, 0);
        QLabel* value = namedLabel(name, QString::fromLatin1(kFifoUnknownValue), stateBox);
        stateGrid->addWidget(value, row, 1);
        return value;
    };
    lblITVersion_ = stateRow(0, "IT Version", "lblITVersion");
    lblSequence_ = stateRow(1, "Sequence", "lblSequence");
    lblZETTime_ = stateRow(2, "ZET Time", "lblZETTime");
    lblIndex_ = stateRow(3, "Index", "lblIndex");
    stateGrid->setColumnStretch(1, 1);

    auto* totalBox = new QGroupBox(qtext(g, UDil::sFifoTotalRecords), this);
    totalBox->setObjectName("GBTotal");
    auto* totalRow = new QHBoxLayout(totalBox);
    lnlNumOfRec_ = namedLabel("lnlNumOfRec", QStringLiteral("0"), totalBox);
    totalRow->addWidget(lnlNumOfRec_);

    auto* deleteBox = new QGroupBox(qtext(g, UDil::sFifoDeleteRecords), this);
    deleteBox->setObjectName("GBKayitSil");
    auto* deleteRow = new QHBoxLayout(deleteBox);
    deleteRow->addWidget(namedLabel("lblKayitSayisi", qtext(g, UDil::sFifoDeleteCount), deleteBox));
    SpnKayitSayisi_ = recordSpin("SpnKayitSayisi", deleteBox);
    deleteRow->addWidget(SpnKayitSayisi_);
    auto* btnKayitSil = new QPushButton(qtext(g, UDil::sFifoDeleteRecords), deleteBox);
    btnKayitSil->setObjectName("btnKayitSil");
    deleteRow->addWidget(btnKayitSil);

    auto* readBox = new QGroupBox(qtext(g, UDil::sFifoReadRecords), this);
    readBox->setObjectName("GBKayitOku");
    auto* readRow = new QHBoxLayout(readBox);
    readRow->addWidget(namedLabel("lblBas", qtext(g, UDil::sFifoFirst), readBox));
    spnBas_ = recordSpin("spnBas", readBox);
    readRow->addWidget(spnBas_);
    readRow->addWidget(namedLabel("LblSon", qtext(g, UDil::sFifoLast), readBox));
    spnSon_ = recordSpin("spnSon", readBox);
    readRow->addWidget(spnSon_);
    auto* btnKayitOku = new QPushButton(qtext(g, UDil::sFifoReadRecords), readBox);
    btnKayitOku->setObjectName("btnKayitOku");
    readRow->addWidget(btnKayitOku);

    auto* top = new QHBoxLayout;
    top->addWidget(stateBox, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(totalBox);
    right->addWidget(deleteBox);
    right->addWidget(readBox);
    top->addLayout(right);
    body()->addLayout(top);

    GrdRecList_ = new QTableWidget(0, static_cast<int>(kFifoColumns.size()), this);
    GrdRecList_->setObjectName("GrdRecList");
    for (std::size_t c = 0; c < kFifoColumns.size(); ++c)
        GrdRecList_->setHorizontalHeaderItem(static_cast<int>(c), new QTableWidgetItem(QString::fromLatin1(kFifoColumns[c].caption)));
    GrdRecList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdRecList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdRecList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GrdRecList_->verticalHeader()->hide();
    GrdRecList_->setWordWrap(false);
    GrdRecList_->setItemDelegate(new RowColourDelegate(GrdRecList_));
    body()->addWidget(GrdRecList_, 1);
    addProgressGroup("PrgBarKayit");

    for (QWidget* w : std::initializer_list<QWidget*>{SpnKayitSayisi_, btnKayitSil, spnBas_, spnSon_, btnKayitOku})
        lockWhileRunning(w);
    setStopAction(toolAction("aDur"));
    setCloseRefusedText(UDil::sWaitForOperationEnd);
    connect(btnKayitOku, &QPushButton::clicked, this, &TFFIFORecords::readRecords);
    connect(toolAction("aYenile"), &QAction::triggered, this, &TFFIFORecords::readRecords);
    connect(btnKayitSil, &QPushButton::clicked, this, &TFFIFORecords::btnKayitSilClick);
    connect(toolAction("aFIFOReset"), &QAction::triggered, this, &TFFIFORecords::aFIFOResetExecute);
    connect(toolAction("aCSVKaydet"), &QAction::triggered, this, &TFFIFORecords::exportCsv);

    Timer2_->setObjectName("Timer2");
    Timer2_->setInterval(kFifoIdentityRefreshMs);
    connect(Timer2_, &QTimer::timeout, this, &TFFIFORecords::Timer2Timer);
    Timer2_->start();
    resize(kPageSize);
}

// The string_view makes this a comparison of characters, not of pointers. An unknown name gives
// -1, which a caller must not use as a column.
int TFFIFORecords::columnOf(const char* name) {
    for (std::size_t c = 0; c < kFifoColumns.size(); ++c)
        if (std::string_view(kFifoColumns[c].name) == name) return static_cast<int>(c);
    return -1;
}

// The poll runs on the line's thread; the labels are shown afterwards on the window's.
void TFFIFORecords::statusTick() {
    const std::uint8_t at = address();
    const FifoStatus s = line().call([this, at] {
        if (refreshDue_.exchange(false)) viewer_.refreshSoon();
        return viewer_.poll(at);
    });
    if (s.versions) showVersions(*s.versions);
    if (s.itVersion) lblITVersion_->setText(outsideText(*s.itVersion));
    const QString unknown = QString::fromLatin1(kFifoUnknownValue);
    lblZETTime_->setText(s.terminalTime ? recordTimeText(*s.terminalTime) : unknown);
    lblSequence_->setText(s.sequence ? QString::number(*s.sequence) : unknown);
    lblIndex_->setText(s.index ? QString::number(*s.index) : unknown);
    showStatus(s.countResult);
    lnlNumOfRec_->setText(QString::number(s.totalRecords));
}

void TFFIFORecords::addressChanged() {
    Timer2Timer();
    clearGrid();
}

// Empties the store and the grid together; the header row stays, since only the row count is
// reset.
void TFFIFORecords::clearGrid() {
    rows_.clear();
    GrdRecList_->setRowCount(0);
}

void TFFIFORecords::appendRow(const FifoRow& row) {
    rows_.push_back(row);
    const FifoRecord& r = row.record;
    const QString cells[] = {QString::number(row.number), qs(fifoErrorText(r.error)), QString::number(r.tag),
                             QString::number(r.index),    recordTimeText(r.time),     outsideText(r.dataStr1),
                             outsideText(r.dataStr2),     groupedNumber(r.dataInt1),  groupedNumber(r.dataInt2),
                             groupedNumber(r.dataInt3),   groupedNumber(r.dataInt4)};
    const QColor colour = qcolour(fifoRowColour(r.error));
    const int at = GrdRecList_->rowCount();
    GrdRecList_->insertRow(at);
    for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setData(kRowColourRole, colour);
        item->setForeground(colour);
        GrdRecList_->setItem(at, c, item);
    }
}

void TFFIFORecords::readRecords() {
    if (operationRunning()) return;
    clearGrid();
    const std::uint8_t at = address();
    const int first = spnBas_->value();
    const int last = spnSon_->value();
    FifoReadOutcome outcome;
    runOnTerminal([&](UiHooks& ui) {
        // Each row goes into the grid as it arrives, on the window's thread.
        outcome = readFifoRecords(ctx_.operation(ui), at, first, last, viewer_.totalRecords(),
                                  [this](const FifoRow& row) { inWindow([&] { appendRow(row); }); });
        return true;
    });
    GrdRecList_->resizeColumnsToContents();
    if (outcome.result == kResultOk && !outcome.stopped && outcome.rowsRead > 0) GrdRecList_->setFocus();
}

void TFFIFORecords::btnKayitSilClick() {
    const std::uint8_t at = address();
    const int count = SpnKayitSayisi_->value();
    runOnTerminal([&](UiHooks& ui) {
        deleteFifoRecords(ctx_.operation(ui), at, count, viewer_.totalRecords());
        return true;
    });
}

void TFFIFORecords::aFIFOResetExecute() {
    const std::uint8_t at = address();
    runOnTerminal([&](UiHooks& ui) {
        resetFifoRecords(ctx_.operation(ui), at);
        return true;
    });
}

void TFFIFORecords::exportCsv() {
    // During a read rows_ is still growing, so an export then would write only part of the
    // records.
    if (operationRunning()) return;
    const QString file = chooseFile_(this, qtFileFilter(ctx_.g.text(UDil::sFifoCsvFilter)));
    if (file.isEmpty()) return;
    // An empty result means the file was written, and nothing is shown; otherwise the text
    // returned is appended to the error message.
    const std::string problem = writeFifoCsv(file.toStdString(), rows_);
    if (!problem.empty()) ErrorDialog(qtext(ctx_.g, UDil::sFifoCsvWriteError) + qs(problem));
}

}  // namespace zet
